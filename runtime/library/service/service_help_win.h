// The layer of the configuration agent that runs the watch thread: every period it inspects the sections
// again, so that an edited ini file takes effect while the program runs.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "common/windows_lean.h"
#include "runtime/core/exception/catch_block_win.h"
#include "runtime/core/exception/exception.h"
#include "runtime/core/thread/thread_set_win.h"
#include "runtime/library/service/service_config_win.h"

namespace runtime_library {
namespace config {

// The shortest watch period: a span of 0 or less would make the thread spin.
constexpr int32_t kMinConfigSyncMs = 1000;

// Threads: one watch thread, started once by the agent when it is fully built; it waits its period on a
// stop event, so StopWatch ends it at once (it finishes an inspection under way first).
// Ownership: the agent (Agent) owns this layer; the thread inspects the agent until collected.
template <class Agent, class Base, class SM = runtime_core::sync::SyncModelWin>
class CServiceHelp : public Base {
 public:
  // The common keys and the watch thread's "mt_mapThreadInfo" and "m_vechThread" (one lock, index 18).
  int32_t InitSync() override {
    Base::InitSync();
    this->m_SyncModel.RegisterObjectKey("mt_mapThreadInfo", 18);
    this->m_SyncModel.RegisterObjectKey("m_vechThread", 18);
    return 1;
  }

  typedef runtime_core::thread::CThreadHelpEx<Agent, CServiceConfigParam<Agent>> ThreadSetType;
  // The watch thread's set, for diagnostics and tests (its handle; empty once collected).
  const ThreadSetType& GetWatchThreads() const { return m_ThreadHelp; }

 protected:
  // The agent's own section: its keys registered and read once.
  explicit CServiceHelp(const std::string& strSection)
      : Base(strSection, static_cast<Agent*>(this)),
        m_hStop(CreateEventA(nullptr, TRUE, FALSE, nullptr)),
        m_ThreadHelp(static_cast<Agent*>(this), &WatchThread, 0) {
    CServiceHelp::InitSync();
    Base::InspectConfig();
  }
  ~CServiceHelp() override {
    StopWatch();
    CloseHandle(m_hStop);
  }

  // Starts the watch thread with the period (at least kMinConfigSyncMs); the period never changes after.
  int32_t BeginConfigThread(int32_t iPeriodMs) {
    CServiceConfigParam<Agent> param;
    param.m_pOwner = static_cast<Agent*>(this);
    const int32_t period = iPeriodMs < kMinConfigSyncMs ? kMinConfigSyncMs : iPeriodMs;
    return m_ThreadHelp.BeginThread(&param, 1, period, 5, 0, -1, 0);
  }
  // Ends this section's deliveries, tells the watch thread to stop and collects it. Idempotent.
  void StopWatch() {
    this->StopDelivery();
    m_iWatchStop.store(1);
    SetEvent(m_hStop);
    ThreadSetType::CollectThread(&m_ThreadHelp);
  }

 private:
  static constexpr const char* kWatchName = "runtime_library::config::CServiceHelp<Agent,Base,SyncModel>::BeginConfigThread";

  // Waits its period (value 3 of the start) on the stop event, then inspects the agent's sections.
  static unsigned __stdcall WatchThread(void* argument) {
    try {
      typedef typename ThreadSetType::MetaType MetaType;
      MetaType* meta = static_cast<MetaType*>(argument);
      if (meta == nullptr || meta->m_spParam->m_pOwner == nullptr) {
        RUNTIME_THROW(ExceptionError, "NULL == pThreadMetaEx", kWatchName);
      }
      Agent* agent = meta->m_spParam->m_pOwner;
      CServiceHelp* self = agent;
      const DWORD period = static_cast<DWORD>(meta->m_spRunRecord->iCallerValue2);
      while (meta->GetRunState() != runtime_core::thread::kRunStop && !self->m_iWatchStop.load()) {
        if (WaitForSingleObject(self->m_hStop, period) != WAIT_TIMEOUT) break;
        if (meta->GetRunState() == runtime_core::thread::kRunStop || self->m_iWatchStop.load()) break;
        try {
          agent->InspectConfig();
        }
        RUNTIME_CATCH_ALL(kWatchName)
      }
    }
    RUNTIME_CATCH_THREAD(kWatchName)
    return kWatchThreadEnded;
  }

 public:
  // An ending watch thread returns this; a terminated one has exit code 0.
  static constexpr unsigned kWatchThreadEnded = 1;

 private:
  HANDLE m_hStop;
  std::atomic<int32_t> m_iWatchStop{0};
  ThreadSetType m_ThreadHelp;  // last: collected before the members the thread uses go
};

}  // namespace config
}  // namespace runtime_library
