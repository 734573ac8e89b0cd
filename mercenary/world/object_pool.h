// CMerObjectPool: the store of the actors and ground items the server has reported, with id buckets for
// lookup by id, cell buckets for lookup by map cell, and ordered maps by id. Every object lies in its id
// bucket and its map; an object with a cell also lies in one cell bucket. The buckets are fixed arrays
// inside the pool and never reallocated.
// Threads: the host's thread only. Ownership: the pool owns every object; pointers it hands out stay valid
// until the object is removed or the pool is cleared.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mercenary/world/mer_actor.h"

class CMerObjectPool;

// An actor of the pool: the actor record plus its links in its id bucket and its cell bucket.
class CMerActorNode : public CMerActor {
 public:
  CMerActorNode() = default;
  CMerActorNode(const CMerActorNode&) = delete;  // the links belong to the pool
  CMerActorNode& operator=(const CMerActorNode&) = delete;

  // The next actor of the same cell bucket (which may stand on a cell 30 apart), or none.
  CMerActorNode* NextInCell() const { return cell_next_; }

 private:
  friend class CMerObjectPool;
  CMerActorNode* id_next_ = nullptr;
  CMerActorNode* id_prev_ = nullptr;
  CMerActorNode* cell_next_ = nullptr;
  CMerActorNode* cell_prev_ = nullptr;
  int32_t cell_bucket_ = -1;  // -1 while the actor has no cell
};

// An item lying on the ground.
class CMerGroundItem {
 public:
  CMerGroundItem() = default;
  CMerGroundItem(const CMerGroundItem&) = delete;  // the links belong to the pool
  CMerGroundItem& operator=(const CMerGroundItem&) = delete;

  CMerGroundItem* NextInCell() const { return cell_next_; }

  int32_t m_nMakeIndex = 0;
  int32_t m_nLooks = 0;
  int32_t m_nX = 0;
  int32_t m_nY = 0;
  std::string m_strName;
  int32_t m_nPriority = 0;  // pick-up priority, set by the AI: 0 not wanted, 1 gold, 2 first, 3 wanted

 private:
  friend class CMerObjectPool;
  CMerGroundItem* id_next_ = nullptr;
  CMerGroundItem* id_prev_ = nullptr;
  CMerGroundItem* cell_next_ = nullptr;
  CMerGroundItem* cell_prev_ = nullptr;
  int32_t cell_bucket_ = -1;
};

// Values MarkActors writes into the search grid of the path search.
enum EMerGridMark : uint8_t {
  kMerMarkHostile = 2,   // a monster or special race
  kMerMarkPlayer = 3,
  kMerMarkOther = 4,     // an NPC
  kMerMarkHarmless = 6,  // a monster that does not count as hostile
};

class CMerObjectPool {
 public:
  static constexpr int32_t kIdBuckets = 1000;
  static constexpr int32_t kCellSpan = 30;  // cell buckets repeat every 30 cells on each axis
  static constexpr int32_t kCellBuckets = kCellSpan * kCellSpan;

  using ActorMap = std::map<uint32_t, std::unique_ptr<CMerActorNode>>;
  using GroundItemMap = std::map<int32_t, std::unique_ptr<CMerGroundItem>>;

  CMerObjectPool() = default;
  CMerObjectPool(const CMerObjectPool&) = delete;
  CMerObjectPool& operator=(const CMerObjectPool&) = delete;

  // The actor with that id, or a new one (every field cleared, the id set) at the front of its id bucket
  // and in the actor map, without a cell. Id 0 is the empty record: none.
  CMerActorNode* GetOrCreateActor(uint32_t id);
  // The actor (created when missing) leaves its cell list and goes to the front of the list of (x, y).
  // Its x and y fields are not written. None for a negative x or y or for id 0.
  CMerActorNode* MoveActor(int32_t x, int32_t y, uint32_t id);
  // Unlinks the actor from both its lists, erases it from the map and frees it; an unknown id does nothing.
  void RemoveActor(uint32_t id);

  // An item with that make-index is returned unchanged (it is not moved). Otherwise a new item (make-index
  // and cell set, the rest cleared) goes to the front of its id bucket, into the map and to the front of
  // the list of (x, y); none for a negative x or y or for make-index 0.
  CMerGroundItem* AddGroundItem(int32_t x, int32_t y, int32_t make_index);
  void RemoveGroundItem(int32_t make_index);

  // A walk of one id bucket; id 0 gives none.
  CMerActorNode* FindActor(uint32_t id) const;
  CMerGroundItem* FindGroundItem(int32_t make_index) const;
  // The first actor, in id-bucket order 0-999 and list order, whose x and y fields equal the cell.
  CMerActorNode* FindActorAt(int32_t x, int32_t y) const;
  // The first actor and the first ground item of the cell bucket of (x, y) (the one placed there last);
  // none for a negative x or y. The bucket also holds objects of cells 30 apart: follow NextInCell().
  CMerActorNode* GetCellActors(int32_t x, int32_t y) const;
  CMerGroundItem* GetCellItems(int32_t x, int32_t y) const;
  // The actor standing on exactly (x, y): the first of its cell bucket (the one placed there last) whose x
  // and y fields equal the cell; none for a negative x or y. The bucket's head may stand 30 cells away, so
  // every test of what occupies a cell asks this. NextOnCell gives the next one standing on the same cell.
  CMerActorNode* ActorOnCell(int32_t x, int32_t y) const;
  static CMerActorNode* NextOnCell(const CMerActorNode* actor);

  // Frees every actor and ground item, with or without a cell, and empties every bucket and both maps.
  void Clear();

  // Every live actor whose x and y lie inside the width x height grid (row length width) writes one byte
  // at grid[y * width + x]: a monster or special race kMerMarkHostile, or kMerMarkHarmless when `harmless`
  // says so; a player kMerMarkPlayer; any other actor kMerMarkOther. Nothing is written outside the grid.
  // `written`, when given, receives the index of every byte written.
  void MarkActors(uint8_t* grid, int32_t width, int32_t height, const std::function<bool(const CMerActor&)>& harmless,
                  std::vector<uint32_t>* written = nullptr) const;

  // Every actor and ground item, ascending by id and make-index.
  const ActorMap& Actors() const { return actors_; }
  const GroundItemMap& GroundItems() const { return items_; }

  static int32_t CellBucketOf(int32_t x, int32_t y) { return (x % kCellSpan) * kCellSpan + y % kCellSpan; }

 private:
  struct CellBucket {
    CMerGroundItem* items = nullptr;
    CMerActorNode* actors = nullptr;
  };

  static int32_t IdBucketOf(uint32_t id) { return static_cast<int32_t>(id % kIdBuckets); }
  static int32_t IdBucketOf(int32_t make_index) { return IdBucketOf(static_cast<uint32_t>(make_index)); }

  CMerActorNode* actor_ids_[kIdBuckets] = {};
  CMerGroundItem* item_ids_[kIdBuckets] = {};
  CellBucket cells_[kCellBuckets] = {};
  ActorMap actors_;
  GroundItemMap items_;
};
