// The object pool's intrusive lists: new objects go to the front of their id and cell lists.
#include "mercenary/world/object_pool.h"

#include <cstddef>
#include <utility>

namespace {

// Links `node` at the front of the list starting at `head`, through the given link members.
template <class Node>
void PushFront(Node*& head, Node* node, Node* Node::*next, Node* Node::*prev) {
  // A null back link is how Unlink recognises the front node, so it must be set here.
  node->*prev = nullptr;
  node->*next = head;
  // The old front needs its back link before `head` is overwritten; an empty list has no node to
  // update.
  if (head) head->*prev = node;
  head = node;
}

// Takes constant time with no search, so `head` must be the list that holds `node`: when the node
// is at the front, that head is rewritten.
template <class Node>
void Unlink(Node*& head, Node* node, Node* Node::*next, Node* Node::*prev) {
  if (node->*prev) {
    (node->*prev)->*next = node->*next;
  } else {
    head = node->*next;
  }
  // Both neighbours are joined before the node's own links are cleared, since the joins read them.
  if (node->*next) (node->*next)->*prev = node->*prev;
  node->*next = nullptr;
  node->*prev = nullptr;
}

}  // namespace

CMerActorNode* CMerObjectPool::GetOrCreateActor(uint32_t id) {
  if (id == 0) return nullptr;
  // Looking up first also guarantees that the emplace below inserts: with a duplicate key it would
  // not, and the raw pointer would not belong to the map.
  if (CMerActorNode* found = FindActor(id)) return found;
  auto node = std::make_unique<CMerActorNode>();
  node->m_dwId = id;
  // Taken before the move, which leaves `node` empty.
  CMerActorNode* actor = node.get();
  // Owned first, linked after: an insert that throws leaves no freed node in a bucket.
  actors_.emplace(id, std::move(node));
  PushFront(actor_ids_[IdBucketOf(id)], actor, &CMerActorNode::id_next_, &CMerActorNode::id_prev_);
  return actor;
}

CMerActorNode* CMerObjectPool::MoveActor(int32_t x, int32_t y, uint32_t id) {
  // Tested before the lookup so that a rejected cell creates no actor, and because % keeps the
  // sign: (-1, 5) would give bucket -25.
  if (x < 0 || y < 0) return nullptr;
  CMerActorNode* actor = GetOrCreateActor(id);
  if (!actor) return nullptr;
  if (actor->cell_bucket_ >= 0) {
    // The stored bucket names the list the actor is really in; its x and y fields may say
    // otherwise, as callers write them separately.
    Unlink(cells_[actor->cell_bucket_].actors, actor, &CMerActorNode::cell_next_, &CMerActorNode::cell_prev_);
  }
  // For example (40, 10) gives 10 * 30 + 10 = 310, the same as (10, 10).
  actor->cell_bucket_ = CellBucketOf(x, y);
  PushFront(cells_[actor->cell_bucket_].actors, actor, &CMerActorNode::cell_next_, &CMerActorNode::cell_prev_);
  return actor;
}

void CMerObjectPool::RemoveActor(uint32_t id) {
  CMerActorNode* actor = FindActor(id);
  if (!actor) return;
  Unlink(actor_ids_[IdBucketOf(id)], actor, &CMerActorNode::id_next_, &CMerActorNode::id_prev_);
  // An actor made by GetOrCreateActor and never moved is in no cell list.
  if (actor->cell_bucket_ >= 0) {
    Unlink(cells_[actor->cell_bucket_].actors, actor, &CMerActorNode::cell_next_, &CMerActorNode::cell_prev_);
  }
  // Comes last because it frees the node that both unlinks read and write.
  actors_.erase(id);
}

CMerGroundItem* CMerObjectPool::AddGroundItem(int32_t x, int32_t y, int32_t make_index) {
  if (CMerGroundItem* found = FindGroundItem(make_index)) return found;
  if (x < 0 || y < 0 || make_index == 0) return nullptr;
  auto node = std::make_unique<CMerGroundItem>();
  node->m_nMakeIndex = make_index;
  node->m_nX = x;
  node->m_nY = y;
  node->cell_bucket_ = CellBucketOf(x, y);
  CMerGroundItem* item = node.get();
  // Owned first, linked after (see GetOrCreateActor).
  items_.emplace(make_index, std::move(node));
  PushFront(item_ids_[IdBucketOf(make_index)], item, &CMerGroundItem::id_next_, &CMerGroundItem::id_prev_);
  PushFront(cells_[item->cell_bucket_].items, item, &CMerGroundItem::cell_next_, &CMerGroundItem::cell_prev_);
  return item;
}

void CMerObjectPool::RemoveGroundItem(int32_t make_index) {
  CMerGroundItem* item = FindGroundItem(make_index);
  if (!item) return;
  Unlink(item_ids_[IdBucketOf(make_index)], item, &CMerGroundItem::id_next_, &CMerGroundItem::id_prev_);
  // No test for -1 is needed: AddGroundItem gives each item its cell bucket before linking it.
  Unlink(cells_[item->cell_bucket_].items, item, &CMerGroundItem::cell_next_, &CMerGroundItem::cell_prev_);
  items_.erase(make_index);
}

CMerActorNode* CMerObjectPool::FindActor(uint32_t id) const {
  if (id == 0) return nullptr;
  for (CMerActorNode* actor = actor_ids_[IdBucketOf(id)]; actor; actor = actor->id_next_) {
    // The full id is compared because ids share buckets: 7 and 1007 both lie in bucket 7.
    if (actor->m_dwId == id) return actor;
  }
  return nullptr;
}

CMerGroundItem* CMerObjectPool::FindGroundItem(int32_t make_index) const {
  if (make_index == 0) return nullptr;
  // A negative make-index is hashed as unsigned: -5 becomes 4294967291, bucket 291.
  for (CMerGroundItem* item = item_ids_[IdBucketOf(make_index)]; item; item = item->id_next_) {
    if (item->m_nMakeIndex == make_index) return item;
  }
  return nullptr;
}

// Goes through the id buckets rather than a cell bucket, so it also finds actors without a cell or
// whose fields differ from their bucket. The price is a walk over the whole pool when nothing
// matches.
CMerActorNode* CMerObjectPool::FindActorAt(int32_t x, int32_t y) const {
  for (CMerActorNode* head : actor_ids_) {
    for (CMerActorNode* actor = head; actor; actor = actor->id_next_) {
      if (actor->m_nX == x && actor->m_nY == y) return actor;
    }
  }
  return nullptr;
}

CMerActorNode* CMerObjectPool::GetCellActors(int32_t x, int32_t y) const {
  return x < 0 || y < 0 ? nullptr : cells_[CellBucketOf(x, y)].actors;
}

CMerGroundItem* CMerObjectPool::GetCellItems(int32_t x, int32_t y) const {
  return x < 0 || y < 0 ? nullptr : cells_[CellBucketOf(x, y)].items;
}

CMerActorNode* CMerObjectPool::ActorOnCell(int32_t x, int32_t y) const {
  // Relies on the caller having written x and y after MoveActor; an actor whose fields point
  // elsewhere is passed over.
  for (CMerActorNode* actor = GetCellActors(x, y); actor; actor = actor->cell_next_) {
    if (actor->m_nX == x && actor->m_nY == y) return actor;
  }
  return nullptr;
}

CMerActorNode* CMerObjectPool::NextOnCell(const CMerActorNode* actor) {
  if (!actor) return nullptr;
  // Starts behind `actor`, so repeated calls move down the list and end.
  for (CMerActorNode* next = actor->cell_next_; next; next = next->cell_next_) {
    if (next->m_nX == actor->m_nX && next->m_nY == actor->m_nY) return next;
  }
  return nullptr;
}

void CMerObjectPool::Clear() {
  // The heads go first, so no bucket points at a node once the maps free them.
  for (CMerActorNode*& head : actor_ids_) head = nullptr;
  for (CMerGroundItem*& head : item_ids_) head = nullptr;
  for (CellBucket& cell : cells_) cell = CellBucket();
  actors_.clear();
  items_.clear();
}

void CMerObjectPool::MarkActors(uint8_t* grid, int32_t width, int32_t height,
                                const std::function<bool(const CMerActor&)>& harmless,
                                std::vector<uint32_t>* written) const {
  if (!grid || width <= 0 || height <= 0) return;
  // Runs in ascending id order, so when two actors share a cell the higher id's mark stays and
  // `written` gets that index twice.
  for (const auto& entry : actors_) {
    const CMerActorNode& actor = *entry.second;
    // Both axes are checked separately: with width 5, (5, 0) would otherwise give index 5, which
    // is cell (0, 1).
    if (actor.m_btDead || actor.m_nX < 0 || actor.m_nY < 0 || actor.m_nX >= width || actor.m_nY >= height) continue;
    uint8_t mark = kMerMarkOther;
    if (actor.IsMonsterOrSpecial()) {
      // An empty `harmless` is not called, and the actor counts as hostile.
      mark = harmless && harmless(actor) ? kMerMarkHarmless : kMerMarkHostile;
    } else if (actor.IsPlayer()) {
      mark = kMerMarkPlayer;
    }
    // Widened before multiplying, so the product is not computed in 32-bit signed arithmetic.
    const size_t cell = static_cast<size_t>(actor.m_nY) * static_cast<size_t>(width) + static_cast<size_t>(actor.m_nX);
    grid[cell] = mark;
    if (written) written->push_back(static_cast<uint32_t>(cell));
  }
}
