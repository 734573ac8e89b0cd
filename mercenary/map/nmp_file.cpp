// Map-file header and cell records.
#include "mercenary/map/nmp_file.h"

#include <cstddef>

#include "mercenary/map/record_fields.h"

namespace {

// Turns a map's header and variable-length cell records into plain fields and one byte per cell.
// ReadNmpHeader yields the version and size that ReadNmpCells takes; neither moves the reader to
// data_offset, so that step falls to the caller in between. ReadCell picks the record layout by
// version, and the reader's position carries over from one record to the next.
constexpr size_t kHeaderSize = 20;
constexpr size_t kVersion1RecordSize = 12;
constexpr size_t kVersion1FlagsAt = 8;

// Versions 2 and 3 carry 2 bytes for 0x02, 2 for 0x04 and 4 (not 6) for 0x08.
size_t Version2Extra(uint8_t flags) {
  size_t n = 0;
  if (flags & 0x02) n += 2;
  if (flags & 0x04) n += 2;
  if (flags & 0x08) n += 4;
  return n;
}

// Reads one record; false when it is not there whole.
bool ReadCell(MapFileReader* reader, int32_t version, uint8_t* cell) {
  switch (version) {
    case 1: {
      // Version 1 marks blocked ground with 0x02 instead of 0x01, so the bit is translated, not
      // copied.
      const uint8_t* record = reader->Take(kVersion1RecordSize);
      if (!record) return false;
      *cell = (record[kVersion1FlagsAt] & 0x02) ? 0x01 : 0x00;
      return true;
    }
    case 2:
    case 3: {
      const uint8_t* head = reader->Take(1);
      if (!head) return false;
      const uint8_t flags = head[0];
      size_t extra = Version2Extra(flags);
      if (version == 3 && (flags & 0x10)) extra += 1;
      // Skipping comes before the write to the cell, so a record cut short leaves the caller's
      // fill byte in place.
      if (!reader->Skip(extra)) return false;
      *cell = flags & 0x01;
      return true;
    }
    case 5: {
      const uint8_t* head = reader->Take(1);
      if (!head) return false;
      const uint8_t flags = head[0];
      if (!reader->Skip(OptionalFieldBytes(flags))) return false;
      *cell = flags & 0x81;
      return true;
    }
    case 6: {
      const uint8_t* head = reader->Take(3);
      if (!head) return false;
      const uint8_t flags = head[0];
      const uint16_t second = LoadU16(head + 1);
      // Flags 0x0A with second 0x0001 give 2 + 6 + 2 = 10 bytes, beyond the 3 already taken.
      const size_t extra = OptionalFieldBytes(flags) + ((second & 0x01) ? 2 : 0);
      if (!reader->Skip(extra)) return false;
      *cell = flags & 0x81;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

bool ReadNmpHeader(MapFileReader* reader, NmpHeader* header) {
  const uint8_t* bytes = reader->Take(kHeaderSize);
  if (!bytes) return false;
  header->data_offset = LoadI32(bytes);
  header->version = LoadI32(bytes + 4);
  header->width = LoadI32(bytes + 8);
  header->height = LoadI32(bytes + 12);
  // bytes 16-19: two 16-bit fields the plug-in does not use
  return true;
}

bool NmpVersionIsKnown(int32_t version) {
  return version == 1 || version == 2 || version == 3 || version == 5 || version == 6;
}

int32_t ReadNmpCells(MapFileReader* reader, int32_t version, int32_t width, int32_t height, uint8_t* grid) {
  if (!NmpVersionIsKnown(version) || width <= 0 || height <= 0) return 0;
  // Sides within NmpSizeIsValid's limits give at most 1,440,000 cells, which fits int32_t.
  const int32_t cells = width * height;
  int32_t done = 0;
  while (done < cells && ReadCell(reader, version, &grid[done])) ++done;
  return done;
}
