// GoodArray: a fixed array of items (the companion's bag of 40, its equipment of 14), sized once.
// Index ranges of the searches: a `from` outside the array becomes 0 and a `to` outside it becomes the last
// index (so -1 means "to the end"); `to` below `from` finds nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mercenary/records/mer_item.h"
#include "mercenary/records/record_array.h"

inline constexpr char kGoodArrayName[] = "GoodArray";

class GoodArray : public MerRecordArray<CMerItem, kGoodArrayName> {
 public:
  GoodArray() = default;
  explicit GoodArray(int32_t count) { Resize(count); }

  // The first record in from..to with that make-index.
  int32_t FindIndexByMakeIndex(int32_t make_index, int32_t from = -1, int32_t to = -1) const;
  CMerItem* FindByMakeIndex(int32_t make_index, int32_t from = -1, int32_t to = -1);
  // The first non-empty record in from..to whose name equals `name` exactly; -1 for a null name.
  int32_t FindIndexByName(const char* name, int32_t from = -1, int32_t to = -1) const;
  // The same, searching from `to` down to `from`.
  int32_t FindLastIndexByName(const char* name, int32_t to = -1, int32_t from = -1) const;
  int32_t FindFirstEmpty() const { return FindIndexByMakeIndex(0); }

  // Reads a wire record into the first empty record and sets its bag index to its position. None when
  // every record is in use or the wire record is invalid (the record then stays empty).
  CMerItem* AddFromWire(const uint8_t* record, size_t length);
  // Copies a non-empty item into `index` when that record exists and is empty, else into the first empty
  // record; false for an empty item or when no record is empty.
  bool Put(const CMerItem& item, int32_t index);
  void ClearAll();

 private:
  // Clamps from/to as described above; false when the range is empty.
  bool Range(int32_t* from, int32_t* to) const;
};
