// DynObj.dat: a 12-byte header, then per object an id, a cell count and the cell records.
#include "mercenary/map/dyn_obj_file.h"

#include <cstddef>

#include "mercenary/map/record_fields.h"

namespace {

constexpr size_t kHeaderSize = 12;
constexpr size_t kCountAt = 4;
constexpr size_t kObjectHeadSize = 4 + 4 + 2;  // id, 4 bytes not used, cell count
constexpr size_t kCellHeadSize = 1 + 1 + 4;    // dx, dy, flags

}  // namespace

void ReadDynObjTable(MapFileReader* reader, DynObjTable* table) {
  const uint8_t* header = reader->Take(kHeaderSize);
  if (!header) return;
  const uint32_t objects = LoadU32(header + kCountAt);
  for (uint32_t i = 0; i < objects; ++i) {
    const uint8_t* head = reader->Take(kObjectHeadSize);
    if (!head) return;
    const int32_t id = LoadI32(head);
    const uint16_t count = LoadU16(head + 8);
    // No reserve from the count: a short file must not make a large table.
    std::vector<DynObjCell> cells;
    bool whole = true;
    for (uint16_t c = 0; c < count; ++c) {
      const uint8_t* cell = reader->Take(kCellHeadSize);
      if (!cell) {
        whole = false;
        break;
      }
      const DynObjCell parsed{static_cast<int8_t>(cell[0]), static_cast<int8_t>(cell[1]), LoadI32(cell + 2)};
      if (!reader->Skip(OptionalFieldBytes(static_cast<uint32_t>(parsed.flags)))) {
        whole = false;
        break;
      }
      cells.push_back(parsed);
    }
    (*table)[id] = std::move(cells);
    if (!whole) return;
  }
}
