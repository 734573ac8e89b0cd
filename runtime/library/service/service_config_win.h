// The layers of a service section: the section interface, the members every section keeps under their
// member locks, and the reading of the four keys every section has, with the delivery of the change mask.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "runtime/core/exception/catch_block_win.h"
#include "runtime/core/sync_granular/sync_model_win.h"
#include "runtime/core/thread/thread_meta_win.h"
#include "runtime/library/cfg/cfg_help_win.h"
#include "runtime/library/service/service_config_callback.h"
#include "runtime/library/service/service_values.h"

namespace runtime_library {
namespace config {

// Slots in declaration order; sections are deleted through this face.
template <class Section>
class IServiceConfig {
 public:
  virtual int32_t InspectConfig() = 0;  // read the section, store what changed, tell the callback
  virtual int32_t IsAvailable() = 0;    // 1 when Available is 1
  virtual int32_t SetCallBack(IServiceConfigCallBack* pCallBack) = 0;  // then inspects at once
  virtual ~IServiceConfig() {}
  virtual int32_t InitSync() = 0;  // registers the member lock keys
  virtual int32_t GetMaxOperatorThread() = 0;
  virtual uint32_t GetSleep() = 0;  // SleepSpan, milliseconds
};

// The watch thread's parameter: the section it inspects.
template <class Section>
using CServiceConfigParam = runtime_core::thread::CThreadParam<Section>;

// The common members and the do-nothing inspection.
// Threads: values are written only by inspections, one at a time per section (its inspection lock), each
// value under its member lock. Numbers are single words any thread reads without a lock; texts are read
// through copies taken under their member lock.
// Edge: once StopDelivery has run, no inspection calls the callback any more.
template <class Section, class SM = runtime_core::sync::SyncModelWin>
class CServiceConfigFake : public IServiceConfig<Section> {
 public:
  typedef typename SM::LockType LockType;
  typedef typename SM::GuardType GuardType;

  int32_t InspectConfig() override { return 1; }
  int32_t IsAvailable() override { return m_iAvailable.load() == 1 ? 1 : 0; }
  // A callback new to the section receives every value as changed in its first delivery, made here.
  int32_t SetCallBack(IServiceConfigCallBack* pCallBack) override {
    GuardType inspecting(&m_InspectLock);
    inspecting.Lock();
    if (pCallBack != nullptr && pCallBack != m_pCallBack.load()) {
      m_iDelivered.store(0);
      m_iChanged = 1;
    }
    m_pCallBack.store(pCallBack);
    return this->InspectConfig();
  }
  // Forgets `pCallBack` when it is the callback registered, under the lock every delivery holds: once this
  // returns, no delivery to it runs or starts. Called on a delivering thread (from inside the callback), it
  // takes effect after that delivery.
  void ClearCallBack(IServiceConfigCallBack* pCallBack) {
    GuardType inspecting(&m_InspectLock);
    inspecting.Lock();
    IServiceConfigCallBack* expected = pCallBack;
    m_pCallBack.compare_exchange_strong(expected, nullptr);
  }
  // "m_iAvailable" 1, "m_iConfigSyncSpan" 2, "m_iMaxOperatorThread" 3, "m_dwSleep" 4.
  int32_t InitSync() override {
    m_SyncModel.RegisterObjectKey("m_iAvailable", 1);
    m_SyncModel.RegisterObjectKey("m_iConfigSyncSpan", 2);
    m_SyncModel.RegisterObjectKey("m_iMaxOperatorThread", 3);
    m_SyncModel.RegisterObjectKey("m_dwSleep", 4);
    return 1;
  }
  int32_t GetMaxOperatorThread() override { return m_iMaxOperatorThread.load(); }
  uint32_t GetSleep() override { return m_dwSleep.load(); }

  // ConfigSyncSpan in milliseconds.
  int32_t GetConfigSyncSpan() const { return m_iConfigSyncSpan.load(); }
  const std::string& GetSectionName() const { return m_strSection; }
  // Ends the deliveries: a callback running now finishes, none starts after. Any thread; idempotent.
  void StopDelivery() { m_iDeliveryStopped.store(1); }

 protected:
  CServiceConfigFake(const std::string& strSection, Section* pOwner) : m_pOwner(pOwner), m_strSection(strSection) {}
  ~CServiceConfigFake() override {}

  std::atomic<IServiceConfigCallBack*> m_pCallBack{nullptr};
  std::atomic<int32_t> m_iDelivered{0};  // a change mask has reached a callback
  std::atomic<int32_t> m_iAvailable{0};
  std::atomic<int32_t> m_iConfigSyncSpan{0};  // milliseconds
  std::atomic<int32_t> m_iMaxOperatorThread{0};
  std::atomic<uint32_t> m_dwSleep{0};  // milliseconds
  Section* m_pOwner;                   // what the watch thread inspects
  const std::string m_strSection;
  int32_t m_iChanged = 1;       // guarded by m_InspectLock
  uint32_t m_dwChangeMask = 0;  // guarded by m_InspectLock
  SM m_SyncModel;               // the member locks
  LockType m_InspectLock;       // one inspection of this section at a time
  std::atomic<int32_t> m_iDeliveryStopped{0};
};

// Reads the four keys of every section and delivers the change mask; the whole inspection of a section
// that has no keys of its own (the agent's).
template <class Section, class SM = runtime_core::sync::SyncModelWin>
class CServiceConfigBase : public CServiceConfigFake<Section, SM> {
  typedef CServiceConfigFake<Section, SM> Base;

 public:
  typedef typename Base::GuardType GuardType;

  int32_t InspectConfig() override {
    GuardType inspecting(&this->m_InspectLock);
    inspecting.Lock();
    return InspectCommon();
  }

 protected:
  using Base::Base;

  // Under the inspection lock: Available, ConfigSyncSpan (seconds, held in ms), SleepSpan and
  // MaxOperatorThread, which set no change bit; then, when something changed and a callback is there, the
  // mask goes to it once. Failures are traced here. Returns 1.
  int32_t InspectCommon() {
    try {
      const CCfgHelp cfg(nullptr, 1);
      const char* section = this->m_strSection.c_str();
      const int32_t available = cfg.SGetInt(section, "Available", 0);
      const int32_t span = SecondsToMs(cfg.SGetInt(section, "ConfigSyncSpan", 5));
      const uint32_t sleep = static_cast<uint32_t>(cfg.SGetInt(section, "SleepSpan", 50));
      const int32_t max_operator_thread = cfg.SGetInt(section, "MaxOperatorThread", 2);
      {
        GuardType guard(nullptr);
        if (this->m_SyncModel.WaitForVisitO("m_iAvailable", guard, 1)) this->m_iAvailable.store(available);
      }
      {
        GuardType guard(nullptr);
        if (this->m_SyncModel.WaitForVisitO("m_iConfigSyncSpan", guard, 1)) {
          this->m_iConfigSyncSpan.store(span);
          this->m_dwSleep.store(sleep);
          this->m_iMaxOperatorThread.store(max_operator_thread);
        }
      }
      IServiceConfigCallBack* callback = this->m_pCallBack.load();
      if (this->m_iChanged && callback != nullptr && !this->m_iDeliveryStopped.load()) {
        callback->OnConfigChanged(this->m_dwChangeMask);
        this->m_iChanged = 0;
        this->m_iDelivered.store(1);
      }
    }
    RUNTIME_CATCH_ALL("runtime_library::config::CServiceConfigBase<Section,SyncModel>::InspectConfig")
    return 1;
  }

  // Under the inspection lock: the member takes the value under its member lock, and the value counts as
  // changed (its bit in the mask), unless a mask was delivered before and the value is the same. A member
  // whose lock cannot be had keeps its value.
  template <class Member, class Value>
  void Store(const char* lockName, Member& member, const Value& value, uint32_t dwBit) {
    GuardType guard(nullptr);
    if (!this->m_SyncModel.WaitForVisitO(lockName, guard, 1)) return;
    if (this->m_iDelivered.load() && member == value) return;
    member = value;
    this->m_iChanged = 1;
    this->m_dwChangeMask |= dwBit;
  }
  // A copy of a text member taken under its member lock; empty when the lock cannot be had.
  std::string CopyText(const char* lockName, const std::string& member) {
    GuardType guard(nullptr);
    if (!this->m_SyncModel.WaitForVisitO(lockName, guard, 1)) return std::string();
    return member;
  }
};

}  // namespace config
}  // namespace runtime_library
