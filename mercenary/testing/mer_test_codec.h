// The tests' own six-bit codec and framing helpers, written apart from the plug-in's codec (bit fields
// spelled out one by one), so the tests and the fake game server read and write the wire independently.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mercenary/net/mer_config.h"

namespace mer_testing {

inline uint32_t Bits(uint32_t value, int high, int low) { return (value >> low) & ((1u << (high - low + 1)) - 1u); }

inline std::string TestEncode6(const std::string& bytes) {
  std::string text;
  size_t i = 0;
  auto b = [&](size_t k) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[k]) ^ mer_config::kCodecXor); };
  auto put = [&](uint32_t six) { text.push_back(static_cast<char>(six + 59)); };
  for (; i + 3 <= bytes.size(); i += 3) {
    put(Bits(b(i), 7, 4) << 2 | Bits(b(i), 1, 0));
    put(Bits(b(i + 1), 7, 4) << 2 | Bits(b(i + 1), 1, 0));
    put(Bits(b(i + 2), 5, 0));
    put(Bits(b(i), 3, 2) << 2 | Bits(b(i + 1), 3, 2) | Bits(b(i + 2), 7, 6) << 4);
  }
  if (bytes.size() - i == 1) {
    put(Bits(b(i), 7, 4) << 2 | Bits(b(i), 1, 0));
    put(Bits(b(i), 3, 2));
  } else if (bytes.size() - i == 2) {
    put(Bits(b(i), 7, 4) << 2 | Bits(b(i), 1, 0));
    put(Bits(b(i + 1), 7, 4) << 2 | Bits(b(i + 1), 1, 0));
    put(Bits(b(i), 3, 2) << 2 | Bits(b(i + 1), 3, 2));
  }
  return text;
}

inline std::string TestDecode6(const std::string& text) {
  std::string bytes;
  auto c = [&](size_t k) { return static_cast<uint32_t>(static_cast<uint8_t>(text[k] - 59)); };
  auto put = [&](uint32_t byte) { bytes.push_back(static_cast<char>((byte & 0xFFu) ^ mer_config::kCodecXor)); };
  size_t i = 0;
  for (; i + 4 <= text.size(); i += 4) {
    put(Bits(c(i), 5, 2) << 4 | Bits(c(i + 3), 3, 2) << 2 | Bits(c(i), 1, 0));
    put(Bits(c(i + 1), 5, 2) << 4 | Bits(c(i + 3), 1, 0) << 2 | Bits(c(i + 1), 1, 0));
    put(c(i + 2) | Bits(c(i + 3), 5, 4) << 6);
  }
  if (text.size() - i == 2) {
    put(Bits(c(i), 5, 2) << 4 | Bits(c(i + 1), 1, 0) << 2 | Bits(c(i), 1, 0));
  } else if (text.size() - i == 3) {
    put(Bits(c(i), 5, 2) << 4 | Bits(c(i + 2), 3, 2) << 2 | Bits(c(i), 1, 0));
    put(Bits(c(i + 1), 5, 2) << 4 | Bits(c(i + 2), 1, 0) << 2 | Bits(c(i + 1), 1, 0));
  }
  return bytes;
}

// A message: the 12-byte little-endian header, then the body.
// Four little-endian bytes, for the fields of a message body.
inline std::string TestU32(uint32_t v) {
  std::string out(4, '\0');
  for (int k = 0; k < 4; ++k) out[k] = static_cast<char>(v >> (8 * k));
  return out;
}

inline std::string TestMessage(int32_t id, uint16_t msg, uint16_t arg1 = 0, uint16_t arg2 = 0, uint16_t arg3 = 0,
                               const std::string& body = std::string()) {
  std::string m(12, '\0');
  const uint32_t u = static_cast<uint32_t>(id);
  for (int k = 0; k < 4; ++k) m[k] = static_cast<char>(u >> (8 * k));
  const uint16_t words[4] = {msg, arg1, arg2, arg3};
  for (int k = 0; k < 4; ++k) {
    m[4 + 2 * k] = static_cast<char>(words[k] & 0xFF);
    m[5 + 2 * k] = static_cast<char>(words[k] >> 8);
  }
  return m + body;
}

inline uint16_t TestMsgId(const std::string& m) {
  return m.size() < 6 ? 0 : static_cast<uint16_t>(static_cast<uint8_t>(m[4]) | static_cast<uint8_t>(m[5]) << 8);
}
inline int32_t TestMsgI32(const std::string& m, size_t at) {
  if (m.size() < at + 4) return 0;
  uint32_t v = 0;
  for (int k = 0; k < 4; ++k) v |= static_cast<uint32_t>(static_cast<uint8_t>(m[at + k])) << (8 * k);
  return static_cast<int32_t>(v);
}
inline uint16_t TestMsgU16(const std::string& m, size_t at) {
  if (m.size() < at + 2) return 0;
  return static_cast<uint16_t>(static_cast<uint8_t>(m[at]) | static_cast<uint8_t>(m[at + 1]) << 8);
}

// A server frame "#" + text + "!" of a message (kind 0), or "$" ... "!" (kind 1).
inline std::string TestFrame(const std::string& message, char marker = '#') {
  return std::string(1, marker) + TestEncode6(message) + "!";
}

// Splits the plug-in's outgoing stream "#<digit><text>!#<digit>..." into its frames' counter digits and
// decoded messages; `rest` keeps an incomplete tail.
struct SentFrame {
  char counter;
  std::string message;
};
inline std::vector<SentFrame> TestSplitSent(std::string* stream) {
  std::vector<SentFrame> frames;
  for (;;) {
    const size_t start = stream->find('#');
    if (start == std::string::npos) {
      stream->clear();
      return frames;
    }
    const size_t end = stream->find('!', start);
    if (end == std::string::npos) {
      stream->erase(0, start);
      return frames;
    }
    const std::string body = stream->substr(start + 1, end - start - 1);
    if (!body.empty()) frames.push_back({body[0], TestDecode6(body.substr(1))});
    stream->erase(0, end + 1);
  }
}

}  // namespace mer_testing
