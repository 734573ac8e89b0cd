// A received message seen through the bounded field reader, with the fields most handlers use. Every read
// is checked against the message's true length: a field that does not lie wholly inside it reads as 0.
// Handlers check their minimum length (and whatever else they will read) before they change anything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "mercenary/control/message_text.h"
#include "mercenary/records/wire_fields.h"

struct MerMessageView {
  static constexpr size_t kBody = 12;  // the body follows the 12-byte header

  MerMessageView(const uint8_t* message, int32_t length)
      : bytes(message), size(length > 0 ? static_cast<size_t>(length) : 0), f(message, size) {}

  uint32_t id() const { return f.U32(0); }         // nId: the actor, item or value the message is about
  uint16_t x() const { return f.U16(6); }          // wArg1
  uint16_t y() const { return f.U16(8); }          // wArg2
  uint8_t dir() const { return f.U8(10); }         // low byte of wArg3
  uint32_t appearance() const { return f.U32(12); }  // the first body field

  // The text from `offset` to the message's end, ending early at a NUL.
  std::string_view TextFrom(size_t offset) const {
    return offset < size ? MerTextAt(bytes + offset, size - offset) : std::string_view();
  }
  std::string_view Body() const { return TextFrom(kBody); }
  // The offset of the first NUL at or after `offset`, or `size` when the message holds none there.
  size_t ZeroFrom(size_t offset) const {
    for (size_t i = offset; i < size; ++i) {
      if (bytes[i] == 0) return i;
    }
    return size;
  }

  const uint8_t* bytes;
  size_t size;
  WireFields f;
};
