// The process-wide log agent, and how a library that links the runtime library starts, binds and ends the
// log service:
//
//   at load      RegisterLogQueuePools();        // the pool kinds for queued records (log_config_win.h)
//   first use    CLogAgentHolder* holder = CLogAgentHolder::Instance();
//                ILog* log = holder->GetAgent(); // keep it; write through it from any thread
//   teardown     CLogAgentHolder::Destroy();     // before the library unloads; idempotent
//
// Building the agent reads the log section of the library's ini file (the module SetLibraryModule records,
// its extension replaced by ".ini"); with no file, or Available other than 1, nothing is written. Once the
// agent is whole it becomes the sink of the trace functions (LibLogError, LibLogDebugF and the rest), so
// the library's own records reach the "Meta" files; records traced while it is being built go to the
// fallback file, "SystemError.txt" beside the host executable (only when the log section is available).
//
// Destroy ends the service in this order: the trace sink is removed and traces under way are waited for
// (later ones are dropped), the agent's writes are gated off, its pools stop, its close thread is
// collected, its files are closed, its engines go, and then the service configuration with its watch
// thread. It also runs by itself at exit or when the library unloads; there, under the loader lock, a
// thread cannot finish its exit, and the thread sets give up on it after a short grace (thread_set_win.h),
// so an unload takes a few hundred milliseconds instead of seconds. A later Instance builds everything anew.
#pragma once

#include <cstdint>

#include "runtime/core/design_patten/creator/destroy_at_exit_singleton_win.h"
#include "runtime/core/design_patten/memory_allocation/smart_ptr_win.h"
#include "runtime/library/log/log_agent_win.h"

namespace runtime_library {
namespace ns_log {

// Threads: Instance, Peek and Destroy from any thread; GetAgent's writer from any thread until Destroy.
// Ownership: owns the agent; the caller owns nothing it is handed.
class CLogAgentHolder {
 public:
  typedef CLogAgent<> AgentType;

  // The holder with its agent, built on first use with the service configuration; null when it cannot be
  // built, or when asked for from inside its own construction or teardown.
  static CLogAgentHolder* Instance();
  // The same: the agent is always built with the service configuration.
  static CLogAgentHolder* Instance(int32_t bUseService);
  // The holder if it is built; never builds.
  static CLogAgentHolder* Peek();
  // Tears the log service down (see above). Idempotent.
  static void Destroy();
  // How many agents this process has built (each build once, however many threads ask at once).
  static uint32_t BuildCount();

  AgentType* GetAgent() const { return m_pAgent; }

 private:
  friend class runtime_core::design_patten::creator::CDestroyAtExitSingleton<CLogAgentHolder>;
  typedef runtime_core::design_patten::creator::CDestroyAtExitSingleton<CLogAgentHolder> Singleton;

  CLogAgentHolder();
  ~CLogAgentHolder();
  CLogAgentHolder(const CLogAgentHolder&) = delete;
  CLogAgentHolder& operator=(const CLogAgentHolder&) = delete;

  AgentType* m_pAgent = nullptr;
  runtime_core::design_patten::memory_allocation::SmartPtr<AgentType> m_spAgent;
};

}  // namespace ns_log
}  // namespace runtime_library
