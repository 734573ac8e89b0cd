// The body of the whole-bag and whole-equipment messages (201, 621): the bytes after the header, or, when
// wArg1 is 1, what those bytes inflate to with zlib's one-shot uncompress into an area of 10,000 bytes.
// Pure; the inflated bytes are owned by the MerListBody and live as long as it does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class MerListBody {
 public:
  static constexpr size_t kInflatedCapacity = 10000;
  static constexpr uint16_t kCompressed = 1;  // wArg1 of a compressed body

  // False when the message is shorter than its header, or its compressed body does not inflate (an error,
  // or more than 10,000 bytes): the message is then ignored whole. A plain body is borrowed from `message`.
  bool Read(const uint8_t* message, size_t length);

  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  std::vector<uint8_t> inflated_;
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
};
