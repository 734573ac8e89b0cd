// Stamped lines outside the log service, and the conversion to UTF-16.
#include "runtime/library/log/log_help_win.h"

#include <cstdio>
#include <cstring>
#include <exception>

#include "common/windows_lean.h"
#include "runtime/core/design_patten/memory_allocation/small_object_win.h"
#include "runtime/core/sync_mode/sync_mode_help_win.h"
#include "runtime/library/file/dir_file_help_win.h"
#include "runtime/library/file/module_path_win.h"
#include "runtime/library/log/last_resort_record_win.h"
#include "runtime/library/log/log_names.h"
#include "runtime/library/log/log_record.h"
#include "runtime/library/time/time_help.h"

namespace runtime_library {
namespace ns_log {
namespace {

// Appends one stamped UTF-16 line to a file and reports success as 1 or 0. SWriteLine converts its
// text and hands it to SWriteLineW, which keeps the last error, drops nested calls and turns
// exceptions into 0. AppendLine picks the target, makes its folders and builds the whole line
// first, then opens, writes and closes the file under one lock.
static_assert(sizeof(wchar_t) == 2, "log files hold UTF-16 units");

// Never defined; it only picks the ClassLevelLock instance for this file's appends.
struct LineLockTag;
typedef runtime_core::design_patten::memory_allocation::SmallObjectLockType LockType;

// Set while this thread appends a line: a line from inside it is dropped, never written recursively.
thread_local bool t_writing = false;

class WritingScope {
 public:
  // Only the outermost scope on a thread finds the flag clear, so only that one resets it; a
  // nested scope leaves it set for the write still running.
  WritingScope() : entered_(!t_writing) { t_writing = true; }
  ~WritingScope() {
    if (entered_) t_writing = false;
  }
  bool entered() const { return entered_; }

 private:
  bool entered_;
};

class LastErrorKept {
 public:
  LastErrorKept() : code_(GetLastError()) {}
  ~LastErrorKept() { SetLastError(code_); }

 private:
  DWORD code_;
};

int32_t AppendLine(const wchar_t* line, const std::string& path) {
  const std::string target = path.empty() ? FallbackFilePath() : path;
  if (target.empty()) return 0;
  if (!ns_file::DirFileHelp::CreateAllDirectory(target.c_str())) return 0;
  std::wstring text;
  const std::string time = ns_time::CTimeHelp().Format(0).Bytes();
  AnsiToUtf16(time.data(), time.size(), &text);
  text += L'\t';
  if (line) text += line;
  text += L"\r\n";
  // The emptiness check and the write need one hold of the lock: otherwise two threads could both
  // see length 0 and each write a mark. The stamp is taken earlier, so waiting lines may land out
  // of time order.
  runtime_core::ns_sync_mode::CSyncModeHelp<LockType> guard(
      runtime_core::design_patten::memory_allocation::ClassLevelLock<LineLockTag>());
  guard.Lock();
  FILE* file = std::fopen(target.c_str(), "a+bN");  // not inherited by a process started meanwhile
  if (file == nullptr) return 0;
  // Before the first write, a stream in append mode need not stand at the end; the seek makes
  // ftell return the file's size.
  std::fseek(file, 0, SEEK_END);
  if (std::ftell(file) == 0) text.insert(text.begin(), static_cast<wchar_t>(0xFEFF));
  const size_t written = std::fwrite(text.data(), sizeof(wchar_t), text.size(), file);
  // fclose flushes what is still buffered, so a failed write may show only here.
  const bool closed = std::fclose(file) == 0;
  return written == text.size() && closed ? 1 : 0;
}

}  // namespace

int32_t CLogHelp::SWriteLineW(const wchar_t* line, const std::string& path) {
  // Declared first and so destroyed last: the caller's code returns after all other work, while
  // the catch block below still sees the current one.
  const LastErrorKept kept;
  const WritingScope scope;
  if (!scope.entered()) return 0;
  try {
    return AppendLine(line, path);
  } catch (const std::exception&) {
    return 0;
  } catch (...) {
    WriteLastResortRecord(kLastResortWriteLine, "runtime_library::ns_log::CLogHelp::SWriteLineW", __LINE__);
  }
  return 0;
}

int32_t CLogHelp::SWriteLine(const char* text, const std::string& path) {
  std::wstring line;
  try {
    AnsiToUtf16(text ? text : "", text ? std::strlen(text) : 0, &line);
  } catch (...) {
    return 0;
  }
  return SWriteLineW(line.c_str(), path);
}

std::string FallbackFilePath() { return FallbackLogPath(ns_file::GetHostExecutableFolder()); }

void AnsiToUtf16(const char* text, size_t length, std::wstring* out) {
  out->clear();
  if (text == nullptr || length == 0) return;
  // A byte of the code page never gives more than one UTF-16 unit.
  out->resize(length);
  // The length is passed, so no terminator is counted. In a double-byte code page 4 bytes may give
  // 2 units, and the resize below trims the rest; a failed conversion gives 0 and leaves `out`
  // empty.
  const int units = MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(length), &(*out)[0],
                                        static_cast<int>(length));
  out->resize(units > 0 ? static_cast<size_t>(units) : 0);
}

}  // namespace ns_log
}  // namespace runtime_library
