// The optional fields that follow the flags of a map cell record (versions 5 and 6) and of a DynObj.dat
// cell record: both files announce the same fields with the same flag bits.
#pragma once

#include <cstddef>
#include <cstdint>

// Bytes to skip after the flags: 2 for 0x02, 2 for 0x04, 4 and 2 for 0x08, 1 for 0x10, 4 for 0x20.
inline size_t OptionalFieldBytes(uint32_t flags) {
  size_t n = 0;
  if (flags & 0x02) n += 2;
  if (flags & 0x04) n += 2;
  if (flags & 0x08) n += 4 + 2;
  if (flags & 0x10) n += 1;
  if (flags & 0x20) n += 4;
  return n;
}
