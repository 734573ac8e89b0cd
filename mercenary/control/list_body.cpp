// Plain and compressed list bodies.
#include "mercenary/control/list_body.h"

#include <zlib.h>

#include "mercenary/net/mer_msg_header.h"
#include "mercenary/records/wire_fields.h"

// Finds where a message's list bytes lie and exposes them through data() and size(). Both are
// cleared first, so a failed read leaves nothing of the previous message; a plain message of just
// the header succeeds with size 0.
bool MerListBody::Read(const uint8_t* message, size_t length) {
  data_ = nullptr;
  size_ = 0;
  const WireFields header(message, length);
  if (!header.Has(0, MerMsgHeader::kSize)) return false;
  const uint8_t* body = message + MerMsgHeader::kSize;
  const size_t body_size = length - MerMsgHeader::kSize;
  if (header.U16(6) != kCompressed) {
    data_ = body;
    size_ = body_size;
    return true;
  }
  // Overwrites the bytes an earlier compressed read handed out through data().
  inflated_.assign(kInflatedCapacity, 0);
  // In and out: uncompress reads the room available here and writes back the length produced.
  uLongf inflated = static_cast<uLongf>(kInflatedCapacity);
  if (uncompress(inflated_.data(), &inflated, body, static_cast<uLong>(body_size)) != Z_OK) return false;
  data_ = inflated_.data();
  size_ = static_cast<size_t>(inflated);
  return true;
}
