// The log service's section, "Service.DebugConfig": where and how the log writes, and its queue pool's
// settings, each change reported with its own bit.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "runtime/library/cfg/cfg_help_win.h"
#include "runtime/library/file/module_path_win.h"
#include "runtime/library/service/service_config_win.h"
#include "runtime/library/service/service_values.h"

namespace runtime_library {
namespace config {

// The change bits of the section's keys.
enum : uint32_t {
  kChangeLogPath = 0x10,
  kChangeShowType = 0x20,
  kChangeMode = 0x40,
  kChangeMaxCacheCount = 0x80,
  kChangeOptimizeSync = 0x100,
  kChangeCloseFileSpan = 0x200,
  kChangeQueueCount = 0x400,
  kChangeFIFO = 0x800,
  kChangeServiceSpan = 0x1000,
  kChangeSaveEveryTime = 0x2000,
  kChangePushWait = 0x4000,
  kChangeQueueType = 0x8000,
  kChangeAllLogKeys = 0xFFF0,
};

// Threads, edges: as every section (service_config_win.h). Until a callback has received a mask every
// inspection counts every value as changed, so the first delivery carries all twelve bits.
template <class SM = runtime_core::sync::SyncModelWin>
class CServiceLogEx : public CServiceConfigBase<CServiceLogEx<SM>, SM> {
  typedef CServiceConfigBase<CServiceLogEx<SM>, SM> Base;

 public:
  typedef typename Base::GuardType GuardType;

  // Registers the keys and reads the section once.
  CServiceLogEx() : Base("Service.DebugConfig", this) {
    CServiceLogEx::InitSync();
    CServiceLogEx::InspectConfig();
  }

  int32_t InitSync() override {
    Base::InitSync();
    this->m_SyncModel.RegisterObjectKey("m_tstrLogPath", 5);
    this->m_SyncModel.RegisterObjectKey("m_tstrShowType", 6);
    this->m_SyncModel.RegisterObjectKey("m_tstrMode", 7);
    this->m_SyncModel.RegisterObjectKey("m_iMaxElemCount", 8);
    this->m_SyncModel.RegisterObjectKey("m_iOptimizeSync", 9);
    this->m_SyncModel.RegisterObjectKey("m_iQueueCount", 11);
    this->m_SyncModel.RegisterObjectKey("m_bFIFO", 12);
    this->m_SyncModel.RegisterObjectKey("m_iServiceSpan", 13);
    this->m_SyncModel.RegisterObjectKey("m_iCloseFileSpan", 14);
    this->m_SyncModel.RegisterObjectKey("m_bSaveEveryTime", 15);
    this->m_SyncModel.RegisterObjectKey("m_bPushWait", 16);
    this->m_SyncModel.RegisterObjectKey("m_tstrQueueTypeID", 17);
    return 1;
  }

  // Reads all twelve keys before any lock, stores them in table order, then the common keys and the
  // delivery. Returns 1.
  int32_t InspectConfig() override {
    GuardType inspecting(&this->m_InspectLock);
    inspecting.Lock();
    const CCfgHelp cfg(nullptr, 1);
    const char* section = this->m_strSection.c_str();
    const std::string path = cfg.SGetString(section, "Path", "");
    const std::string show_type = cfg.SGetString(section, "ShowType", "FILE");
    const std::string mode = cfg.SGetString(section, "Mode", "Sync");
    const int32_t max_cache_count = cfg.SGetInt(section, "MaxCacheCount", 1000);
    const int32_t optimize_sync = DecimalValue(cfg.SGetString(section, "OptimizeSync", "1"));
    const int32_t close_file_span = DecimalValue(cfg.SGetString(section, "CloseFileSpan", "60"));
    const int32_t queue_count = DecimalValue(cfg.SGetString(section, "QueueCount", "1"));
    const int32_t fifo = DecimalValue(cfg.SGetString(section, "FIFO", "1"));
    const int32_t service_span = SecondsToMs(DecimalValue(cfg.SGetString(section, "ServiceSpan", "5")));
    const int32_t save_every_time = DecimalValue(cfg.SGetString(section, "SaveEveryTime", "0"));
    const int32_t push_wait = DecimalValue(cfg.SGetString(section, "PushWait", "1"));
    const std::string queue_type = cfg.SGetString(section, "QueueType", "QUEUE");

    this->m_dwChangeMask = 0;
    this->Store("m_tstrLogPath", m_tstrLogPath, path, kChangeLogPath);
    this->Store("m_tstrShowType", m_tstrShowType, show_type, kChangeShowType);
    this->Store("m_tstrMode", m_tstrMode, mode, kChangeMode);
    this->Store("m_iMaxElemCount", m_iMaxElemCount, max_cache_count, kChangeMaxCacheCount);
    this->Store("m_iOptimizeSync", m_iOptimizeSync, optimize_sync, kChangeOptimizeSync);
    this->Store("m_iCloseFileSpan", m_iCloseFileSpan, close_file_span, kChangeCloseFileSpan);
    this->Store("m_iQueueCount", m_iQueueCount, queue_count, kChangeQueueCount);
    this->Store("m_bFIFO", m_bFIFO, fifo, kChangeFIFO);
    this->Store("m_iServiceSpan", m_iServiceSpan, service_span, kChangeServiceSpan);
    this->Store("m_bSaveEveryTime", m_bSaveEveryTime, save_every_time, kChangeSaveEveryTime);
    this->Store("m_bPushWait", m_bPushWait, push_wait, kChangePushWait);
    this->Store("m_tstrQueueTypeID", m_tstrQueueTypeID, queue_type, kChangeQueueType);
    return this->InspectCommon();
  }

  // Copies of the texts.
  std::string CopyLogPath() { return this->CopyText("m_tstrLogPath", m_tstrLogPath); }
  std::string CopyShowType() { return this->CopyText("m_tstrShowType", m_tstrShowType); }
  std::string CopyMode() { return this->CopyText("m_tstrMode", m_tstrMode); }
  std::string CopyQueueTypeID() { return this->CopyText("m_tstrQueueTypeID", m_tstrQueueTypeID); }

  // The log folder: Path as written (it must end with "\"), or "Log\" in the host executable's folder when
  // Path is shorter than 2 characters.
  std::string GetLogPath() {
    const std::string path = CopyLogPath();
    return path.size() < 2 ? ns_file::GetHostExecutableFolder() + "Log\\" : path;
  }

  int32_t GetMaxElemCount() const { return m_iMaxElemCount.load(); }
  int32_t GetOptimizeSync() const { return m_iOptimizeSync.load(); }
  int32_t GetCloseFileSpan() const { return m_iCloseFileSpan.load(); }  // seconds
  int32_t GetQueueCount() const { return m_iQueueCount.load(); }
  int32_t GetFIFO() const { return m_bFIFO.load(); }
  int32_t GetServiceSpan() const { return m_iServiceSpan.load(); }  // milliseconds
  int32_t GetSaveEveryTime() const { return m_bSaveEveryTime.load(); }
  int32_t GetPushWait() const { return m_bPushWait.load(); }

 private:
  std::string m_tstrLogPath;
  std::string m_tstrShowType;
  std::string m_tstrMode;
  std::atomic<int32_t> m_iMaxElemCount{0};
  std::atomic<int32_t> m_iOptimizeSync{0};
  std::atomic<int32_t> m_iCloseFileSpan{0};
  std::atomic<int32_t> m_iQueueCount{0};
  std::atomic<int32_t> m_bFIFO{0};
  std::atomic<int32_t> m_iServiceSpan{0};
  std::atomic<int32_t> m_bSaveEveryTime{0};
  std::atomic<int32_t> m_bPushWait{0};
  std::string m_tstrQueueTypeID;
};

}  // namespace config
}  // namespace runtime_library
