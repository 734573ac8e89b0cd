// MerText<N>: the byte string of the records that cross to the host. N bytes inline, read by any compiler as
// char[N]: the text (GBK, at most N - 1 bytes), its NUL, and zeros after it. Nothing of it is allocated, so a
// record that holds it is copied and cleared with plain stores, in the plug-in's memory or in the host's.
// A longer text is cut to fit, never inside a double-byte character; a text ends at its first NUL.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

// How many of the first `length` bytes of `text` fit `capacity` bytes without splitting a GBK character.
inline size_t MerFitGbk(const char* text, size_t length, size_t capacity) {
  if (length <= capacity) return length;
  size_t kept = 0;
  while (kept < capacity) {
    const unsigned char byte = static_cast<unsigned char>(text[kept]);
    const size_t width = byte >= 0x81 && byte <= 0xFE ? 2 : 1;  // a lead byte takes its trail byte along
    if (kept + width > capacity) break;
    kept += width;
  }
  return kept;
}

template <size_t N>
struct MerText {
  static_assert(N >= 2, "room for one byte and the NUL");
  static constexpr size_t kCapacity = N - 1;

  // The text up to its first NUL, cut to kCapacity bytes; every byte after it becomes 0.
  void Assign(std::string_view text) {
    const void* nul = text.empty() ? nullptr : std::memchr(text.data(), 0, text.size());
    const size_t length = nul ? static_cast<size_t>(static_cast<const char*>(nul) - text.data()) : text.size();
    const size_t kept = MerFitGbk(text.data(), length, kCapacity);
    if (kept) std::memcpy(bytes, text.data(), kept);
    std::memset(bytes + kept, 0, N - kept);
  }
  MerText& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }
  void Clear() { std::memset(bytes, 0, N); }

  const char* c_str() const { return bytes; }
  // Bounded by N, so a host's record without its NUL is still read safely.
  size_t size() const {
    const void* nul = std::memchr(bytes, 0, N);
    return nul ? static_cast<size_t>(static_cast<const char*>(nul) - bytes) : N;
  }
  bool empty() const { return bytes[0] == 0; }
  std::string_view view() const { return std::string_view(bytes, size()); }

  char bytes[N];
};

template <size_t N>
bool operator==(const MerText<N>& a, std::string_view b) {
  return a.view() == b;
}
template <size_t N>
bool operator==(std::string_view a, const MerText<N>& b) {
  return a == b.view();
}
template <size_t N>
bool operator!=(const MerText<N>& a, std::string_view b) {
  return !(a == b);
}
template <size_t N>
bool operator!=(std::string_view a, const MerText<N>& b) {
  return !(a == b);
}
