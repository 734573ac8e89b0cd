// Picking up: which ground items the player wants (by the host's flags), which one the companion walks to
// next, the pick-up commands on its way, and the server's answers. A cell where a pick-up failed, or that
// could not be reached, is passed over for 3,000 ms per failure in a row.
#include <cstdlib>
#include <string>

#include "mercenary/ai/mer_ai.h"
#include "mercenary/control/mer_control.h"
#include "mercenary/host/mer_clock.h"
#include "mercenary/host/mer_host.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/movement/mer_sys_mgr.h"
#include "mercenary/world/mer_world.h"

namespace {

// Keeps a list of make indexes of wanted ground items and one current target, m_nPickupId, where 0
// means none. Arriving items and list rebuilds store a priority in each item, and later steps read
// that stored value. GoPickUp keeps the target it has or asks ChooseNextItem for one, then
// WalkToItem starts a path or, on the item's own cell, sends the commands. Server answers and
// removals end the attempt by setting the target back to 0. A single failure record, shared by
// walking and answers, holds one cell back for a while.
const char kGold[] = "金币";
constexpr char kFlagFirst = 8;
constexpr char kFlagWanted = 4;
constexpr int32_t kBagSlots = 40;
constexpr int32_t kFarEstimate = 20;  // items this many steps away or more are not chosen

// The numbers are no ranking: ChooseNextItem puts kPriorityFirst ahead of the others and weighs
// gold against wanted items by distance. It also turns 1 to 3 into array slots by subtracting
// kPriorityGold, so the three must stay consecutive.
enum Priority : int32_t { kNotWanted = 0, kPriorityGold = 1, kPriorityFirst = 2, kPriorityWanted = 3 };

// Pick-up is on; a game without a host has it on.
bool PickUpOn() {
  IMerHost* host = Mer().host;
  return !host || host->GetOption59();
}

int32_t Distance(int32_t a, int32_t b) { return std::abs(a - b); }

bool GoldBelowCap(const CMerCharacter& me) { return me.m_nGold < CMerAI::kGoldCap; }

// A live actor stands on exactly the item's cell.
bool Occupied(const CMerWorld& world, const CMerGroundItem& item) {
  const CMerActorNode* actor = world.m_Pool.ActorOnCell(item.m_nX, item.m_nY);
  return actor && !actor->m_btDead;
}

}  // namespace

// Gold needs one of the two flags like any other item, but its name is tested before the flags are
// ranked, so gold with flag 8 is still kPriorityGold.
int32_t CMerAI::PickupPriority(const char* name) const {
  IMerHost* host = Mer().host;
  if (!host || !host->IsPickByHostFlags()) return kNotWanted;
  const char flags = host->GetItemPickFlags(name ? name : "");
  if (!(flags & kFlagFirst) && !(flags & kFlagWanted)) return kNotWanted;
  if (name && std::string(name) == kGold) return kPriorityGold;
  return (flags & kFlagFirst) ? kPriorityFirst : kPriorityWanted;
}

void CMerAI::AddPickupItem(CMerGroundItem* item) {
  if (!item) return;
  item->m_nPriority = PickupPriority(item->m_strName.c_str());
  if (item->m_nPriority <= 0) return;
  m_PickupList.push_back(item->m_nMakeIndex);
  // Giving up the current target makes the next GoPickUp choose again, so a newcomer can win over
  // the item being fetched.
  m_nPickupId = 0;
}

// Stores the priority in unwanted items too, because PickUpAt reads it from whatever lies on the
// cell. The current target is left as it is, even if it is no longer listed.
void CMerAI::RebuildPickupList() {
  m_PickupList.clear();
  CMerWorld* world = Mer().world;
  if (!world || world->m_Companion.m_dwId == 0) return;
  for (const auto& entry : world->m_Pool.GroundItems()) {
    CMerGroundItem& item = *entry.second;
    item.m_nPriority = PickupPriority(item.m_strName.c_str());
    if (item.m_nPriority > 0) m_PickupList.push_back(item.m_nMakeIndex);
  }
}

void CMerAI::RemovePickupItem(int32_t make_index) {
  m_PickupList.remove(make_index);
  // Only the loss of the current target ends the walk and clears the failure record; other items
  // just leave the list.
  if (make_index != m_nPickupId) return;
  m_nPickupId = 0;
  m_nFailX = m_nFailY = m_nFailCount = 0;
  m_dwFailTime = 0;
  if (Mer().mgr) Mer().mgr->ClearPath();
}

// There is one record, so a failure at another cell replaces it and ends the earlier cell's wait.
// Each failure also restarts the clock.
void CMerAI::RecordFailure(int32_t x, int32_t y) {
  if (m_nFailCount > 0 && x == m_nFailX && y == m_nFailY) {
    ++m_nFailCount;
  } else {
    m_nFailX = x;
    m_nFailY = y;
    m_nFailCount = 1;
  }
  m_dwFailTime = MerNowMs();
}

void CMerAI::OnPickupResult(int32_t make_index, int32_t result) {
  CMerWorld* world = Mer().world;
  // A nonzero answer for the current target settles the attempt and clears the failure record.
  // Codes 1, 2, 3, 5 and 6 unlist the item; others, such as 4, leave it listed, so it can be
  // chosen again.
  if (result != 0 && m_nPickupId != 0 && make_index == m_nPickupId) {
    switch (result) {
      case 1: case 2: case 3: case 6:
        m_PickupList.remove(make_index);
        break;
      case 5:
        m_PickupList.remove(make_index);
        // The companion's cell is taken off as a whole while the bag still has room.
        if (world && HasBagRoom()) {
          const CMerCharacter& me = world->m_Companion;
          for (const CMerGroundItem* item = world->m_Pool.GetCellItems(me.m_nX, me.m_nY); item;
               item = item->NextInCell()) {
            if (item->m_nX == me.m_nX && item->m_nY == me.m_nY) m_PickupList.remove(item->m_nMakeIndex);
          }
        }
        break;
      default:
        break;
    }
    m_nFailX = m_nFailY = m_nFailCount = 0;
    m_dwFailTime = 0;
    m_nPickupId = 0;
    return;
  }
  // A refusal, or an answer about another item: that item's cell waits.
  const CMerGroundItem* item = world ? world->FindGroundItem(make_index) : nullptr;
  if (item) RecordFailure(item->m_nX, item->m_nY);
  m_nPickupId = 0;
}

bool CMerAI::HasBagRoom() const {
  const CMerWorld* world = Mer().world;
  if (!world) return false;
  const CMerCharacter& me = world->m_Companion;
  // The limit is cut to a whole number: a maximum of 15 gives 13.5, then 13, so a weight of 14 is
  // refused.
  const int32_t weight_limit = static_cast<int32_t>(0.9 * me.m_wMaxWeight);
  if (me.m_wWeight > weight_limit) return false;
  int32_t filled = 0;
  for (int32_t i = 0; i < me.m_Bag.GetCount(); ++i) {
    if (!me.m_Bag.GetAt(i).IsEmpty()) ++filled;
  }
  if (filled >= kBagSlots) return false;
  // Items held in these three slots count as if they lay in the bag: 38 filled slots and one
  // waiting leave room, 38 and two make 40 and do not.
  const int32_t waiting = (me.m_ItemSlotA.IsEmpty() ? 0 : 1) + (me.m_WearSlot.IsEmpty() ? 0 : 1) +
                          (me.m_DropSlot.IsEmpty() ? 0 : 1);
  return filled + waiting < kBagSlots;
}

// Counts the diagonal part halved and rounded up, the straight rest halved and rounded down, plus
// one. For (4, 1) that is 1 + 1 + 1 = 3; for (5, 0) the straight case gives 3 + 1 = 4.
int32_t CMerAI::StepEstimate(int32_t dx, int32_t dy) {
  dx = std::abs(dx);
  dy = std::abs(dy);
  const int32_t high = dx > dy ? dx : dy;
  const int32_t low = dx > dy ? dy : dx;
  if (high < 2) return high;
  if (dx == 0) return (dy + 1) / 2 + 1;
  if (dy == 0) return (dx + 1) / 2 + 1;
  return (low + 1) / 2 + (high - low) / 2 + 1;
}

// Each axis is checked by itself, so the range is a square around the companion with its edge
// included. The world must be set.
bool CMerAI::SkippedByRange(const CMerGroundItem& item) const {
  const CMerCharacter& me = Mer().world->m_Companion;
  return Distance(item.m_nX, me.m_nX) > m_nPickupRange || Distance(item.m_nY, me.m_nY) > m_nPickupRange;
}

bool CMerAI::SkippedByFailure(const CMerGroundItem& item) const {
  if (m_nFailCount <= 0 || item.m_nX != m_nFailX || item.m_nY != m_nFailY) return false;
  // Two failures wait 6,000 ms from the second one, and the cell is free again at exactly 6,000.
  // The count outlives the wait, so a third failure there makes it 9,000.
  const uint32_t wait = static_cast<uint32_t>(m_nFailCount) * kFailWaitMs;
  return MerNowMs() - m_dwFailTime < wait;
}

// Must run before the list is walked: CountPickups and ChooseNextItem use the result of
// FindGroundItem without a null check.
void CMerAI::DropVanished() {
  const CMerWorld& world = *Mer().world;
  m_PickupList.remove_if([&world](int32_t id) { return world.FindGroundItem(id) == nullptr; });
}

// Items under live actors are counted here although ChooseNextItem passes them over, so a count
// above zero does not promise a target.
int32_t CMerAI::CountPickups() {
  if (!PickUpOn() || m_PickupList.empty() || !Mer().world) return 0;
  DropVanished();
  const CMerWorld& world = *Mer().world;
  const bool lost = IsTargetLost();
  const bool room = HasBagRoom();
  // Gold depends on the cap and on having no target to fight, not on bag room.
  const bool gold_wanted = lost && GoldBelowCap(world.m_Companion);
  int32_t count = 0;
  for (int32_t id : m_PickupList) {
    const CMerGroundItem& item = *world.FindGroundItem(id);
    if (SkippedByRange(item) || SkippedByFailure(item)) continue;
    switch (item.m_nPriority) {
      case kPriorityFirst:
        if (room) ++count;
        break;
      case kPriorityGold:
        if (gold_wanted) ++count;
        break;
      default:
        if (lost && room) ++count;
        break;
    }
  }
  return count;
}

CMerGroundItem* CMerAI::ChooseNextItem() {
  DropVanished();
  CMerWorld& world = *Mer().world;
  const CMerCharacter& me = world.m_Companion;
  // The nearest item of each priority (first in list order among equals): gold, first, wanted, other.
  CMerGroundItem* best[4] = {};
  int32_t best_estimate[4] = {kFarEstimate, kFarEstimate, kFarEstimate, kFarEstimate};
  for (int32_t id : m_PickupList) {
    CMerGroundItem* item = world.FindGroundItem(id);
    if (Occupied(world, *item) || SkippedByRange(*item) || SkippedByFailure(*item)) continue;
    const int32_t estimate = StepEstimate(item->m_nX - me.m_nX, item->m_nY - me.m_nY);
    // Gold, first and wanted map to slots 0, 1 and 2, matching the enum below; any other priority
    // shares slot 3.
    const int32_t slot = item->m_nPriority >= kPriorityGold && item->m_nPriority <= kPriorityWanted
                             ? item->m_nPriority - kPriorityGold
                             : 3;
    if (estimate < best_estimate[slot]) {
      best_estimate[slot] = estimate;
      best[slot] = item;
    }
  }
  enum { kGoldSlot = 0, kFirstSlot = 1, kWantedSlot = 2, kOtherSlot = 3 };
  const bool gold_wanted = GoldBelowCap(me);
  if (!IsTargetLost()) {
    // During a fight only a first item is worth leaving for, and its step estimate must also be
    // within the range.
    return best[kFirstSlot] && best_estimate[kFirstSlot] <= m_nPickupRange ? best[kFirstSlot] : nullptr;
  }
  if (!HasBagRoom()) return gold_wanted ? best[kGoldSlot] : nullptr;
  if (best[kFirstSlot]) return best[kFirstSlot];
  // Gold only when it lies nearer than the nearest wanted item (any gold beats no wanted item).
  if (best[kGoldSlot] && gold_wanted && (!best[kWantedSlot] || best_estimate[kGoldSlot] < best_estimate[kWantedSlot])) {
    return best[kGoldSlot];
  }
  if (best[kWantedSlot]) return best[kWantedSlot];
  return best[kOtherSlot];
}

void CMerAI::GoPickUp() {
  MerProcess& p = Mer();
  if (!PickUpOn() || !p.world || !p.mgr) return;
  CMerWorld& world = *p.world;
  const CMerCharacter& me = world.m_Companion;
  if (me.IsRiding() && me.m_btRideAct == 0) return;
  if (m_nPickupId != 0) {
    if (const CMerGroundItem* current = world.FindGroundItem(m_nPickupId)) {
      // While an actor stands on the target's cell the companion waits for it and does not choose
      // another item.
      if (!Occupied(world, *current)) WalkToItem(*current);
      return;
    }
    m_nPickupId = 0;
  }
  if (m_PickupList.empty()) return;
  if (CMerGroundItem* next = ChooseNextItem()) {
    // Set before the walk, since WalkToItem puts it back to 0 when it gives up.
    m_nPickupId = next->m_nMakeIndex;
    WalkToItem(*next);
  }
}

void CMerAI::WalkToItem(const CMerGroundItem& item) {
  CMerSysMgr& mgr = *Mer().mgr;
  const CMerCharacter& me = Mer().world->m_Companion;
  int32_t gx = -1, gy = -1;
  // A path already leading to this cell is left to run, which avoids a new search on each call.
  if (mgr.GetPathGoal(&gx, &gy) && gx == item.m_nX && gy == item.m_nY) return;
  if (item.m_nX == me.m_nX && item.m_nY == me.m_nY) {
    PickUpAt(item.m_nX, item.m_nY);
    return;
  }
  const int32_t far = Distance(item.m_nX, me.m_nX) > Distance(item.m_nY, me.m_nY) ? Distance(item.m_nX, me.m_nX)
                                                                                  : Distance(item.m_nY, me.m_nY);
  // A range of 0 or less stops walking to items, while an item under the companion is still picked
  // up above.
  if (m_nPickupRange > 0 && far <= m_nPickupRange) {
    if (mgr.FindPathTo(item.m_nX, item.m_nY)) return;
    // No way there: searching again every frame would keep the companion from following and fighting.
    RecordFailure(item.m_nX, item.m_nY);
  }
  // Reached when the item is out of range or no path was found; the next GoPickUp is then free to
  // choose another.
  m_nPickupId = 0;
}

void CMerAI::PickUpAt(int32_t x, int32_t y) {
  MerProcess& p = Mer();
  if (!PickUpOn() || !p.world || !p.control) return;
  int32_t here = 0;
  bool wanted = false;
  for (const CMerGroundItem* item = p.world->m_Pool.GetCellItems(x, y); item; item = item->NextInCell()) {
    if (item->m_nX != x || item->m_nY != y) continue;  // the bucket also holds cells 30 apart
    ++here;
    if (item->m_nPriority > 0) wanted = true;
  }
  if (!wanted) return;
  // The command names only the cell, so one goes out per item lying there, unwanted ones included:
  // a wanted and an unwanted item make two.
  for (int32_t i = 0; i < here; ++i) p.control->SendPickUp(x, y);
}

// The list itself is kept; only the target, range, pending flag, failure record and last skill
// time start afresh.
void CMerAI::ResetPickup() {
  m_nPickupId = 0;
  m_nPickupRange = kPickupRange;
  m_btPending = 0;
  m_nFailX = m_nFailY = m_nFailCount = 0;
  m_dwFailTime = 0;
  m_dwLastHostSkill = 0;
}

// Without the pending flag the current target stays untouched.
void CMerAI::ClearPending() {
  if (!m_btPending) return;
  m_btPending = 0;
  m_nPickupId = 0;
}
