// The text forms of the log service: a record, its date, the paths of the typed and named files, and the
// pairing of the configured output kinds with their modes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace runtime_library {
namespace ns_log {

// printf-style texts (WriteF, WriteFileF) are cut to this area less one byte.
constexpr size_t kLogFormatArea = 10240;
// The longest typed or named path: the path area less its terminator. A longer one is not written.
constexpr size_t kLogPathArea = 1024;

// "[<time>]\t<text>\r\n": the time as "%04d-%02d-%02d %02d:%02d:%02d %03d"; a null text counts as empty.
// The record is always whole, whatever the text's length.
std::string FormatLogRecord(const std::string& time_text, const char* text);

// The day of a time text: its first 10 characters ("2024-05-01"), or "" for a shorter text.
std::string LogDateOf(const std::string& time_text);
// Whether `date` comes after `current` ("" comes before every date). Day texts sort as text.
bool IsLaterLogDate(const std::string& date, const std::string& current);

// The fallback file, "SystemError.txt" in `host_folder` (which ends with "\"); "" when the folder is unknown
// or the path would not fit.
std::string FallbackLogPath(const std::string& host_folder);
// The file of a type bit: folder + date + "\" + file name, or folder + date + "\Meta\" + file name for an
// inner bit; the fallback file when the folder is shorter than 2 characters. "" (a failure) for a bit
// without a file, or a path that does not fit kLogPathArea.
std::string TypedLogPath(const std::string& folder, const std::string& date, uint32_t bit,
                         const std::string& host_folder);
// A named file: `name` itself when !bInLogFolder; otherwise folder + date + "\" + name, or the fallback
// file when the folder is shorter than 2 characters. "" when the path would not fit.
std::string NamedLogPath(const std::string& folder, const std::string& date, const std::string& name,
                         bool bInLogFolder, const std::string& host_folder);

// One output kind with its mode, as configured by ShowType and Mode ("FILE|CONSOLE", "Async|Sync").
struct LogShowPart {
  std::string show;
  std::string mode;
  bool operator==(const LogShowPart& other) const { return show == other.show && mode == other.mode; }
};
// Splits both texts at every "|": the n-th show part takes the n-th mode part, and the last mode part
// serves the show parts beyond the modes. An empty text is one empty part.
std::vector<LogShowPart> PairLogShowModes(const std::string& show_types, const std::string& modes);

}  // namespace ns_log
}  // namespace runtime_library
