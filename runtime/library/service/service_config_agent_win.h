// The configuration agent: the section "Service.Inspect", owner of the log and database sections, and the
// watch thread that inspects them again every ConfigSyncSpan seconds. One process-wide agent, Instance().
#pragma once

#include <cstdint>

#include "runtime/core/design_patten/creator/destroy_at_exit_singleton_win.h"
#include "runtime/library/service/service_config_win.h"
#include "runtime/library/service/service_db_ex_win.h"
#include "runtime/library/service/service_help_win.h"
#include "runtime/library/service/service_log_ex_win.h"

namespace runtime_library {
namespace config {

// Built in this order: its own section (read once; its ConfigSyncSpan, at least 1 s, is the watch period
// for good), the log section, the database section, then the watch thread. Destroyed in the reverse
// order, the thread first: deliveries stop, the thread is told to stop and collected, then the sections go.
// Threads: Instance() from any thread; the sections as documented in service_config_win.h.
template <class SM = runtime_core::sync::SyncModelWin>
class CServiceConfigAgent
    : public CServiceHelp<CServiceConfigAgent<SM>, CServiceConfigBase<CServiceConfigAgent<SM>, SM>, SM> {
  typedef CServiceHelp<CServiceConfigAgent<SM>, CServiceConfigBase<CServiceConfigAgent<SM>, SM>, SM> Base;

 public:
  // The process-wide agent, built on first use and destroyed when the library unloads (or the process
  // ends), or earlier by Destroy; asked for after that, it is built anew. Null when asked for from inside its
  // own construction.
  static CServiceConfigAgent* Instance() { return Singleton::Instance(); }
  // Destroys the process-wide agent now, its watch thread collected: what a library's teardown calls before
  // it unloads, where collecting a thread under the loader lock would cost the thread its exit. Idempotent.
  static void Destroy() { Singleton::Destroy(); }
  // The process-wide agent if it is built; never builds.
  static CServiceConfigAgent* Peek() { return Singleton::Peek(); }

  CServiceConfigAgent() : Base("Service.Inspect") { this->BeginConfigThread(this->GetConfigSyncSpan()); }
  ~CServiceConfigAgent() override {
    m_ServiceLog.StopDelivery();
    m_ServiceDB.StopDelivery();
    this->StopWatch();
  }

  // The log section, then the database section; the agent's own section is read only when it is built.
  // Returns 0.
  int32_t InspectConfig() override {
    m_ServiceLog.InspectConfig();
    m_ServiceDB.InspectConfig();
    return 0;
  }

  CServiceLogEx<SM>* GetLogConfig() { return &m_ServiceLog; }
  CServiceDBEx<SM>* GetDBConfig() { return &m_ServiceDB; }

 private:
  typedef runtime_core::design_patten::creator::CDestroyAtExitSingleton<CServiceConfigAgent> Singleton;

  CServiceLogEx<SM> m_ServiceLog;
  CServiceDBEx<SM> m_ServiceDB;
};

}  // namespace config
}  // namespace runtime_library
