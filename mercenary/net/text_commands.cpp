// The text-command table and the reading of the two numbers of "+FL" and "+G".
#include "mercenary/net/text_commands.h"

#include <cstring>

namespace {

struct Command {
  const char* key;
  uint16_t id;
};

const Command kCommands[] = {
    {"PWR", 65532}, {"LNG", 65531}, {"ULNG", 65530}, {"WID", 65529}, {"UWID", 65528}, {"CIR", 65518},
    {"PD", 65510},  {"FIR", 65527}, {"UFIR", 65526}, {"DIG", 65525}, {"VIS", 65522},  {"SHAD", 65520},
    {"UCIR", 65517}, {"UPD", 65509}, {"THU", 65516}, {"UTHU", 65515}, {"DES", 65514}, {"UDES", 65513},
    {"PJ", 65512},  {"UPJ", 65511}, {"FS", 65488},
};

constexpr uint16_t kRefused = 65534;   // "+FL"
constexpr uint16_t kAccepted = 65535;  // "+G"

bool StartsWith(const char* text, size_t size, const char* prefix) {
  const size_t length = std::strlen(prefix);
  return size >= length && std::memcmp(text, prefix, length) == 0;
}

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Reads a decimal number as "%d" would: blanks, a sign, digits (wrapping like a 32-bit value). False,
// with `*at` unmoved, when no digit follows.
bool ReadNumber(const char* text, size_t size, size_t* at, int32_t* value) {
  size_t i = *at;
  while (i < size && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < size && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i >= size || text[i] < '0' || text[i] > '9') return false;
  uint32_t number = 0;
  for (; i < size && text[i] >= '0' && text[i] <= '9'; ++i) {
    number = number * 10u + static_cast<uint32_t>(text[i] - '0');
  }
  if (negative) number = 0u - number;
  std::memcpy(value, &number, sizeof(number));
  *at = i;
  return true;
}

// "%d/%d" from position `from`: each number only as far as the text and the pattern match.
void ReadTwoNumbers(const char* text, size_t size, size_t from, int32_t* first, int32_t* second) {
  size_t at = from;
  if (from > size || !ReadNumber(text, size, &at, first)) return;
  if (at >= size || text[at] != '/') return;
  ++at;
  ReadNumber(text, size, &at, second);
}

}  // namespace

uint16_t MerTextCommandId(const char* key, size_t size) {
  for (const Command& command : kCommands) {
    if (std::strlen(command.key) == size && std::memcmp(command.key, key, size) == 0) return command.id;
  }
  return 0;
}

bool MerTextCommand(const char* text, size_t size, MerMsgHeader* out) {
  *out = MerMsgHeader();
  if (size == 0 || text[0] != '+') return false;
  int32_t first = 0;
  int32_t second = 0;
  if (StartsWith(text, size, "+FL")) {
    out->wMsg = kRefused;
    ReadTwoNumbers(text, size, 4, &first, &second);
  } else if (StartsWith(text, size, "+G")) {
    out->wMsg = kAccepted;
    ReadTwoNumbers(text, size, 3, &first, &second);
  } else {
    out->wMsg = MerTextCommandId(text + 1, size - 1);
    return out->wMsg != 0;
  }
  out->wArg1 = static_cast<uint16_t>(static_cast<uint32_t>(first));
  out->wArg2 = static_cast<uint16_t>(static_cast<uint32_t>(second));
  return true;
}
