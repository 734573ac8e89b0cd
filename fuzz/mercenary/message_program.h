// Fuzz targets only: an input read as a program of messages, each [id choice][flags][length, 2 bytes][bytes].
// The id choice picks one of the target's ids and is written into bytes 4-5 of the message (when it has
// them); the bytes run to the given length or the input's end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzz_support {

class MessageProgram {
 public:
  MessageProgram(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool Done() const { return at_ >= size_; }
  // The next input byte, 0 past the end.
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  // The next message into `message` with its id from `ids`; its flags byte.
  template <size_t N>
  uint8_t Next(const uint16_t (&ids)[N], std::vector<uint8_t>* message) {
    const uint16_t id = ids[Byte() % N];
    const uint8_t flags = Byte();
    const size_t length = Byte() | static_cast<size_t>(Byte()) << 8;
    const size_t take = length < size_ - at_ ? length : size_ - at_;
    message->assign(data_ + at_, data_ + at_ + take);
    at_ += take;
    if (message->size() >= 6) {
      (*message)[4] = static_cast<uint8_t>(id);
      (*message)[5] = static_cast<uint8_t>(id >> 8);
    }
    return flags;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

}  // namespace fuzz_support
