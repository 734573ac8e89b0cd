// Fuzzes the DynObj.dat reader from memory and from a file through a small buffer; both must give the same
// table.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "mercenary/map/dyn_obj_file.h"
#include "mercenary/map/map_file_reader.h"

namespace {

bool SameTables(const DynObjTable& a, const DynObjTable& b) {
  if (a.size() != b.size()) return false;
  for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
    if (i->first != j->first || i->second.size() != j->second.size()) return false;
    for (size_t k = 0; k < i->second.size(); ++k) {
      const DynObjCell& x = i->second[k];
      const DynObjCell& y = j->second[k];
      if (x.dx != y.dx || x.dy != y.dy || x.flags != y.flags) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DynObjTable from_memory;
  MapFileReader memory(data, size);
  ReadDynObjTable(&memory, &from_memory);
  size_t cells = 0;
  for (const auto& entry : from_memory) cells += entry.second.size();
  if (cells * 6 > size) std::abort();  // every cell came from six bytes of the input

  std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!file) return 0;
  DynObjTable from_file;
  MapFileReader buffered(file, 32);
  ReadDynObjTable(&buffered, &from_file);
  std::fclose(file);
  if (!SameTables(from_memory, from_file)) std::abort();
  return 0;
}
