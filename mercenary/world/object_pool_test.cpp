// The object pool: shared id and cell buckets, list order, removal, Clear followed by every walk, and the
// grid marks bounded by the grid's real size.
#include "mercenary/world/object_pool.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Every actor of the cell bucket of (x, y), in list order.
std::vector<uint32_t> CellActorIds(const CMerObjectPool& pool, int32_t x, int32_t y) {
  std::vector<uint32_t> ids;
  for (const CMerActorNode* a = pool.GetCellActors(x, y); a; a = a->NextInCell()) ids.push_back(a->m_dwId);
  return ids;
}

std::vector<int32_t> CellItemIds(const CMerObjectPool& pool, int32_t x, int32_t y) {
  std::vector<int32_t> ids;
  for (const CMerGroundItem* i = pool.GetCellItems(x, y); i; i = i->NextInCell()) ids.push_back(i->m_nMakeIndex);
  return ids;
}

TEST(ObjectPool, IdsAThousandApartShareABucketAndStayApart) {
  CMerObjectPool pool;
  CMerActorNode* a = pool.GetOrCreateActor(7);
  CMerActorNode* b = pool.GetOrCreateActor(1007);
  ASSERT_NE(nullptr, a);
  ASSERT_NE(a, b);
  EXPECT_EQ(a, pool.FindActor(7));
  EXPECT_EQ(b, pool.FindActor(1007));
  EXPECT_EQ(a, pool.GetOrCreateActor(7));  // no second record
  EXPECT_EQ(2u, pool.Actors().size());
  pool.RemoveActor(1007);
  EXPECT_EQ(nullptr, pool.FindActor(1007));
  EXPECT_EQ(a, pool.FindActor(7));
  pool.RemoveActor(1007);  // unknown ids do nothing
  pool.RemoveActor(7);
  EXPECT_EQ(nullptr, pool.FindActor(7));
  EXPECT_TRUE(pool.Actors().empty());

  EXPECT_EQ(nullptr, pool.GetOrCreateActor(0));  // id 0 is the empty record
  EXPECT_EQ(nullptr, pool.MoveActor(1, 1, 0));
  EXPECT_EQ(nullptr, pool.FindActor(0));
  EXPECT_TRUE(pool.Actors().empty());
}

TEST(ObjectPool, NewActorsStartClearedWithTheirId) {
  CMerObjectPool pool;
  CMerActorNode* actor = pool.GetOrCreateActor(0xFFFFFFFFu);
  ASSERT_NE(nullptr, actor);
  EXPECT_EQ(0xFFFFFFFFu, actor->m_dwId);
  EXPECT_EQ(255, actor->m_btCamp);
  EXPECT_EQ(3, actor->m_nRideRunCells);
  EXPECT_EQ(nullptr, actor->NextInCell());
  EXPECT_EQ(actor, pool.FindActor(0xFFFFFFFFu));
}

TEST(ObjectPool, ActorOnCellFindsOnlyActorsStandingOnExactlyThatCell) {
  CMerObjectPool pool;
  const auto place = [&](uint32_t id, int32_t x, int32_t y) {
    CMerActorNode* actor = pool.MoveActor(x, y, id);
    actor->m_nX = x;
    actor->m_nY = y;
    return actor;
  };
  place(1, 10, 10);
  place(2, 40, 10);  // same bucket, placed last: the bucket's head
  place(3, 10, 10);
  place(4, 70, 40);
  EXPECT_EQ((std::vector<uint32_t>{4, 3, 2, 1}), CellActorIds(pool, 10, 10));
  ASSERT_NE(nullptr, pool.ActorOnCell(10, 10));
  EXPECT_EQ(3u, pool.ActorOnCell(10, 10)->m_dwId);
  EXPECT_EQ(1u, CMerObjectPool::NextOnCell(pool.ActorOnCell(10, 10))->m_dwId);
  EXPECT_EQ(nullptr, CMerObjectPool::NextOnCell(pool.FindActor(1)));
  EXPECT_EQ(2u, pool.ActorOnCell(40, 10)->m_dwId);
  EXPECT_EQ(nullptr, pool.ActorOnCell(40, 40)) << "the bucket holds actors, none of them on this cell";
  EXPECT_EQ(nullptr, pool.ActorOnCell(-20, 10));
  EXPECT_EQ(nullptr, CMerObjectPool::NextOnCell(nullptr));
}

TEST(ObjectPool, CellsThirtyApartShareABucketAndTheLastPlacedComesFirst) {
  CMerObjectPool pool;
  EXPECT_EQ(310, CMerObjectPool::CellBucketOf(10, 10));
  EXPECT_EQ(310, CMerObjectPool::CellBucketOf(40, 10));
  CMerActorNode* far = pool.MoveActor(40, 10, 1);
  ASSERT_NE(nullptr, far);
  EXPECT_EQ(far, pool.GetCellActors(10, 10));
  EXPECT_EQ(nullptr, pool.GetCellActors(11, 10));

  pool.MoveActor(10, 10, 2);
  pool.MoveActor(10, 40, 3);
  EXPECT_EQ((std::vector<uint32_t>{3, 2, 1}), CellActorIds(pool, 10, 10));
  pool.MoveActor(40, 40, 1);  // moving inside the bucket puts the actor in front again
  EXPECT_EQ((std::vector<uint32_t>{1, 3, 2}), CellActorIds(pool, 10, 10));
  pool.MoveActor(11, 10, 3);  // leaving unlinks from the middle
  EXPECT_EQ((std::vector<uint32_t>{1, 2}), CellActorIds(pool, 10, 10));
  EXPECT_EQ((std::vector<uint32_t>{3}), CellActorIds(pool, 11, 10));
  pool.RemoveActor(1);  // removing unlinks from the front
  EXPECT_EQ((std::vector<uint32_t>{2}), CellActorIds(pool, 10, 10));

  EXPECT_EQ(nullptr, pool.MoveActor(-1, 5, 9));
  EXPECT_EQ(nullptr, pool.MoveActor(5, -1, 9));
  EXPECT_EQ(nullptr, pool.FindActor(9));  // a rejected move creates nothing
  EXPECT_EQ(nullptr, pool.GetCellActors(-1, 10));
  EXPECT_EQ(nullptr, pool.GetCellItems(10, -30));
}

TEST(ObjectPool, MoveActorLeavesTheCellFieldsToTheCaller) {
  CMerObjectPool pool;
  CMerActorNode* actor = pool.MoveActor(12, 13, 5);
  ASSERT_NE(nullptr, actor);
  EXPECT_EQ(0, actor->m_nX);
  EXPECT_EQ(0, actor->m_nY);
  EXPECT_EQ(nullptr, pool.FindActorAt(12, 13));  // found by its fields, not by its bucket
  EXPECT_EQ(actor, pool.FindActorAt(0, 0));
}

TEST(ObjectPool, FindActorAtWalksTheIdBucketsInOrder) {
  CMerObjectPool pool;
  for (uint32_t id : {2u, 1001u, 1u}) {
    CMerActorNode* actor = pool.MoveActor(4, 4, id);
    actor->m_nX = 4;
    actor->m_nY = 4;
  }
  // Bucket 1 comes before bucket 2, and within bucket 1 the newest (1) is in front of 1001.
  EXPECT_EQ(1u, pool.FindActorAt(4, 4)->m_dwId);
  pool.RemoveActor(1);
  EXPECT_EQ(1001u, pool.FindActorAt(4, 4)->m_dwId);
  EXPECT_EQ(nullptr, pool.FindActorAt(4, 5));
}

TEST(ObjectPool, AddGroundItemReturnsAnExistingItemWhereItLies) {
  CMerObjectPool pool;
  CMerGroundItem* item = pool.AddGroundItem(3, 4, 77);
  ASSERT_NE(nullptr, item);
  EXPECT_EQ(3, item->m_nX);
  EXPECT_EQ(4, item->m_nY);
  EXPECT_EQ(item, pool.AddGroundItem(50, 50, 77));
  EXPECT_EQ(3, item->m_nX);
  EXPECT_EQ((std::vector<int32_t>{77}), CellItemIds(pool, 3, 4));
  EXPECT_TRUE(CellItemIds(pool, 50, 50).empty());
  EXPECT_EQ(item, pool.AddGroundItem(-1, -1, 77));  // an existing item even for a bad cell

  EXPECT_EQ(nullptr, pool.AddGroundItem(-1, 4, 78));
  EXPECT_EQ(nullptr, pool.AddGroundItem(0, 0, 0));
  EXPECT_EQ(nullptr, pool.FindGroundItem(78));

  CMerGroundItem* neighbour = pool.AddGroundItem(33, 34, 1077);  // same id bucket and cell bucket
  EXPECT_EQ((std::vector<int32_t>{1077, 77}), CellItemIds(pool, 3, 4));
  EXPECT_EQ(neighbour, pool.FindGroundItem(1077));
  CMerGroundItem* negative = pool.AddGroundItem(1, 1, -5);  // make-indexes below 0 get a bucket too
  EXPECT_EQ(negative, pool.FindGroundItem(-5));
  pool.RemoveGroundItem(77);
  EXPECT_EQ((std::vector<int32_t>{1077}), CellItemIds(pool, 3, 4));
  EXPECT_EQ(nullptr, pool.FindGroundItem(77));
  EXPECT_EQ(2u, pool.GroundItems().size());
}

TEST(ObjectPool, ClearEmptiesEveryBucketAndMapBeforeAnyWalk) {
  CMerObjectPool pool;
  pool.GetOrCreateActor(4);  // an actor that never got a cell
  for (uint32_t id = 1; id <= 3000; id += 7) {
    CMerActorNode* actor = pool.MoveActor(static_cast<int32_t>(id % 97), static_cast<int32_t>(id % 89), id);
    actor->m_nX = static_cast<int32_t>(id % 97);
  }
  for (int32_t i = 1; i <= 500; ++i) pool.AddGroundItem(i % 61, i % 37, i * 13);
  pool.Clear();

  EXPECT_TRUE(pool.Actors().empty());
  EXPECT_TRUE(pool.GroundItems().empty());
  EXPECT_EQ(nullptr, pool.FindActor(4));
  for (uint32_t id = 1; id <= 3000; id += 7) EXPECT_EQ(nullptr, pool.FindActor(id));
  for (int32_t i = 1; i <= 500; ++i) EXPECT_EQ(nullptr, pool.FindGroundItem(i * 13));
  for (int32_t x = 0; x < CMerObjectPool::kCellSpan; ++x) {
    for (int32_t y = 0; y < CMerObjectPool::kCellSpan; ++y) {
      EXPECT_EQ(nullptr, pool.GetCellActors(x, y));
      EXPECT_EQ(nullptr, pool.GetCellItems(x, y));
    }
  }
  EXPECT_EQ(nullptr, pool.FindActorAt(1, 1));
  uint8_t grid[4] = {};
  pool.MarkActors(grid, 2, 2, nullptr);
  EXPECT_EQ(0, grid[0] | grid[1] | grid[2] | grid[3]);

  // The pool works as new afterwards.
  CMerActorNode* again = pool.MoveActor(1, 1, 8);
  EXPECT_EQ(again, pool.FindActor(8));
  EXPECT_EQ((std::vector<uint32_t>{8}), CellActorIds(pool, 1, 1));
  pool.RemoveActor(4);  // gone for good: nothing happens
  pool.Clear();
  pool.Clear();
}

TEST(ObjectPool, MarkActorsWritesOnlyInsideTheGrid) {
  const int32_t width = 5, height = 4;
  struct Placed {
    uint32_t id;
    uint32_t race;
    int32_t x, y;
    bool dead;
  };
  const Placed placed[] = {
      {1, 10, 1, 1, false},        // monster
      {2, 11, 2, 1, false},        // monster the predicate calls harmless
      {3, 0, 3, 1, false},         // player
      {4, 50, 4, 1, false},        // NPC
      {5, 254, 0, 2, false},       // special race
      {6, 10, 1, 2, true},         // dead: not marked
      {7, 10, 5, 0, false},        // x == width would land on row 1
      {8, 10, 0, 4, false},        // y == height is past the end
      {9, 10, -1, 0, false},       // negative
      {10, 10, 2, 65535, false},   // far below the grid
      {11, 10, 0x7FFFFFFF, 3, false},
  };
  CMerObjectPool pool;
  for (const Placed& p : placed) {
    CMerActorNode* actor = pool.GetOrCreateActor(p.id);
    actor->m_dwAppearance = p.race;
    actor->m_nX = p.x;
    actor->m_nY = p.y;
    actor->m_btDead = p.dead ? 1 : 0;
  }
  std::vector<uint8_t> grid(static_cast<size_t>(width * height), 0);  // exact size: ASan sees any overrun
  pool.MarkActors(grid.data(), width, height, [](const CMerActor& a) { return a.m_dwId == 2; });
  std::vector<uint8_t> expected(grid.size(), 0);
  expected[1 * width + 1] = kMerMarkHostile;
  expected[1 * width + 2] = kMerMarkHarmless;
  expected[1 * width + 3] = kMerMarkPlayer;
  expected[1 * width + 4] = kMerMarkOther;
  expected[2 * width + 0] = kMerMarkHostile;
  EXPECT_EQ(expected, grid);

  pool.MarkActors(nullptr, width, height, nullptr);
  pool.MarkActors(grid.data(), 0, height, nullptr);
  pool.MarkActors(grid.data(), width, -1, nullptr);
}

}  // namespace
