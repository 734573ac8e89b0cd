// MapFileReader: the one bounded reader behind the map-file and DynObj.dat parsers.
// Reads bytes in order from an open file (through a buffer of its own) or from memory, so the parsers run
// the same on the game's files and on a fuzzer's bytes. Nothing is read past what the file or the memory
// holds: a read that would cross the end fails, and every later read fails too, so a record is either read
// whole or not at all.
// Ownership: the file or the memory is borrowed and must outlive the reader; the reader never closes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

class MapFileReader {
 public:
  static constexpr size_t kDefaultBufferSize = 64 * 1024;

  // `buffer_size` (at least 32) exists so tests and fuzzers can make refills happen on small inputs.
  explicit MapFileReader(std::FILE* file, size_t buffer_size = kDefaultBufferSize);
  MapFileReader(const uint8_t* data, size_t size);
  MapFileReader(const MapFileReader&) = delete;
  MapFileReader& operator=(const MapFileReader&) = delete;

  // Moves to an absolute position. A negative offset, or a file that refuses the move, fails every later
  // read; a position past the end is allowed and simply leaves nothing to read.
  bool SeekTo(int32_t offset);

  // The next `n` bytes (n at most 32), valid until the next call; null when fewer remain.
  const uint8_t* Take(size_t n) {
    if (failed_) return nullptr;
    if (end_ - pos_ < n && !Refill(n)) {
      failed_ = true;
      return nullptr;
    }
    const uint8_t* bytes = data_ + pos_;
    pos_ += n;
    return bytes;
  }
  bool Skip(size_t n) { return Take(n) != nullptr; }

  bool ok() const { return !failed_; }

 private:
  // Moves what is left to the front of the buffer and reads until `n` bytes are there or the file ends.
  bool Refill(size_t n);

  std::FILE* file_ = nullptr;
  std::vector<uint8_t> buffer_;  // file mode only
  const uint8_t* data_ = nullptr;
  size_t pos_ = 0;
  size_t end_ = 0;
  bool failed_ = false;
};

// Little-endian loads from bytes that Take() returned.
inline uint16_t LoadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t LoadU32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);  // the project's targets are all little-endian
  return v;
}
inline int32_t LoadI32(const uint8_t* p) { return static_cast<int32_t>(LoadU32(p)); }
