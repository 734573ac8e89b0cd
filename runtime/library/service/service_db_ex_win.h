// The database service's section, "Service.DB.Sql": read and kept like the others, though nothing in the
// system registers a callback for it.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "runtime/library/cfg/cfg_help_win.h"
#include "runtime/library/service/service_config_win.h"
#include "runtime/library/string/bounded_format.h"
#include "runtime/std/threadsafe_container/set_ex_win.h"

namespace runtime_library {
namespace config {

enum : uint32_t {
  kChangeSqlFitler = 0x10,
  kChangeErrorNeedReConnect = 0x20,
  kChangeDBMaxCacheCount = 0x40,
};

// Threads, edges: as every section (service_config_win.h).
template <class SM = runtime_core::sync::SyncModelWin>
class CServiceDBEx : public CServiceConfigBase<CServiceDBEx<SM>, SM> {
  typedef CServiceConfigBase<CServiceDBEx<SM>, SM> Base;

 public:
  typedef typename Base::GuardType GuardType;

  CServiceDBEx() : Base("Service.DB.Sql", this) {
    CServiceDBEx::InitSync();
    CServiceDBEx::InspectConfig();
  }

  int32_t InitSync() override {
    Base::InitSync();
    this->m_SyncModel.RegisterObjectKey("m_iMaxElemCount", 5);
    this->m_SyncModel.RegisterObjectKey("m_iSqlFitler", 6);
    this->m_SyncModel.RegisterObjectKey("m_setErrorNeedReConnect", 7);
    return 1;
  }

  // MaxCacheCount and SqlFitler, then the error texts "Error0", "Error1", ... up to the first of one
  // character or less (not taken), then the common keys. Returns 1.
  int32_t InspectConfig() override {
    GuardType inspecting(&this->m_InspectLock);
    inspecting.Lock();
    const CCfgHelp cfg(nullptr, 1);
    const char* section = this->m_strSection.c_str();
    const int32_t max_cache_count = cfg.SGetInt(section, "MaxCacheCount", 1000);
    const int32_t sql_fitler = cfg.SGetInt(section, "SqlFitler", 1);
    this->m_dwChangeMask = 0;
    this->Store("m_iMaxElemCount", m_iMaxElemCount, max_cache_count, kChangeDBMaxCacheCount);
    this->Store("m_iSqlFitler", m_iSqlFitler, sql_fitler, kChangeSqlFitler);
    {
      GuardType guard(nullptr);
      if (this->m_SyncModel.WaitForVisitO("m_setErrorNeedReConnect", guard, 1)) {
        m_setErrorNeedReConnect.clear();
        for (int32_t i = 0;; ++i) {
          const std::string key = ns_string::BoundedFormat(64, "%s%d", "Error", static_cast<int>(i));
          const std::string text = cfg.SGetString(section, key.c_str(), "");
          if (text.size() <= 1) break;
          if (m_setErrorNeedReConnect.find(text) == m_setErrorNeedReConnect.end()) {
            m_setErrorNeedReConnect.insert(m_setErrorNeedReConnect.begin(), text);
            this->m_iChanged = 1;
            this->m_dwChangeMask |= kChangeErrorNeedReConnect;
          }
        }
      }
    }
    return this->InspectCommon();
  }

  int32_t GetMaxElemCount() const { return m_iMaxElemCount.load(); }
  int32_t GetSqlFitler() const { return m_iSqlFitler.load(); }
  // A copy of the error texts, taken under their member lock.
  std::set<std::string> CopyErrorNeedReConnect() {
    std::set<std::string> copy;
    GuardType guard(nullptr);
    if (!this->m_SyncModel.WaitForVisitO("m_setErrorNeedReConnect", guard, 1)) return copy;
    typename ErrorSet::GuardType walking(m_setErrorNeedReConnect.GetContainerLock());
    if (!walking.Lock()) return copy;
    copy.insert(m_setErrorNeedReConnect.begin(), m_setErrorNeedReConnect.end());
    return copy;
  }

 private:
  typedef runtime_std::threadsafe_container::SetEx<std::string, std::less<std::string>,
                                                   std::allocator<std::string>, SM>
      ErrorSet;

  std::atomic<int32_t> m_iMaxElemCount{0};
  std::atomic<int32_t> m_iSqlFitler{0};
  ErrorSet m_setErrorNeedReConnect;
};

}  // namespace config
}  // namespace runtime_library
