// Buffered, bounded reading of map and data files.
#include "mercenary/map/map_file_reader.h"

#include <algorithm>

namespace {
// Both modes read from one window, data_ + pos_ up to end_: memory mode starts with the whole
// input in it, file mode slides its buffer along the file.
constexpr size_t kMinBufferSize = 32;
}

MapFileReader::MapFileReader(std::FILE* file, size_t buffer_size)
    : file_(file), buffer_(std::max(buffer_size, kMinBufferSize)) {
  data_ = buffer_.data();
  failed_ = file_ == nullptr;
}

MapFileReader::MapFileReader(const uint8_t* data, size_t size) : data_(data), end_(data ? size : 0) {}

bool MapFileReader::SeekTo(int32_t offset) {
  if (failed_) return false;
  if (offset < 0) {
    failed_ = true;
    return false;
  }
  const size_t target = static_cast<size_t>(offset);
  if (!file_) {
    // Clamping keeps end_ - pos_ from wrapping below zero, which Take would see as plenty of
    // bytes.
    pos_ = std::min(target, end_);
    return true;
  }
  if (std::fseek(file_, offset, SEEK_SET) != 0) {
    failed_ = true;
    return false;
  }
  // Emptying the window makes the next Take read at the new position instead of serving old bytes.
  pos_ = end_ = 0;
  return true;
}

bool MapFileReader::Refill(size_t n) {
  if (!file_ || n > buffer_.size()) return false;
  const size_t left = end_ - pos_;
  // The two ranges can overlap, so this is memmove and not memcpy.
  std::memmove(buffer_.data(), buffer_.data() + pos_, left);
  pos_ = 0;
  end_ = left;
  while (end_ < n) {
    const size_t got = std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_);
    if (got == 0) return false;  // end of file or a read error: either way nothing more comes
    end_ += got;
  }
  return true;
}
