// Input: NUL-separated fields, the show types, the modes, a folder, a name; the rest is a key. The pairing
// gives one part per show part, each mode a mode part; a path is either empty or fits its area and starts
// with the folder (or is the fallback file); a key converts without fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/library/log/log_record.h"
#include "runtime/library/log/log_types.h"

namespace {

using namespace runtime_library::ns_log;

void Check(bool condition) {
  if (!condition) std::abort();
}

size_t Count(const std::string& text, char c) {
  size_t n = 0;
  for (const char x : text) n += x == c ? 1 : 0;
  return n;
}

void CheckPath(const std::string& path, const std::string& folder, const std::string& host) {
  if (path.empty()) return;
  Check(path.size() < kLogPathArea);
  Check(path.compare(0, folder.size(), folder) == 0 || path == FallbackLogPath(host));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> fields;
  size_t begin = 0;
  while (fields.size() < 4) {
    const size_t end = input.find('\0', begin);
    if (end == std::string::npos) break;
    fields.push_back(input.substr(begin, end - begin));
    begin = end + 1;
  }
  while (fields.size() < 4) fields.push_back(std::string());
  const std::string key = begin < input.size() ? input.substr(begin) : std::string();
  const std::string& show = fields[0];
  const std::string& mode = fields[1];
  const std::string& folder = fields[2];
  const std::string& name = fields[3];

  const std::vector<LogShowPart> parts = PairLogShowModes(show, mode);
  Check(parts.size() == Count(show, '|') + 1);
  for (const LogShowPart& part : parts) Check(part.show.find('|') == std::string::npos);
  for (const LogShowPart& part : parts) Check(part.mode.find('|') == std::string::npos);

  const std::string host = "C:\\Host\\";
  const uint32_t type = LogTypeOfKey(key);
  for (uint32_t bit = 1; bit != 0; bit <<= 1) {
    if (type & bit) CheckPath(TypedLogPath(folder, "2024-05-01", bit, host), folder, host);
  }
  CheckPath(NamedLogPath(folder, "2024-05-01", name, true, host), folder, host);
  const std::string whole = NamedLogPath(folder, "2024-05-01", name, false, host);
  Check(whole.empty() || whole == name);
  Check(LogTypeOfKey(LogKeyOfType(type)) == type);
  return 0;
}
