// The first byte chooses the mode. Mode 0: the rest is an actor's name text (SetName), with its length.
// Otherwise the rest is a program of object-pool operations on few ids and cells, so buckets collide; after
// every operation the id buckets, cell buckets and maps must agree, and MarkActors must stay inside an
// exactly sized grid.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/mercenary/world/pool_consistency.h"
#include "mercenary/world/mer_actor.h"
#include "mercenary/world/object_pool.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

class Program {
 public:
  Program(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool More() const { return at_ < size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  int32_t Coord() { return static_cast<int32_t>(Byte()) - 8; }  // -8..247: negatives and buckets 30 apart
  uint32_t Id() { return static_cast<uint32_t>(Byte() % 8) * 1000u + Byte() % 4; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};


}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (data[0] == 0) {
    CMerActor actor;
    actor.SetName(reinterpret_cast<const char*>(data + 1), size - 1);
    Check(actor.m_strName.size() <= CMerActor::kMaxNameText);
    Check(actor.m_NameLines.empty() == actor.m_strName.empty());
    for (const auto& line : actor.m_NameLines) Check(!line.empty());
    return 0;
  }

  CMerObjectPool pool;
  Program program(data + 1, size - 1);
  while (program.More()) {
    switch (program.Byte() % 8) {
      case 0:
        pool.GetOrCreateActor(program.Id());
        break;
      case 1: {
        const int32_t x = program.Coord(), y = program.Coord();
        if (CMerActorNode* actor = pool.MoveActor(x, y, program.Id())) {
          actor->m_nX = x;
          actor->m_nY = y;
          actor->m_dwAppearance = program.Byte();
        }
        break;
      }
      case 2:
        pool.RemoveActor(program.Id());
        break;
      case 3: {
        const int32_t x = program.Coord(), y = program.Coord();
        pool.AddGroundItem(x, y, static_cast<int32_t>(program.Id()) - 2000);
        break;
      }
      case 4:
        pool.RemoveGroundItem(static_cast<int32_t>(program.Id()) - 2000);
        break;
      case 5:
        pool.Clear();
        break;
      case 6: {
        const int32_t width = program.Byte() % 40, height = program.Byte() % 40;
        std::vector<uint8_t> grid(static_cast<size_t>(width * height));
        pool.MarkActors(grid.data(), width, height, [](const CMerActor& a) { return (a.m_dwId & 1) != 0; });
        break;
      }
      default:
        pool.FindActorAt(program.Coord(), program.Coord());
        break;
    }
    pool_consistency::CheckPool(pool, /*actors_have_cells=*/false);
  }
  return 0;
}
