// Records, dates, paths and the output kinds.
#include "runtime/library/log/log_record.h"

#include <cstring>

#include "runtime/library/log/log_types.h"

namespace runtime_library {
namespace ns_log {
namespace {

// Builds records, day texts and log paths purely as strings, without touching the disk. Paths are
// joined as given, so a folder must bring its own final backslash. Each finished path passes
// through Fitting, which turns one that is too long into "", and callers treat that as failure.
const char kFallbackName[] = "SystemError.txt";

// Returns at least one part, since the text after the last bar is always added: "FILE||" gives
// "FILE", "" and "".
std::vector<std::string> SplitAtBars(const std::string& text) {
  std::vector<std::string> parts;
  size_t begin = 0;
  for (;;) {
    const size_t bar = text.find('|', begin);
    parts.push_back(text.substr(begin, bar == std::string::npos ? std::string::npos : bar - begin));
    if (bar == std::string::npos) return parts;
    begin = bar + 1;
  }
}

// Strictly less leaves room for a terminator: 1023 characters pass, 1024 give "".
std::string Fitting(std::string path) { return path.size() < kLogPathArea ? path : std::string(); }

}  // namespace

std::string FormatLogRecord(const std::string& time_text, const char* text) {
  const size_t length = text ? std::strlen(text) : 0;
  std::string record;
  // The 5 are "[", "]", the tab, CR and LF.
  record.reserve(time_text.size() + length + 5);
  record += '[';
  record += time_text;
  record += "]\t";
  record.append(text ? text : "", length);
  record += "\r\n";
  return record;
}

std::string LogDateOf(const std::string& time_text) {
  return time_text.size() < 10 ? std::string() : time_text.substr(0, 10);
}

bool IsLaterLogDate(const std::string& date, const std::string& current) { return date > current; }

std::string FallbackLogPath(const std::string& host_folder) {
  if (host_folder.empty()) return std::string();
  return Fitting(host_folder + kFallbackName);
}

std::string TypedLogPath(const std::string& folder, const std::string& date, uint32_t bit,
                         const std::string& host_folder) {
  // Checked before the folder, so a bit without a file fails even when a short folder would lead
  // to the fallback file.
  const std::string name = LogTypeFileName(bit);
  if (name.empty()) return std::string();
  if (folder.size() < 2) return FallbackLogPath(host_folder);
  return Fitting(folder + date + (IsInnerLogType(bit) ? "\\Meta\\" : "\\") + name);
}

std::string NamedLogPath(const std::string& folder, const std::string& date, const std::string& name,
                         bool bInLogFolder, const std::string& host_folder) {
  if (!bInLogFolder) return Fitting(name);
  if (folder.size() < 2) return FallbackLogPath(host_folder);
  return Fitting(folder + date + "\\" + name);
}

std::vector<LogShowPart> PairLogShowModes(const std::string& show_types, const std::string& modes) {
  const std::vector<std::string> shows = SplitAtBars(show_types);
  const std::vector<std::string> mode_parts = SplitAtBars(modes);
  std::vector<LogShowPart> pairs;
  for (size_t i = 0; i < shows.size(); ++i) {
    // back() is valid because SplitAtBars never returns an empty vector.
    pairs.push_back(LogShowPart{shows[i], i < mode_parts.size() ? mode_parts[i] : mode_parts.back()});
  }
  return pairs;
}

}  // namespace ns_log
}  // namespace runtime_library
