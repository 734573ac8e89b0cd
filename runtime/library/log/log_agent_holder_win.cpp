// The agent holder and the trace sinks it installs.
#include "runtime/library/log/log_agent_holder_win.h"

#include <atomic>

#include "runtime/library/log/call_gate.h"
#include "runtime/library/log/lib_log.h"
#include "runtime/library/log/log_help_win.h"
#include "runtime/library/service/service_config_agent_win.h"

namespace runtime_library {
namespace ns_log {
namespace {

typedef CLogAgentHolder::AgentType AgentType;

// The trace functions' way into the agent. Static and never destroyed, so a trace that reaches it late
// finds it whole: it passes only while bound, and unbinding waits for the traces inside.
class AgentTraceSink : public ILibLogSink {
 public:
  int32_t Write(const char* text, uint32_t type, int32_t mode) override {
    return m_Agent.With(0, [&](AgentType& agent) { return agent.Write(text, type, mode); });
  }
  void Bind(AgentType* agent) { m_Agent.Bind(agent); }
  void Unbind() { m_Agent.Unbind(2000); }

 private:
  GatedPointer<AgentType> m_Agent;
};

// While the agent is being built: a trace of its construction (an unknown queue kind) goes to the fallback
// file instead of asking for the agent that is not there yet.
class FallbackTraceSink : public ILibLogSink {
 public:
  int32_t Write(const char* text, uint32_t, int32_t) override {
    return LogConfigAvailable() ? CLogHelp::SWriteLine(text, "") : 0;
  }
};

AgentTraceSink g_agent_sink;
FallbackTraceSink g_fallback_sink;
std::atomic<uint32_t> g_builds{0};

}  // namespace

CLogAgentHolder::CLogAgentHolder() {
  const bool fallback = ReplaceLibLogSink(nullptr, &g_fallback_sink);
  try {
    m_pAgent = new AgentType(1, 0);
    m_spAgent = runtime_core::design_patten::memory_allocation::SmartPtr<AgentType>(m_pAgent);
  } catch (...) {
    if (fallback) ReplaceLibLogSink(&g_fallback_sink, nullptr);
    throw;
  }
  g_builds.fetch_add(1);
  g_agent_sink.Bind(m_pAgent);
  if (!fallback || !ReplaceLibLogSink(&g_fallback_sink, &g_agent_sink)) ReplaceLibLogSink(nullptr, &g_agent_sink);
}

CLogAgentHolder::~CLogAgentHolder() {
  ReplaceLibLogSink(&g_agent_sink, nullptr);
  g_agent_sink.Unbind();
  m_spAgent = runtime_core::design_patten::memory_allocation::SmartPtr<AgentType>();
  m_pAgent = nullptr;
  g_pLogConfig.store(nullptr);
  config::CServiceConfigAgent<>::Destroy();
}

CLogAgentHolder* CLogAgentHolder::Instance() {
  try {
    return Singleton::Instance();
  } catch (...) {
    return nullptr;
  }
}

CLogAgentHolder* CLogAgentHolder::Instance(int32_t) { return Instance(); }

CLogAgentHolder* CLogAgentHolder::Peek() { return Singleton::Peek(); }

void CLogAgentHolder::Destroy() { Singleton::Destroy(); }

uint32_t CLogAgentHolder::BuildCount() { return g_builds.load(); }

}  // namespace ns_log
}  // namespace runtime_library
