// The object pool's bookkeeping for the fuzz targets: every actor and ground item of the maps is found by
// its id, every object of a cell bucket lies in its map once, and every ground item has a cell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "mercenary/world/object_pool.h"

namespace pool_consistency {

inline void Check(bool condition) {
  if (!condition) std::abort();
}

// Aborts when the pool disagrees with itself; with `actors_have_cells` every actor must lie in a cell
// bucket too (true of the actors the message handlers create).
inline void CheckPool(const CMerObjectPool& pool, bool actors_have_cells) {
  for (const auto& entry : pool.Actors()) Check(pool.FindActor(entry.first) == entry.second.get());
  for (const auto& entry : pool.GroundItems()) Check(pool.FindGroundItem(entry.first) == entry.second.get());
  size_t actors_in_cells = 0, items_in_cells = 0;
  for (int32_t x = 0; x < CMerObjectPool::kCellSpan; ++x) {
    for (int32_t y = 0; y < CMerObjectPool::kCellSpan; ++y) {
      for (const CMerActorNode* a = pool.GetCellActors(x, y); a; a = a->NextInCell()) {
        Check(pool.FindActor(a->m_dwId) == a);
        Check(++actors_in_cells <= pool.Actors().size());
      }
      for (const CMerGroundItem* i = pool.GetCellItems(x, y); i; i = i->NextInCell()) {
        Check(pool.FindGroundItem(i->m_nMakeIndex) == i);
        Check(++items_in_cells <= pool.GroundItems().size());
      }
    }
  }
  Check(items_in_cells == pool.GroundItems().size());
  if (actors_have_cells) Check(actors_in_cells == pool.Actors().size());
}

}  // namespace pool_consistency
