// Input: byte 0 the number of replace keys (mod 5), byte 1 the number of separators (mod 5), bytes 2 and 3
// two positions; then NUL-separated fields: the keys, their values, the separators; the rest is the text.
// ReplaceEx and Split must end, and give what the literal algorithms give: an in-place replace that resumes
// after the inserted value, and a split that collects the pending piece byte by byte. The character forms
// run over the same bytes (any bytes, valid GBK or not) and must stay within the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/core/exception/exception.h"
#include "runtime/library/string/str_help.h"

namespace {

using runtime_library::ns_string::CStrHelp;
using runtime_library::ns_string::CStrSTLMb;

void Check(bool condition) {
  if (!condition) std::abort();
}

bool At(const std::string& text, size_t pos, const std::string& what) {
  return what.size() <= text.size() - pos && text.compare(pos, what.size(), what) == 0;
}

// The map's keys in their order (strcmp), empty ones passed over, replaced in place.
std::string ReplaceInPlace(std::string text, const CStrSTLMb::ReplaceMap& map) {
  std::vector<std::pair<std::string, std::string>> keys;
  for (const auto& entry : map) {
    if (!entry.first.Bytes().empty()) keys.emplace_back(entry.first.Bytes(), entry.second.Bytes());
  }
  if (keys.empty() || text.size() < keys.front().first.size()) return text;
  size_t pos = 0;
  while (pos < text.size()) {
    bool replaced = false;
    for (const auto& key : keys) {
      if (At(text, pos, key.first)) {
        text.replace(pos, key.first.size(), key.second);
        pos += key.second.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) ++pos;
  }
  return text;
}

std::vector<std::string> SplitPending(const std::string& text, const std::vector<std::string>& separators) {
  std::vector<std::string> cuts;
  for (const std::string& s : separators) {
    if (!s.empty()) cuts.push_back(s);
  }
  std::vector<std::string> pieces;
  if (!cuts.empty() && text.size() < cuts.front().size()) return pieces;
  std::string pending;
  size_t pos = 0;
  while (pos < text.size()) {
    const std::string* cut = nullptr;
    for (const std::string& candidate : cuts) {
      if (At(text, pos, candidate)) {
        cut = &candidate;
        break;
      }
    }
    if (cut) {
      if (!pending.empty()) pieces.push_back(pending);
      pending.clear();
      pos += cut->size();
    } else {
      pending += text[pos++];
    }
  }
  if (!pending.empty()) pieces.push_back(pending);
  return pieces;
}

// Takes the next NUL-terminated field off the front (the whole rest when there is no NUL).
std::string NextField(const uint8_t** data, size_t* size) {
  const uint8_t* begin = *data;
  size_t length = 0;
  while (length < *size && begin[length] != 0) ++length;
  std::string field(reinterpret_cast<const char*>(begin), length);
  const size_t used = length < *size ? length + 1 : length;
  *data += used;
  *size -= used;
  return field;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > 4096) return 0;
  const size_t key_count = data[0] % 5;
  const size_t separator_count = data[1] % 5;
  const unsigned pos = data[2];
  const unsigned count = data[3] % 16;
  data += 4;
  size -= 4;
  std::vector<std::string> keys, values, separators;
  for (size_t i = 0; i < key_count; ++i) keys.push_back(NextField(&data, &size));
  for (size_t i = 0; i < key_count; ++i) values.push_back(NextField(&data, &size));
  for (size_t i = 0; i < separator_count; ++i) separators.push_back(NextField(&data, &size));
  const std::string text(reinterpret_cast<const char*>(data), size);

  CStrSTLMb::ReplaceMap map;
  for (size_t i = 0; i < key_count; ++i) map.emplace(CStrSTLMb(keys[i]), CStrSTLMb(values[i]));
  CStrHelp replaced(text);
  bool threw = false;
  try {
    replaced.ReplaceEx(map);
  } catch (const runtime_core::ns_exception::ExceptionError&) {
    threw = true;
  }
  Check(threw == (map.empty() || text.empty()));
  if (!threw) Check(replaced.Bytes() == ReplaceInPlace(text, map));

  CStrSTLMb::StrList list;
  for (const std::string& s : separators) list.emplace_back(s);
  threw = false;
  std::vector<std::string> pieces;
  try {
    for (const CStrSTLMb& piece : CStrHelp(text).Split(list)) pieces.push_back(piece.Bytes());
  } catch (const runtime_core::ns_exception::ExceptionError&) {
    threw = true;
  }
  Check(threw == (list.empty() || text.empty()));
  if (!threw) Check(pieces == SplitPending(text, separators));

  // The character forms over whatever bytes came: results stay inside the text.
  const CStrHelp chars(text);
  const int length = chars.Length();
  Check(length >= 0 && length <= chars.Size());
  const CStrHelp what(separators.empty() ? std::string() : separators.front());
  const int found = chars.Find(what, pos, count);
  Check(found >= -1);
  const int last = chars.FindLastOf(what, pos, count);
  Check(last >= -1);
  Check(chars.Mid(pos, count).Length() <= static_cast<int>(count));
  CStrHelp edited(text);
  edited.Replace(what, pos, count);
  edited.Insert(what, pos);
  return 0;
}
