// Fuzzes the map-file reader: the header, the seek to the data offset and every record layout, read once
// from memory and once from a file through a small buffer; both must give the same grid.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "mercenary/map/map_file_reader.h"
#include "mercenary/map/nmp_file.h"

namespace {

// Bounds the grid a fuzz input may ask for, so each run stays quick; the reader itself allows 1200 x 1200.
constexpr int32_t kMaxFuzzCells = 64 * 1024;

std::vector<uint8_t> Decode(MapFileReader* reader, bool* valid) {
  NmpHeader header;
  *valid = ReadNmpHeader(reader, &header) && NmpSizeIsValid(header) &&
           header.width * header.height <= kMaxFuzzCells;
  if (!*valid) return {};
  std::vector<uint8_t> grid(static_cast<size_t>(header.width) * header.height, 0x01);
  if (reader->SeekTo(header.data_offset)) {
    const int32_t done = ReadNmpCells(reader, header.version, header.width, header.height, grid.data());
    if (done < 0 || done > header.width * header.height) std::abort();
  }
  for (uint8_t cell : grid) {
    if (cell & ~0x81) std::abort();  // a grid byte holds only the two blocking bits
  }
  return grid;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MapFileReader memory(data, size);
  bool memory_valid = false;
  const std::vector<uint8_t> from_memory = Decode(&memory, &memory_valid);

  std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!file) return 0;  // fmemopen refuses an empty buffer
  MapFileReader buffered(file, 32);
  bool file_valid = false;
  const std::vector<uint8_t> from_file = Decode(&buffered, &file_valid);
  std::fclose(file);
  if (memory_valid != file_valid || from_memory != from_file) std::abort();
  return 0;
}
