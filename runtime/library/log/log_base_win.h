// The part every log writer shares: its queue pool, its asynchronous flag, its current date, the record's
// form, and the routing of a write at once or through the pool.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <string>

#include "runtime/core/exception/catch_block_win.h"
#include "runtime/core/sync_granular/sync_model_win.h"
#include "runtime/library/log/ilog.h"
#include "runtime/library/log/log_config_win.h"
#include "runtime/library/log/log_record.h"
#include "runtime/library/log/log_types.h"
#include "runtime/library/service/service_config_agent_win.h"
#include "runtime/library/service/service_config_callback.h"
#include "runtime/library/string/sformat.h"
#include "runtime/library/time/time_help.h"

namespace runtime_library {
namespace ns_log {

// The empty base of the writers.
class CLogFake {};

// printf-style into 10,240 bytes (a longer text is cut): false for a null format, or when memory runs out.
inline bool FormatLogArgs(std::string* text, const char* format, va_list args) noexcept {
  if (format == nullptr) return false;
  try {
    *text = ns_string::BoundedFormatV(kLogFormatArea, format, args);
    return true;
  } catch (...) {
    return false;
  }
}

// Threads: every operation from any thread; the pool's workers call PopOperate. The date only moves forward
// and is replaced whole under its lock, so a record is never filed under a day before its own.
// Ownership: owns its pool (created when built with the service configuration and both pool kinds are
// registered, started by StartPool once the writer is whole), deleted by DeletePool or the destructor;
// queued records still in it are dropped.
// Edge: a queued write on a writer without a pool (an unknown QueueType, or kinds never registered) is
// written at once. The base forms of the named and keyed writes (4 to 6, 13 to 17) do nothing and give 1.
template <class SM = runtime_core::sync::SyncModelWin, class PoolKinds = LogPoolKinds>
class CLogBase : public ILog, public config::IServiceConfigCallBack, public CLogFake {
 public:
  typedef typename PoolKinds::FaceType PoolType;
  typedef typename SM::LockType LockType;
  typedef typename SM::GuardType GuardType;

  // bUseService: point the process at the log section (building the configuration agent on first use) and
  // create the pool of the section's QueueType.
  CLogBase(int32_t bUseService, int32_t bAsync) : m_iAsync(bAsync) {
    if (!bUseService) return;
    if (g_pLogConfig.load() == nullptr) {
      config::CServiceConfigAgent<>* agent = config::CServiceConfigAgent<>::Instance();
      if (agent != nullptr) g_pLogConfig.store(agent->GetLogConfig());
    }
    CreatePool(bUseService);
  }
  CLogBase(const CLogBase&) = delete;
  CLogBase& operator=(const CLogBase&) = delete;
  virtual ~CLogBase() { DeletePool(); }

  // 0 when the configuration is not available; otherwise the item goes into the pool (or, without one, is
  // written at once) and the result is 1.
  int32_t PushOperate(const LogItemType& item) override {
    if (!LogConfigAvailable()) return 0;
    try {
      PoolType* pool = m_pPool.load();
      if (pool == nullptr) {
        Deliver(item);
      } else {
        pool->push(item);
      }
      return 1;
    }
    RUNTIME_CATCH_ALL("runtime_library::ns_log::CLogBase<SyncModel,PoolBase>::PushOperate")
    return 0;
  }
  // On a pool worker: the record goes to its file (key a path) or its types (key a type word); dropped
  // when the configuration is not available.
  int32_t PopOperate(const LogItemType& item) override {
    if (!LogConfigAvailable()) return 0;
    return Deliver(item);
  }
  int32_t GetSleep() override {
    LogConfigType* config = g_pLogConfig.load();
    return config ? static_cast<int32_t>(config->GetSleep()) : 50;
  }
  int32_t GetMaxElemCount() override {
    LogConfigType* config = g_pLogConfig.load();
    return config ? config->GetMaxElemCount() : 1000;
  }

  int32_t WriteFileBin(const unsigned char*, int32_t, const char*, int32_t, int32_t) override { return 1; }
  int32_t WriteFile(const char*, const char*, int32_t, int32_t) override { return 1; }
  int32_t WriteFileF(const char*, int32_t, int32_t, const char*, ...) override { return 1; }
  int32_t WriteStr(const std::string& text, uint32_t type, int32_t mode) override {
    return this->Write(text.c_str(), type, mode);
  }
  int32_t WriteBin(const unsigned char* buffer, int32_t length, uint32_t type, int32_t mode) override {
    return this->Write(ns_string::BinToHex(buffer, length, 0).c_str(), type, mode);
  }
  // Mode 1 (or 3 at once) writes the record by its types now and gives that result; mode 2 (or 3 while
  // asynchronous) queues it and gives 0; any other mode, or a null text, writes nothing and gives 0.
  int32_t Write(const char* text, uint32_t type, int32_t mode) override {
    if (text == nullptr) return 0;
    try {
      if (WritesAtOnce(mode)) return this->WriteByType(FormatRecord(text), type);
      if (Queues(mode)) this->PushOperate(LogItemType(type, FormatRecord(text), LogItemType::kKeyIsType));
    }
    RUNTIME_CATCH_ALL("runtime_library::ns_log::CLogBase<SyncModel,PoolBase>::Write")
    return 0;
  }
  int32_t SetAsync(int32_t bAsync) override {
    m_iAsync.store(bAsync);
    return 1;
  }
  // printf-style into 10,240 bytes (a longer text is cut), then WriteStr. A null format gives 0.
  int32_t WriteF(uint32_t type, int32_t mode, const char* format, ...) override {
    va_list args;
    va_start(args, format);
    std::string text;
    const bool formatted = FormatLogArgs(&text, format, args);
    va_end(args);
    return formatted ? this->WriteStr(text, type, mode) : 0;
  }
  int32_t WriteBinStr(const unsigned char* buffer, int32_t length, uint32_t type, int32_t mode) override {
    return this->WriteStr(ns_string::BinToHex(buffer, length, 0), type, mode);
  }
  int32_t DoWriteFileBin(const unsigned char*, int32_t, const std::string&) override { return 1; }
  int32_t DoWriteFile(const std::string&, const std::string&) override { return 1; }
  int32_t WriteByType(const std::string&, uint32_t) override { return 1; }
  int32_t WriteByKeyBin(const unsigned char*, int32_t, const std::string&) override { return 1; }
  int32_t WriteByKey(const std::string&, const std::string&) override { return 1; }

  // What an engine inherits from the configuration's callback: nothing.
  int32_t OnConfigChanged(uint32_t) override { return 1; }

  // The writer's day ("2024-05-01"), "" before its first record.
  std::string CopyCurrentDate() {
    GuardType guard(&m_DateLock);
    guard.Lock();
    return m_strCurrentDate;
  }
  int32_t IsAsync() const { return m_iAsync.load(); }
  PoolType* GetPool() const { return m_pPool.load(); }
  // Starts the pool's workers, which call this writer: only once the writer is built whole (CLogEngine,
  // the most derived class, does it). A second call does nothing.
  void StartPool() {
    PoolType* pool = m_pPool.load();
    if (pool == nullptr || m_iPoolStarted.exchange(1) != 0) return;
    try {
      pool->Start(m_StartRecord);
    }
    RUNTIME_CATCH_ALL("runtime_library::ns_log::CLogBase<SyncModel,PoolBase>::StartPool")
  }
  // Stops and deletes the pool: its workers are collected (a batch being delivered is finished), queued
  // records are dropped. Later queued writes go at once. The owner's teardown calls it before the writer
  // itself goes, so no worker delivers into a writer half destroyed. Idempotent.
  void DeletePool() { delete m_pPool.exchange(nullptr); }

 protected:
  // The record of `text` stamped with the local time; a later day becomes the writer's current date.
  std::string FormatRecord(const char* text) {
    const std::string time = ns_time::CTimeHelp().Format(0).Bytes();
    const std::string date = LogDateOf(time);
    {
      GuardType guard(&m_DateLock);
      guard.Lock();
      if (IsLaterLogDate(date, m_strCurrentDate)) m_strCurrentDate = date;
    }
    return FormatLogRecord(time, text);
  }
  bool WritesAtOnce(int32_t mode) const {
    return mode == kLogWriteAtOnce || (mode == kLogWriteAsConfigured && m_iAsync.load() == 0);
  }
  bool Queues(int32_t mode) const {
    return mode == kLogWriteQueued || (mode == kLogWriteAsConfigured && m_iAsync.load() != 0);
  }
  // A queued record's way on: to its file or to its types.
  int32_t Deliver(const LogItemType& item) {
    if (item.iFlag == LogItemType::kKeyIsPath) return this->DoWriteFile(item.strText, item.strKey);
    return this->WriteByKey(item.strText, item.strKey);
  }

 private:
  // The section's queue kind from the pool factory, started with the section's settings; an unknown kind
  // leaves no pool (the factory reports it).
  void CreatePool(int32_t bUseService) {
    LogConfigType* config = g_pLogConfig.load();
    if (config == nullptr || !g_bLogQueueRegistered.load() || !g_bLogQueueGatherRegistered.load()) return;
    try {
      const std::string kind = config->CopyQueueTypeID();
      PoolType* pool = runtime_std::queue_pool::CreateQueuePool<LogItemType>(kind);
      if (pool == nullptr) return;
      typename PoolType::StartRecordType record;
      record.bEnable = bUseService;
      record.strTypeID = kind;
      record.pConsumer = this;
      record.iMaxElement = config->GetMaxElemCount();
      record.iWorkerCount = config->GetMaxOperatorThread();
      record.bPushWait = config->GetPushWait() != 0 ? 1 : 0;
      record.iOptimizeSync = config->GetOptimizeSync();
      record.iQueueCount = config->GetQueueCount();
      record.bFIFO = config->GetFIFO();
      record.bMessageWait = 1;
      m_StartRecord = record;
      m_pPool.store(pool);
    }
    RUNTIME_CATCH_ALL("runtime_library::ns_log::CLogBase<SyncModel,PoolBase>::CLogBase")
  }

  std::atomic<PoolType*> m_pPool{nullptr};
  typename PoolType::StartRecordType m_StartRecord;
  std::atomic<int32_t> m_iPoolStarted{0};
  std::atomic<int32_t> m_iAsync;
  std::string m_strCurrentDate;  // guarded by m_DateLock
  LockType m_DateLock;
};

}  // namespace ns_log
}  // namespace runtime_library
