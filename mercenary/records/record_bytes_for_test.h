// Tests only: wire records written field by field at their offsets, little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

class RecordBytes {
 public:
  explicit RecordBytes(size_t size) : bytes_(size, 0) {}

  RecordBytes& U8(size_t offset, uint8_t v) {
    bytes_.at(offset) = v;
    return *this;
  }
  RecordBytes& U16(size_t offset, uint16_t v) {
    bytes_.at(offset + 1);
    bytes_[offset] = static_cast<uint8_t>(v);
    bytes_[offset + 1] = static_cast<uint8_t>(v >> 8);
    return *this;
  }
  RecordBytes& U32(size_t offset, uint32_t v) {
    bytes_.at(offset + 3);
    for (size_t i = 0; i < 4; ++i) bytes_[offset + i] = static_cast<uint8_t>(v >> (8 * i));
    return *this;
  }
  RecordBytes& Text(size_t offset, const std::string& text) {
    bytes_.at(offset + text.size() - (text.empty() ? 0 : 1));
    if (!text.empty()) std::memcpy(&bytes_[offset], text.data(), text.size());
    return *this;
  }
  RecordBytes& Resize(size_t size) {
    bytes_.resize(size);
    return *this;
  }

  const uint8_t* data() const { return bytes_.data(); }
  size_t size() const { return bytes_.size(); }
  // A heap copy of exactly the first `n` bytes, so the sanitizer sees a read past `n`.
  std::vector<uint8_t> Prefix(size_t n) const { return std::vector<uint8_t>(bytes_.begin(), bytes_.begin() + n); }

 private:
  std::vector<uint8_t> bytes_;
};

// An item wire record (68 bytes; the first 52 are the layout below version 1920) with a name and
// make-index, every other field 0.
inline RecordBytes ItemWire(const std::string& name, int32_t make_index) {
  RecordBytes r(68);
  r.U8(0, static_cast<uint8_t>(name.size())).Text(1, name).U32(44, static_cast<uint32_t>(make_index));
  return r;
}

// A magic wire record (91 bytes) with an id, a name and a level, every other field 0.
inline RecordBytes MagicWire(uint16_t id, const std::string& name, int8_t level = 0) {
  RecordBytes r(91);
  r.U8(1, static_cast<uint8_t>(level)).U16(8, id).U8(10, static_cast<uint8_t>(name.size())).Text(11, name);
  return r;
}

// The text of the range error that `array.GetAt(index)` throws, or "no exception".
template <class Array>
std::string RangeErrorText(const Array& array, int32_t index) {
  try {
    array.GetAt(index);
  } catch (const std::out_of_range& e) {
    return e.what();
  }
  return "no exception";
}
