// One log file of the file engine, and its write: opened on the first record, in UTF-16LE with FF FE at
// its start, appended to and kept open until the idle check or the engine closes it.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "common/windows_lean.h"
#include "runtime/core/sync_granular/sync_model_win.h"
#include "runtime/library/file/dir_file_help_win.h"
#include "runtime/library/log/last_resort_record_win.h"
#include "runtime/library/log/log_help_win.h"
#include "runtime/library/log/log_names.h"
#include "runtime/library/string/trace_format.h"

namespace runtime_library {
namespace ns_log {

// The file's handle and status types.
template <class Handle, class Status>
struct CFileMetaType {
  typedef Handle HandleType;
  typedef Status StatusType;
};

// Shared by the engine's table and every writer that found it there (never copied: one record owns one
// open file). A record taken out of the table is retired under its lock; a writer that finds it retired
// looks the path up again.
// Threads: every field but the path is guarded by the record's lock ("mt_Handle", index 0).
// Edge: destroying a record whose file is open flushes and closes it.
template <class T = CFileMetaType<FILE*, struct _stat64>, class SM = runtime_core::sync::SyncModelWin>
class CFileMeta {
 public:
  typedef typename SM::LockType LockType;
  typedef typename SM::GuardType GuardType;

  explicit CFileMeta(const std::string& path) : m_strPath(path) {
    CFileMeta::InitSync();
    m_pLock = m_SyncModel.GetSync_Object("mt_Handle");
  }
  CFileMeta(const CFileMeta&) = delete;
  CFileMeta& operator=(const CFileMeta&) = delete;
  virtual ~CFileMeta() { CloseFile(); }

  virtual int32_t InitSync() {
    m_SyncModel.RegisterObjectKey("mt_Handle", 0);
    return 1;
  }

  // Under the lock.
  bool IsOpen() const { return m_pFile != nullptr; }
  void CloseFile() {
    if (m_pFile == nullptr) return;
    std::fflush(m_pFile);
    std::fclose(m_pFile);
    m_pFile = nullptr;
  }

  typename T::HandleType m_pFile = nullptr;
  typename T::StatusType m_Status = {};
  const std::string m_strPath;
  int32_t m_iOpened = 0;  // 1 after a successful open, back to 0 after a failed one
  LockType* m_pLock = nullptr;
  bool m_bRetired = false;  // out of the table: a writer must look the path up again
  SM m_SyncModel;
};

typedef CFileMeta<> LogFileMeta;

// The write of one record to one file.
class CFileIO {
 public:
  enum class Outcome { kWritten, kFailed, kRetired };

  // Under the file's lock: opens the file when it is not open (its folders first; the fallback file for a
  // path shorter than 2 characters; FF FE when the opened file is empty; the debug record "文件[%s],打开成功",
  // which goes into this very file ahead of the record when the file is the debug file), then appends the
  // record in UTF-16 and flushes when asked. Returns the UTF-16 units written, 0 on any failure. A folder
  // that cannot be made, a failed write or a failure thrown inside leaves a last-resort record.
  template <class Meta>
  static int32_t Write(Meta& file, const std::string& record, int32_t bFlushEveryWrite, int32_t bCloseAfter,
                       Outcome* outcome) {
    *outcome = Outcome::kFailed;
    typename Meta::GuardType guard(file.m_pLock);
    if (!guard.Lock()) return 0;
    if (file.m_bRetired) {
      *outcome = Outcome::kRetired;
      return 0;
    }
    int32_t units = 0;
    try {
      if (!file.IsOpen() && !Open(file)) return 0;
      std::wstring text;
      AnsiToUtf16(record.data(), record.size(), &text);
      const size_t written = std::fwrite(text.data(), sizeof(wchar_t), text.size(), file.m_pFile);
      if (written != text.size()) {
        WriteLastResortRecord(kLastResortFileWrite, kWriteName, __LINE__);
        return 0;
      }
      units = static_cast<int32_t>(written);
      if (bFlushEveryWrite) std::fflush(file.m_pFile);
      if (bCloseAfter) file.CloseFile();
      *outcome = Outcome::kWritten;
    } catch (const std::exception&) {
      return 0;
    } catch (...) {
      WriteLastResortRecord(kLastResortFileWrite, kWriteName, __LINE__);
      return 0;
    }
    return units;
  }

 private:
  static constexpr const char* kWriteName = "runtime_library::ns_log::CFileIO_This::Write";

  // Under the file's lock.
  template <class Meta>
  static bool Open(Meta& file) {
    const std::string path = file.m_strPath.size() < 2 ? FallbackFilePath() : file.m_strPath;
    if (!ns_file::DirFileHelp::CreateAllDirectory(path.c_str())) {
      WriteLastResortRecord(kLastResortFileWrite, kWriteName, __LINE__);
      return false;
    }
    if (path.empty()) {
      file.m_iOpened = 0;
      return false;
    }
    // Not inheritable ("N"): a process started while the file is open (a console host, a program the host
    // runs) would otherwise keep it open, and undeletable, after the engine closed it.
    FILE* stream = std::fopen(path.c_str(), "a+bN");
    if (stream == nullptr) {
      file.m_iOpened = 0;
      return false;
    }
    file.m_pFile = stream;
    file.m_iOpened = 1;
    // The mark goes at the start of an empty file, however it came to be empty.
    std::fseek(stream, 0, SEEK_END);
    if (std::ftell(stream) == 0) {
      const wchar_t mark = 0xFEFF;
      std::fwrite(&mark, sizeof(mark), 1, stream);
    }
    ns_string::LibLogDebugF("文件[%s],打开成功", path.c_str());
    return true;
  }
};

}  // namespace ns_log
}  // namespace runtime_library
