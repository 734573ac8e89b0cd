// The object pool when an allocation fails: whichever allocation of a new actor or ground item throws, the
// pool stays as it was, and every lookup and walk afterwards sees only live objects (under the sanitizers a
// freed node still linked into a bucket is a use after free).
// This binary replaces the global operator new so that the Nth allocation from a chosen point throws.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <set>
#include <vector>

#include "mercenary/world/object_pool.h"

namespace {

long g_allocations = 0;
long g_fail_at = -1;  // the allocation number that throws; -1: none

// Makes the `n`-th allocation from now on throw std::bad_alloc.
void FailAllocation(long n) { g_fail_at = g_allocations + n; }
void AllocateNormally() { g_fail_at = -1; }

}  // namespace

// The replacement pairs malloc with free; g++ cannot see that they match the new-expressions it inlines.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  if (g_allocations++ == g_fail_at) throw std::bad_alloc();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Every walk of the pool agrees with its maps: the id lookups, the id-bucket order walk, and the cell buckets.
void ExpectConsistent(const CMerObjectPool& pool, const std::vector<uint32_t>& ids, const std::vector<int32_t>& items) {
  std::set<uint32_t> actors_in_map;
  for (const auto& entry : pool.Actors()) actors_in_map.insert(entry.first);
  for (uint32_t id : ids) {
    SCOPED_TRACE(id);
    const CMerActorNode* found = pool.FindActor(id);
    EXPECT_EQ(actors_in_map.count(id) != 0, found != nullptr);
    if (found) {
      EXPECT_EQ(id, found->m_dwId);
    }
  }
  std::set<uint32_t> actors_in_cells;
  for (int32_t x = 0; x < CMerObjectPool::kCellSpan; ++x) {
    for (int32_t y = 0; y < CMerObjectPool::kCellSpan; ++y) {
      for (const CMerActorNode* a = pool.GetCellActors(x, y); a; a = a->NextInCell()) {
        EXPECT_TRUE(actors_in_cells.insert(a->m_dwId).second);
      }
      for (const CMerGroundItem* i = pool.GetCellItems(x, y); i; i = i->NextInCell()) {
        EXPECT_EQ(1u, pool.GroundItems().count(i->m_nMakeIndex));
      }
    }
  }
  for (uint32_t id : actors_in_cells) EXPECT_EQ(1u, actors_in_map.count(id));
  (void)pool.FindActorAt(5, 5);
  for (int32_t make_index : items) {
    SCOPED_TRACE(make_index);
    const CMerGroundItem* found = pool.FindGroundItem(make_index);
    EXPECT_EQ(pool.GroundItems().count(make_index) != 0, found != nullptr);
    if (found) {
      EXPECT_EQ(make_index, found->m_nMakeIndex);
    }
  }
}

TEST(ObjectPoolAllocation, AFailedNewActorLeavesNothingLinked) {
  for (long n = 0; n < 4; ++n) {
    SCOPED_TRACE(n);
    CMerObjectPool pool;
    pool.MoveActor(5, 5, 7);  // shares its id bucket and cell bucket with the new actor
    FailAllocation(n);
    bool threw = false;
    try {
      pool.MoveActor(5, 5, 1007);
    } catch (const std::bad_alloc&) {
      threw = true;
    }
    AllocateNormally();
    EXPECT_EQ(threw, pool.FindActor(1007) == nullptr);
    ExpectConsistent(pool, {7, 1007}, {});
    pool.RemoveActor(7);
    ExpectConsistent(pool, {7, 1007}, {});
    pool.Clear();
  }
}

TEST(ObjectPoolAllocation, AFailedNewGroundItemLeavesNothingLinked) {
  for (long n = 0; n < 4; ++n) {
    SCOPED_TRACE(n);
    CMerObjectPool pool;
    pool.AddGroundItem(5, 5, 44);
    FailAllocation(n);
    bool threw = false;
    try {
      pool.AddGroundItem(5, 5, 1044);
    } catch (const std::bad_alloc&) {
      threw = true;
    }
    AllocateNormally();
    EXPECT_EQ(threw, pool.FindGroundItem(1044) == nullptr);
    ExpectConsistent(pool, {}, {44, 1044});
    pool.RemoveGroundItem(44);
    ExpectConsistent(pool, {}, {44, 1044});
    pool.Clear();
  }
}

}  // namespace
