// Little-endian fields at fixed offsets of a record received from the server. Records are never cast to a
// struct (their fields are unaligned); each field is copied out byte by byte, and a field that does not lie
// wholly inside the bytes given is never touched: it reads as 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

class WireFields {
 public:
  // `data` may be null (then nothing is there); the bytes are borrowed and must outlive the view.
  WireFields(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}

  size_t size() const { return size_; }
  // True when the `width` bytes from `offset` all lie inside the record.
  bool Has(size_t offset, size_t width) const { return offset <= size_ && width <= size_ - offset; }

  uint8_t U8(size_t offset) const { return Has(offset, 1) ? data_[offset] : 0; }
  int8_t I8(size_t offset) const { return static_cast<int8_t>(U8(offset)); }
  uint16_t U16(size_t offset) const {
    if (!Has(offset, 2)) return 0;
    return static_cast<uint16_t>(data_[offset] | data_[offset + 1] << 8);
  }
  uint32_t U32(size_t offset) const {
    if (!Has(offset, 4)) return 0;
    uint32_t value = 0;
    for (size_t i = 4; i-- > 0;) value = value << 8 | data_[offset + i];
    return value;
  }
  int32_t I32(size_t offset) const { return static_cast<int32_t>(U32(offset)); }
  // Copies `width` bytes from `offset` into `out`; all zero when they are not all there.
  void Bytes(size_t offset, size_t width, uint8_t* out) const {
    if (Has(offset, width)) {
      if (width) std::memcpy(out, data_ + offset, width);
    } else if (width) {
      std::memset(out, 0, width);
    }
  }
  // The `width` bytes from `offset` as text, ending early at a NUL; empty when they are not all there.
  std::string Text(size_t offset, size_t width) const {
    if (!Has(offset, width) || width == 0) return std::string();
    const uint8_t* start = data_ + offset;
    const void* nul = std::memchr(start, 0, width);
    const size_t length = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - start) : width;
    return std::string(reinterpret_cast<const char*>(start), length);
  }

 private:
  const uint8_t* data_;
  size_t size_;
};
