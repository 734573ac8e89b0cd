// The SDK's log seam bound to the log agent.
#include "sdk/log/agent_log_sink_win.h"

#include "runtime/library/log/call_gate.h"
#include "runtime/library/log/ilog.h"
#include "runtime/library/log/log_agent_holder_win.h"
#include "sdk/log/sdk_log.h"

namespace sdk_log {
namespace {

using runtime_library::ns_log::CLogAgentHolder;
using runtime_library::ns_log::GatedPointer;
using runtime_library::ns_log::ILog;

// Static and never destroyed, so a write that reaches it late finds it whole: it passes only while bound,
// and unbinding waits for the writes inside before the agent goes.
class AgentSdkLogSink : public ISdkLogSink {
 public:
  void WriteTyped(uint32_t type, int32_t mode, const char* text) override {
    m_Agent.With(0, [&](ILog& agent) { return agent.Write(text, type, mode); });
  }
  void WriteFile(const char* file, int32_t pathFlag, int32_t mode, const char* text) override {
    m_Agent.With(0, [&](ILog& agent) { return agent.WriteFile(text, file, pathFlag, mode); });
  }
  void Bind(ILog* agent) { m_Agent.Bind(agent); }
  void Unbind() { m_Agent.Unbind(2000); }

 private:
  GatedPointer<ILog> m_Agent;
};

AgentSdkLogSink g_agent_sink;

}  // namespace

bool StartLogService() {
  CLogAgentHolder* holder = CLogAgentHolder::Instance();
  ILog* agent = holder != nullptr ? holder->GetAgent() : nullptr;
  if (agent == nullptr) return false;
  g_agent_sink.Bind(agent);
  ReplaceSdkLogSink(nullptr, &g_agent_sink);
  return true;
}

void EndLogService() {
  ReplaceSdkLogSink(&g_agent_sink, nullptr);
  g_agent_sink.Unbind();
  CLogAgentHolder::Destroy();
}

}  // namespace sdk_log
