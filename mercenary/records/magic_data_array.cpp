// The magic array's lookups and removal.
#include "mercenary/records/magic_data_array.h"

// Only the low 16 bits take part in the match, so 0x1000D finds id 13. Id 0 finds the first empty
// entry.
int32_t MagicDataArray::FindIndex(int32_t magic_id) const {
  const uint16_t id = static_cast<uint16_t>(magic_id);
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (At(i).m_wMagicId == id) return i;
  }
  return -1;
}

CMerMagic* MagicDataArray::Find(int32_t magic_id) {
  const int32_t index = FindIndex(magic_id);
  return index < 0 ? nullptr : &At(index);
}

const CMerMagic* MagicDataArray::Find(int32_t magic_id) const {
  const int32_t index = FindIndex(magic_id);
  return index < 0 ? nullptr : &At(index);
}

void MagicDataArray::Remove(int32_t magic_id) {
  if (static_cast<uint16_t>(magic_id) == 0) return;
  const int32_t index = FindIndex(magic_id);
  if (index < 0) return;
  // Going upward copies each entry down before it is overwritten. The last entry has no successor,
  // so it keeps its other fields and loses only its id.
  for (int32_t i = index; i + 1 < GetCount(); ++i) At(i).CopyFrom(At(i + 1));
  At(GetCount() - 1).m_wMagicId = 0;
}

void MagicDataArray::ClearIds() {
  for (int32_t i = 0; i < GetCount(); ++i) At(i).m_wMagicId = 0;
}
