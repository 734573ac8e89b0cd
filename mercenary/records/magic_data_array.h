// MagicDataArray: the companion's fixed array of magics (60 entries), sized once.
#pragma once

#include <cstdint>

#include "mercenary/records/mer_magic.h"
#include "mercenary/records/record_array.h"

inline constexpr char kMagicDataArrayName[] = "MagicDataArray";

class MagicDataArray : public MerRecordArray<CMerMagic, kMagicDataArrayName> {
 public:
  MagicDataArray() = default;
  explicit MagicDataArray(int32_t count) { Resize(count); }

  // The first entry whose id equals the low 16 bits of `magic_id`; -1 or none when there is none.
  int32_t FindIndex(int32_t magic_id) const;
  CMerMagic* Find(int32_t magic_id);
  const CMerMagic* Find(int32_t magic_id) const;

  // Id 0 does nothing. Otherwise the first entry with that id is removed: every later entry moves one
  // place down and the last entry's id becomes 0.
  void Remove(int32_t magic_id);
  // Every entry's id becomes 0 (the other fields stay).
  void ClearIds();
};
