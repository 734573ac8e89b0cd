// Body texts, tokens, numbers and map-name comparison of the server messages.
#include "mercenary/control/message_text.h"

#include <cstring>

namespace {

// The range of GBK lead bytes. A trail byte can fall in it too, so the test means something only
// when a text is walked from its start.
bool IsLeadByte(uint8_t byte) { return byte >= 0x81 && byte <= 0xFE; }

uint8_t FoldAscii(uint8_t byte) { return byte >= 'A' && byte <= 'Z' ? static_cast<uint8_t>(byte + ('a' - 'A')) : byte; }

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

std::string_view MerTextAt(const uint8_t* data, size_t length) {
  if (!data || length == 0) return {};
  // The search stops at `length`, so a text without a NUL is not read past its end. The result
  // points into `data` and is valid only as long as those bytes are.
  const void* nul = std::memchr(data, 0, length);
  if (nul) length = static_cast<size_t>(static_cast<const uint8_t*>(nul) - data);
  return std::string_view(reinterpret_cast<const char*>(data), length);
}

bool GetToken(std::string_view* text, std::string_view delimiters, std::string_view* token) {
  if (text->empty()) {
    *token = std::string_view();
    return false;
  }
  const size_t end = text->find_first_of(delimiters);
  if (end == std::string_view::npos) {
    *token = *text;
    *text = std::string_view();
  } else {
    *token = text->substr(0, end);
    // The extra 1 drops the delimiter. If it was the last byte, the text is now empty and the next
    // call returns false.
    text->remove_prefix(end + 1);
  }
  return true;
}

int32_t MerReadDecimal(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  // Takes one sign at most, so "+-5" stops at the minus and gives 0.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  uint32_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10u + static_cast<uint32_t>(text[i] - '0');
  }
  if (negative) value = 0u - value;
  int32_t result;
  std::memcpy(&result, &value, sizeof(result));
  return result;
}

bool MerSameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const uint8_t x = static_cast<uint8_t>(a[i]);
    const uint8_t y = static_cast<uint8_t>(b[i]);
    // A lead byte at the very end has no partner and falls through to the single-byte comparison,
    // which keeps `a[i + 1]` inside the text.
    if (IsLeadByte(x) && i + 1 < a.size()) {
      // A double-byte character: both bytes as they are.
      if (x != y || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    if (FoldAscii(x) != FoldAscii(y)) return false;
  }
  return true;
}
