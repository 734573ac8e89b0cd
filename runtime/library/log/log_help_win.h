// One stamped line appended to a log file outside the log service (by default the fallback file,
// "SystemError.txt" beside the host executable), and the UTF-16 form every log file is written in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace runtime_library {
namespace ns_log {

// Threads: any; lines of concurrent callers never interleave (one process-wide lock around each append).
// Edge: the file is opened, appended to and closed each time; a new or empty file first gets FF FE. A
// line written from inside another (a directory failure while the fallback file's folder is made) is
// dropped. The caller's last error is kept.
class CLogHelp {
 public:
  // "<local time>\t<line>\r\n" in UTF-16LE, appended to `path` ("": the fallback file), its folders
  // created first. 1 when written, 0 when the folder, the path or the file fails.
  static int32_t SWriteLineW(const wchar_t* line, const std::string& path);
  // The same for a text in the system code page.
  static int32_t SWriteLine(const char* text, const std::string& path);
};

// The fallback file of the host executable's folder; "" when that folder is unknown.
std::string FallbackFilePath();

// Replaces `out` with the UTF-16 units of `length` bytes of `text` in the system code page.
void AnsiToUtf16(const char* text, size_t length, std::wstring* out);

}  // namespace ns_log
}  // namespace runtime_library
