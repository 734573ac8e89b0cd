// The file engine of the log service: typed records go to one file per type and day under the log folder,
// named records to the file the caller names; files stay open between records in a table by full path,
// are closed by a thread once idle too long, and all closed when the engine goes.
#pragma once

#include <sys/stat.h>

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/windows_lean.h"
#include "runtime/core/exception/catch_block_win.h"
#include "runtime/core/exception/exception.h"
#include "runtime/core/thread/thread_set_win.h"
#include "runtime/library/file/module_path_win.h"
#include "runtime/library/log/file_meta_win.h"
#include "runtime/library/log/log_base_win.h"
#include "runtime/library/string/trace_format.h"
#include "runtime/library/time/wall_clock.h"
#include "runtime/std/threadsafe_container/hash_map_ex_win.h"

namespace runtime_library {
namespace ns_log {

// The shortest pause of the idle-close thread: a period of 0 or less would make it spin.
constexpr int32_t kMinClosePeriodMs = 1000;

// Threads: writes from any thread; writes to one file are serialised by that file's lock, writes to
// different files run in parallel. Lock order: a file's lock, then the table's; the debug record of an
// opening or closing file goes to the debug file while the first file's lock is held, and the debug file's
// own records never need another file's lock. The close thread (started when built with the service
// configuration) sleeps its period on a stop event, then closes files idle longer than the idle limit.
// Ownership: owns the table and its files. The teardown order is: DeletePool, StopCloseThread,
// ForceCloseAll (the destructor runs whatever of it is left).
// Edge: a path that does not fit 1,023 characters, or a folder that cannot be made, loses the record (0);
// a file that could not be opened is tried again from its folder on the next record.
template <class SM = runtime_core::sync::SyncModelWin, class PoolKinds = LogPoolKinds>
class CLogFileOptimize : public CLogBase<SM, PoolKinds> {
  typedef CLogBase<SM, PoolKinds> Base;
  typedef std::shared_ptr<LogFileMeta> FilePtr;
  typedef runtime_std::threadsafe_container::HashMapEx<std::string, FilePtr> FileTable;
  typedef runtime_core::thread::CThreadHelpEx<CLogFileOptimize> ThreadSetType;
  typedef typename ThreadSetType::MetaType ThreadMetaType;

 public:
  typedef typename Base::GuardType GuardType;
  typedef typename Base::LockType LockType;

  CLogFileOptimize(int32_t bUseService, int32_t bAsync)
      : Base(bUseService, bAsync), m_hStop(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    RegisterTypeLocks();
    if (!bUseService) return;
    m_strLogFolder.reserve(kLogPathArea);
    m_CloseThread.InitThread(this, &CloseThread, 0);
    runtime_core::thread::CThreadParam<CLogFileOptimize> param;
    param.m_pOwner = this;
    m_CloseThread.BeginThread(&param, 1, 50, 5, 0, -1, 0);
  }
  ~CLogFileOptimize() override {
    this->DeletePool();
    StopCloseThread();
    ForceCloseAll();
    CloseHandle(m_hStop);
  }

  // The twelve type keys of the engine's lock model, "ENU_LOG_ERROR" 0 to "ENU_LOG_UNKNOWN_INNER" 11.
  virtual int32_t RegisterTypeLocks() {
    static const char* const kKeys[] = {"ENU_LOG_ERROR",       "ENU_LOG_DEBUG",       "ENU_LOG_LOG",
                                        "ENU_LOG_DB",          "ENU_LOG_NET",         "ENU_LOG_UNKNOWN",
                                        "ENU_LOG_ERROR_INNER", "ENU_LOG_DEBUG_INNER", "ENU_LOG_LOG_INNER",
                                        "ENU_LOG_DB_INNER",    "ENU_LOG_NET_INNER",   "ENU_LOG_UNKNOWN_INNER"};
    for (int32_t i = 0; i < 12; ++i) m_TypeLocks.RegisterObjectKey(kKeys[i], i);
    return 1;
  }

  int32_t WriteFileBin(const unsigned char* buffer, int32_t length, const char* name, int32_t bInLogFolder,
                       int32_t mode) override {
    return WriteFile(ns_string::BinToHex(buffer, length, 0).c_str(), name, bInLogFolder, mode);
  }
  // A named record: in the day folder under the log folder (bInLogFolder), or at `name` itself. A null or
  // short name (under 4 characters) or a null text is an error record and 0. At once: the file's result;
  // queued: 0.
  int32_t WriteFile(const char* text, const char* name, int32_t bInLogFolder, int32_t mode) override {
    try {
      if (name == nullptr) RUNTIME_THROW(ExceptionError, "NULL == tszFileName", kWriteFileName);
      const size_t length = std::strlen(name);
      if (length < 4) {
        RUNTIME_THROW(ExceptionError,
                      ns_string::SFormat("3>=[%d] == _tcslen(%s)", static_cast<int>(length), name), kWriteFileName);
      }
      if (text == nullptr) RUNTIME_THROW(ExceptionError, "NULL == tszContent", kWriteFileName);
      const std::string record = this->FormatRecord(text);
      const std::string path = NamedPath(name, bInLogFolder != 0);
      if (path.empty()) return 0;
      if (this->WritesAtOnce(mode)) return DoWriteFile(record, path);
      if (this->Queues(mode)) this->PushOperate(LogItemType(path, record, LogItemType::kKeyIsPath));
    }
    RUNTIME_CATCH_ALL(kWriteFileName)
    return 0;
  }
  int32_t WriteFileF(const char* name, int32_t bInLogFolder, int32_t mode, const char* format, ...) override {
    va_list args;
    va_start(args, format);
    std::string text;
    const bool formatted = FormatLogArgs(&text, format, args);
    va_end(args);
    return formatted ? WriteFile(text.c_str(), name, bInLogFolder, mode) : 0;
  }
  int32_t DoWriteFileBin(const unsigned char* buffer, int32_t length, const std::string& path) override {
    return DoWriteFile(ns_string::BinToHex(buffer, length, 0), path);
  }
  // The record to the file at `path`, its table entry made when the path is new. The file's result.
  int32_t DoWriteFile(const std::string& record, const std::string& path) override {
    try {
      // A record retired by the idle check while this write waited for it is looked up again; each retry
      // finds a record made after the retirement, so only a close on every pass could repeat it.
      for (int attempt = 0; attempt < kRetiredRetries; ++attempt) {
        const FilePtr file = FindOrInsert(path);
        if (!file) return 0;
        CFileIO::Outcome outcome = CFileIO::Outcome::kFailed;
        const int32_t units = CFileIO::Write(*file, record, m_iFlushEveryWrite.load(), 0, &outcome);
        if (outcome != CFileIO::Outcome::kRetired) return units;
      }
    } catch (const std::exception&) {
      return 0;
    } catch (...) {
      WriteLastResortRecord(kLastResortWriteLine, "runtime_library::ns_log::CLogFileOptimize<SyncModel,PoolBase>::DoWriteFile", __LINE__);
    }
    return 0;
  }
  // One file write per set type bit, plain kinds first, in ascending order; bits 1 and 128 are ignored.
  // Returns 0.
  int32_t WriteByType(const std::string& record, uint32_t type) override {
    for (uint32_t bit = kLogTypeError; bit <= kLogTypeUnknown; bit <<= 1) {
      if (type & bit) DoWriteEx(bit, record);
    }
    for (uint32_t bit = kLogTypeErrorInner; bit <= kLogTypeUnknownInner; bit <<= 1) {
      if (type & bit) DoWriteEx(bit, record);
    }
    return 0;
  }
  int32_t WriteByKeyBin(const unsigned char* buffer, int32_t length, const std::string& key) override {
    return WriteByKey(ns_string::BinToHex(buffer, length, 0), key);
  }
  int32_t WriteByKey(const std::string& record, const std::string& key) override {
    return WriteByType(record, LogTypeOfKey(key));
  }

  // The typed file of one bit; an empty path is a failure. Returns 0.
  int32_t DoWriteEx(uint32_t bit, const std::string& record) {
    try {
      const std::string path = TypedPath(bit);
      if (!path.empty()) DoWriteFile(record, path);
    } catch (const std::exception&) {
    } catch (...) {
      WriteLastResortRecord(kLastResortWriteLine, "runtime_library::ns_log::CLogFileOptimize<SyncModel,PoolBase>::DoWriteEx", __LINE__);
    }
    return 0;
  }

  // The idle check of the close thread: files idle longer than the idle limit are closed.
  int32_t SaveAndCheckClose() { return CheckCloseFile(m_iIdleLimit.load(), 0); }

  // Walks a snapshot of the table (files added meanwhile wait for the next walk). Each open file is
  // flushed under its lock; not forced, it is closed when idle (now less its last write, in whole seconds)
  // longer than `iIdleLimit`, with the debug record "文件[%s], [%d]秒未有IO操作，超过[%d]秒 将自动关闭";
  // forced, every file is closed with "文件[%s],关闭成功" and the table emptied. A closed file leaves the
  // table; the next record to its path opens it again (appending). Returns 1.
  int32_t CheckCloseFile(int32_t iIdleLimit, int32_t bForced) {
    for (const auto& entry : Snapshot()) CloseIfDue(entry.second, iIdleLimit, bForced != 0, bForced != 0);
    return 1;
  }

  // The teardown's forced close: every file closed with its record written straight into this engine's
  // debug file of the day, which is closed last (a record about a file closed after it would open it
  // again). Files that appear meanwhile are closed without a record.
  void ForceCloseAll() {
    const std::string debug_path = TypedPath(kLogTypeDebugInner);
    for (const auto& entry : Snapshot()) {
      if (entry.first != debug_path) CloseIfDue(entry.second, 0, true, true);
    }
    if (const FilePtr debug = Find(debug_path)) CloseIfDue(debug, 0, true, true);
    for (const auto& entry : Snapshot()) CloseIfDue(entry.second, 0, true, false);
  }

  // Tells the close thread to stop and collects it. Idempotent.
  void StopCloseThread() {
    m_iStop.store(1);
    SetEvent(m_hStop);
    ThreadSetType::CollectThread(&m_CloseThread);
  }

  // Settings of the configuration's deliveries. The folder is replaced whole under its lock.
  void SetLogFolder(const std::string& folder) {
    GuardType guard(&m_FolderLock);
    guard.Lock();
    m_strLogFolder = folder;
  }
  std::string CopyLogFolder() {
    GuardType guard(&m_FolderLock);
    guard.Lock();
    return m_strLogFolder;
  }
  void SetIdleLimit(int32_t seconds) { m_iIdleLimit.store(seconds); }
  void SetClosePeriod(int32_t ms) { m_iClosePeriod.store(ms); }
  void SetFlushEveryWrite(int32_t bFlush) { m_iFlushEveryWrite.store(bFlush); }
  int32_t GetIdleLimit() const { return m_iIdleLimit.load(); }
  int32_t GetClosePeriod() const { return m_iClosePeriod.load(); }
  int32_t GetFlushEveryWrite() const { return m_iFlushEveryWrite.load(); }

  // The files in the table now (open or never opened).
  size_t GetFileCount() { return Snapshot().size(); }
  // Whether `path` is in the table with its file open.
  bool IsFileOpen(const std::string& path) {
    const FilePtr file = Find(path);
    if (!file) return false;
    typename LogFileMeta::GuardType guard(file->m_pLock);
    return guard.Lock() && file->IsOpen();
  }
  // The typed file of a bit as the next record would be filed; "" when it has none.
  std::string TypedPath(uint32_t bit) {
    const std::string folder = CopyLogFolder();
    return TypedLogPath(folder, this->CopyCurrentDate(), bit, HostFolderFor(folder));
  }
  const ThreadSetType& GetCloseThreads() const { return m_CloseThread; }

 private:
  static constexpr const char* kWriteFileName = "runtime_library::ns_log::CLogFileOptimize<SyncModel,PoolBase>::WriteFile";
  static constexpr const char* kCloseThreadName =
      "runtime_library::ns_log::CLogFileOptimize<SyncModel,PoolBase>::BeginSaveAndCheckClose";
  static constexpr int kRetiredRetries = 16;

  // The host folder is asked for only when the fallback file is needed.
  static std::string HostFolderFor(const std::string& folder) {
    return folder.size() < 2 ? ns_file::GetHostExecutableFolder() : std::string();
  }
  std::string NamedPath(const char* name, bool bInLogFolder) {
    const std::string folder = bInLogFolder ? CopyLogFolder() : std::string();
    return NamedLogPath(folder, this->CopyCurrentDate(), name, bInLogFolder,
                        bInLogFolder ? HostFolderFor(folder) : std::string());
  }

  FilePtr FindOrInsert(const std::string& path) {
    GuardType guard(m_Files.GetContainerLock());
    if (!guard.Lock()) return FilePtr();
    const auto found = m_Files.find(path);
    if (found != m_Files.end()) return found->second;
    FilePtr file = std::make_shared<LogFileMeta>(path);
    m_Files.insert(typename FileTable::value_type(path, file));
    return file;
  }
  FilePtr Find(const std::string& path) {
    GuardType guard(m_Files.GetContainerLock());
    if (!guard.Lock()) return FilePtr();
    const auto found = m_Files.find(path);
    return found != m_Files.end() ? found->second : FilePtr();
  }
  std::vector<std::pair<std::string, FilePtr>> Snapshot() {
    std::vector<std::pair<std::string, FilePtr>> entries;
    GuardType guard(m_Files.GetContainerLock());
    if (!guard.Lock()) return entries;
    for (auto it = m_Files.begin(); it != m_Files.end(); ++it) entries.emplace_back(it->first, it->second);
    return entries;
  }
  // Under the file's lock: takes the record out of the table when it is still the one there.
  void Retire(const FilePtr& file) {
    file->m_bRetired = true;
    GuardType guard(m_Files.GetContainerLock());
    if (!guard.Lock()) return;
    const auto found = m_Files.find(file->m_strPath);
    if (found != m_Files.end() && found->second == file) m_Files.erase(found);
  }

  void CloseIfDue(const FilePtr& file, int32_t iIdleLimit, bool bForced, bool bRecord) {
    typename LogFileMeta::GuardType guard(file->m_pLock);
    if (!guard.Lock() || file->m_bRetired) return;
    if (file->IsOpen()) {
      std::fflush(file->m_pFile);
      if (bForced) {
        if (bRecord) WriteOwnDebugRecord(ns_string::SFormat("文件[%s],关闭成功", file->m_strPath.c_str()));
      } else {
        if (_stat64(file->m_strPath.c_str(), &file->m_Status) != 0) return;
        const int64_t idle = ns_time::GetWallClock().CalendarSeconds() - file->m_Status.st_mtime;
        if (idle <= iIdleLimit) return;
        ns_string::LibLogDebugF("文件[%s], [%d]秒未有IO操作，超过[%d]秒 将自动关闭", file->m_strPath.c_str(),
                                static_cast<int>(idle), static_cast<int>(iIdleLimit));
      }
      file->CloseFile();
    } else if (!bForced) {
      return;  // never opened: kept, so the next record tries again
    }
    Retire(file);
  }

  // A debug record straight into this engine's own debug file: at teardown the trace sink is gone.
  void WriteOwnDebugRecord(const std::string& text) { DoWriteEx(kLogTypeDebugInner, this->FormatRecord(text.c_str())); }

  // Sleeps its period (at least kMinClosePeriodMs, read each pass) on the stop event, then the idle check.
  static unsigned __stdcall CloseThread(void* argument) {
    try {
      ThreadMetaType* meta = static_cast<ThreadMetaType*>(argument);
      if (meta == nullptr || meta->m_spParam->m_pOwner == nullptr) {
        RUNTIME_THROW(ExceptionError, "NULL == pThreadMetaEx", kCloseThreadName);
      }
      CLogFileOptimize* engine = meta->m_spParam->m_pOwner;
      while (!engine->m_iStop.load() && meta->GetRunState() != runtime_core::thread::kRunStop) {
        const int32_t period = engine->m_iClosePeriod.load();
        const DWORD wait = static_cast<DWORD>(period < kMinClosePeriodMs ? kMinClosePeriodMs : period);
        if (WaitForSingleObject(engine->m_hStop, wait) != WAIT_TIMEOUT) break;
        try {
          engine->SaveAndCheckClose();
        }
        RUNTIME_CATCH_ALL(kCloseThreadName)
      }
    }
    RUNTIME_CATCH_THREAD(kCloseThreadName)
    return kCloseThreadEnded;
  }

 public:
  // An ending close thread returns this; a terminated one has exit code 0.
  static constexpr unsigned kCloseThreadEnded = 1;

 private:
  SM m_TypeLocks;
  std::string m_strLogFolder;  // guarded by m_FolderLock
  LockType m_FolderLock;
  FileTable m_Files;
  HANDLE m_hStop;
  std::atomic<int32_t> m_iStop{0};
  std::atomic<int32_t> m_iClosePeriod{1000};
  std::atomic<int32_t> m_iFlushEveryWrite{0};
  std::atomic<int32_t> m_iIdleLimit{60};
  ThreadSetType m_CloseThread;  // last: collected before the members its thread uses go
};

}  // namespace ns_log
}  // namespace runtime_library
