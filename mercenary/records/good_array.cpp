// The item array's lookups and placement.
#include "mercenary/records/good_array.h"

// Adjusts both ends in place, each on its own, before comparing them, so the searches loop only
// over valid indexes. With 10 records, 3..99 becomes 3..9, while 6..4 stays as it is and counts as
// empty. With no records the ends become 0 and -1, so callers return before reading a record.
bool GoodArray::Range(int32_t* from, int32_t* to) const {
  if (*from < 0 || *from >= GetCount()) *from = 0;
  if (*to < 0 || *to >= GetCount()) *to = GetCount() - 1;
  return *to >= *from;
}

int32_t GoodArray::FindIndexByMakeIndex(int32_t make_index, int32_t from, int32_t to) const {
  if (!Range(&from, &to)) return -1;
  for (int32_t i = from; i <= to; ++i) {
    if (At(i).m_nMakeIndex == make_index) return i;
  }
  return -1;
}

CMerItem* GoodArray::FindByMakeIndex(int32_t make_index, int32_t from, int32_t to) {
  const int32_t index = FindIndexByMakeIndex(make_index, from, to);
  return index < 0 ? nullptr : &At(index);
}

int32_t GoodArray::FindIndexByName(const char* name, int32_t from, int32_t to) const {
  if (!name || !Range(&from, &to)) return -1;
  for (int32_t i = from; i <= to; ++i) {
    // The empty check comes first because a record with no item in it can still hold a name.
    if (!At(i).IsEmpty() && At(i).m_strName == name) return i;
  }
  return -1;
}

int32_t GoodArray::FindLastIndexByName(const char* name, int32_t to, int32_t from) const {
  if (!name || !Range(&from, &to)) return -1;
  for (int32_t i = to; i >= from; --i) {
    if (!At(i).IsEmpty() && At(i).m_strName == name) return i;
  }
  return -1;
}

CMerItem* GoodArray::AddFromWire(const uint8_t* record, size_t length) {
  const int32_t index = FindFirstEmpty();
  if (index < 0) return nullptr;
  CMerItem& item = At(index);
  if (!item.ReadFromWire(record, length)) return nullptr;
  // Set only after the read has succeeded, so a refused record never gets a position.
  item.m_nBagIndex = index;
  return &item;
}

bool GoodArray::Put(const CMerItem& item, int32_t index) {
  if (item.IsEmpty()) return false;
  // An unusable index falls back to the first empty record from the start of the array, which is
  // -1 when the array is full.
  if (index < 0 || index >= GetCount() || !At(index).IsEmpty()) index = FindFirstEmpty();
  if (index < 0) return false;
  At(index).CopyFrom(item);
  return true;
}

void GoodArray::ClearAll() {
  for (int32_t i = 0; i < GetCount(); ++i) At(i).Clear();
}
