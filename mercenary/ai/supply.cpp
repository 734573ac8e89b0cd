// Auto-supply: the companion drinks its potions by the host's rules, opens their packs when the loose ones
// are gone, keeps a talisman or poison in its amulet slot, uses the ward pill on the two maps that need it
// and warns the player in the chat when a worn item or a supply runs low.
#include <cstdio>
#include <string>

#include "mercenary/ai/mer_ai.h"
#include "mercenary/control/mer_control.h"
#include "mercenary/control/message_text.h"
#include "mercenary/host/mer_clock.h"
#include "mercenary/host/mer_host.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/map/mer_map.h"
#include "mercenary/world/mer_world.h"

namespace {

const char kWardPill[] = "辟邪丹";
const char* const kWardMaps[] = {"SWYTONGDAO", "SWYBAOZANG"};
const char kTalismanPack[] = "道符包";
const char kBigTalisman[] = "道符（大）";
constexpr int32_t kChatColour = 14591;
constexpr int32_t kPackKind = 31;
constexpr int32_t kPackNeedsFreeSlots = 5;
constexpr int32_t kRules = 4;                 // HP and MP rules 0-3 name the plain potions
constexpr uint32_t kRuleIntervalMs = 3000;    // a plain potion rule's interval when the host gives 0
constexpr uint32_t kLastingIntervalMs = 2000;
constexpr uint32_t kHealIntervalMs = 2000;
constexpr int32_t kTalismanShape = 5;
constexpr int32_t kTalismanLevel = 22;        // from this level on talismans go to amulet slot 12
constexpr int32_t kLowAmulet = 5;
constexpr int32_t kHighAmulet = 12;

struct Potion {
  const char* item;
  const char* pack;
};
const Potion kHPPotions[kRules] = {{"金创药(小量)", "金创药（小）包"},
                                   {"金创药(中量)", "金创药（中）包"},
                                   {"金创药(大量)", "超级金创药"},
                                   {"特级金创药", "特级金创药包"}};
const Potion kMPPotions[kRules] = {{"魔法药(小量)", "魔法药（小）包"},
                                   {"魔法药(中量)", "魔法药（中）包"},
                                   {"魔法药(大量)", "超级魔法药"},
                                   {"特级魔法药", "特级魔法药包"}};
const Potion kLastingHP[] = {{"极效天山雪莲", "极效天山雪莲药袋"},
                             {"天山雪莲", "天山雪莲药袋"},
                             {"超级天山雪莲", "超级天山雪莲药袋"}};
const Potion kLastingMP[] = {{"极效深海灵礁", "极效深海灵礁药袋"},
                             {"深海灵礁", "深海灵礁药袋"},
                             {"超级深海灵礁", "超级深海灵礁药袋"}};
// The healing items and the host rule each one follows.
struct Healing {
  Potion potion;
  int32_t rule;
};
const Healing kHealing[] = {{{"太阳神水", "太阳水药袋"}, 4},
                            {{"强效太阳神水", "强效太阳水药袋"}, 5},
                            {{"治疗药水", "治疗药水药袋"}, 6},
                            {{"超级治疗神水", "超级治疗神水药袋"}, 7},
                            {{"治疗神水", "治疗神水药袋"}, 7}};

// The ratio of two of the companion's numbers; false (no ratio) for a maximum of 0 or below.
bool Ratio(int32_t value, int32_t maximum, float* ratio) {
  if (maximum <= 0) return false;
  *ratio = static_cast<float>(value) / static_cast<float>(maximum);
  return true;
}

// One host rule: on, with its threshold (0 the default condition, above 0 an absolute value, below 0 never)
// and its interval (0 the group's default).
struct Rule {
  bool on = false;
  int32_t threshold = 0;
  uint32_t interval = 0;
  bool Fires(bool default_condition, int32_t value) const {
    return on && ((threshold == 0 && default_condition) || (threshold > 0 && value < threshold));
  }
};
enum class Family { kHP, kMP };
Rule HostRule(IMerHost& host, Family family, int32_t n, uint32_t default_interval) {
  Rule r;
  int32_t threshold = 0, interval = 0;
  if (family == Family::kHP) {
    r.on = host.IsHPRuleOn(n);
    if (r.on) host.GetHPRule(n, &threshold, &interval);
  } else {
    r.on = host.IsMPRuleOn(n);
    if (r.on) host.GetMPRule(n, &threshold, &interval);
  }
  r.threshold = threshold;
  r.interval = interval != 0 ? static_cast<uint32_t>(interval) : default_interval;
  return r;
}

bool HasItem(const GoodArray& bag, const char* name) { return bag.FindIndexByName(name) >= 0; }

bool BagHoldsAnything(const GoodArray& bag) {
  for (int32_t i = 0; i < bag.GetCount(); ++i) {
    if (!bag.GetAt(i).IsEmpty()) return true;
  }
  return false;
}

int32_t FreeSlots(const GoodArray& bag) {
  int32_t free = 0;
  for (int32_t i = 0; i < bag.GetCount(); ++i) free += bag.GetAt(i).IsEmpty() ? 1 : 0;
  return free;
}

bool IsTalisman(const CMerItem& item, bool, bool) {
  return !item.IsEmpty() && (item.m_nKind == 34 || item.m_nKind == 25) && item.m_btShape == kTalismanShape;
}

// The weight an item adds to the hand: the single byte after its kind and shape (the value at 17).
int32_t WeightByte(const CMerItem& item) { return item.IsEmpty() ? 0 : static_cast<uint8_t>(item.m_nValue17); }

// An item whose durability counts whole uses rather than wear: its maximum lies below one hundredth-scaled
// use (the warning marks of the counted forms are a hundredth of the others').
bool IsCounted(const CMerItem& item) { return item.m_nMaxDura < 100; }

bool IsPowderLooks(int32_t looks) { return looks < 270 || looks == 834 || looks == 835; }

std::string WithName(const char* format, const CMerItem& item) {
  char text[256];
  std::snprintf(text, sizeof(text), format, item.m_strName.c_str());
  return text;
}

bool OnWardMap() {
  const CMerMap* map = Mer().map;
  if (!map) return false;
  for (const char* name : kWardMaps) {
    if (MerSameNameIgnoringCase(map->map_name(), name)) return true;
  }
  return false;
}

}  // namespace

int32_t CMerAI::FindBagItem(const char* name) {
  MerProcess& p = Mer();
  if (!p.world) return -1;
  const GoodArray& bag = p.world->m_Companion.m_Bag;
  const uint32_t now = MerNowMs();
  const bool holds = BagHoldsAnything(bag);
  // Items that just came into an empty bag may still be settling on the server: leave them a moment.
  if (holds && !p.bag_held_items) {
    p.bag_held_items = true;
    p.bag_hold_since = now;
    return -1;
  }
  if (holds && now - p.bag_hold_since < kBagHoldMs) return -1;
  p.bag_held_items = holds;
  return bag.FindLastIndexByName(name);
}

bool CMerAI::UseItem(const char* name) {
  MerProcess& p = Mer();
  if (!p.world) return false;
  CMerWorld& world = *p.world;
  CMerCharacter& me = world.m_Companion;
  if (!me.m_ItemSlotA.IsEmpty() && MerNowMs() - me.m_dwLastItemUse < kItemUseWaitMs) return false;
  const int32_t index = FindBagItem(name);
  if (index < 0) return false;
  const CMerItem& item = me.m_Bag.GetAt(index);
  if (item.m_nKind == kPackKind && FreeSlots(me.m_Bag) < kPackNeedsFreeSlots) return false;
  world.m_nItemInUse = item.m_nMakeIndex;
  if (p.control) p.control->SendUseItem(index, 0);
  return true;
}

void CMerAI::UnpackPack(const char* item, const char* pack) {
  MerProcess& p = Mer();
  if (!p.world) return;
  const uint32_t now = MerNowMs();
  if (m_btUnpackPending) {
    if (HasItem(p.world->m_Companion.m_Bag, m_strUnpackItem.c_str()) || now - p.last_unpack >= kUnpackWaitMs) {
      m_btUnpackPending = 0;
      m_strUnpackItem.clear();
      m_strUnpackPack.clear();
    }
    return;
  }
  if (!UseItem(pack)) return;
  m_btUnpackPending = 1;
  m_strUnpackItem = item;
  m_strUnpackPack = pack;
  p.last_unpack = now;
}

bool CMerAI::UseItemByName(SupplyGroup* group, uint32_t interval_ms, const char* item, const char* pack) {
  const GoodArray& bag = Mer().world->m_Companion.m_Bag;
  const uint32_t now = MerNowMs();
  if (group->wait && !MerPassed(now, group->ready)) return true;  // still busy: no other rule either
  const bool used = UseItem(item);
  group->wait = used ? 1 : 0;
  if (used) group->ready = now + interval_ms;
  if (!used && !HasItem(bag, pack)) return false;
  if (!HasItem(bag, item) && HasItem(bag, pack)) UnpackPack(item, pack);
  return true;
}

void CMerAI::UseHPPotion() { UsePlainPotions(/*hp=*/true); }

void CMerAI::UseMPPotion() { UsePlainPotions(/*hp=*/false); }

void CMerAI::UsePlainPotions(bool hp) {
  MerProcess& p = Mer();
  if (!p.world || !p.host) return;
  CMerWorld& world = *p.world;
  const CMerCharacter& me = world.m_Companion;
  const int32_t value = hp ? me.m_nHP : me.m_nMP;
  float ratio = 0;
  if (!Ratio(value, hp ? me.m_nMaxHP : me.m_nMaxMP, &ratio)) return;
  if (m_btUnpackPending) {
    UnpackPack(m_strUnpackItem.c_str(), m_strUnpackPack.c_str());
    return;
  }
  // A warrior spends little mana: it drinks later than the casters.
  const float low = hp ? 0.8f : me.m_nJob == kMerJobWarrior ? 0.4f : 0.7f;
  const Potion* potions = hp ? kHPPotions : kMPPotions;
  SupplyGroup* group = hp ? &m_HPGroup : &m_MPGroup;
  for (int32_t n = 0; n < kRules; ++n) {
    const Rule rule = HostRule(*p.host, hp ? Family::kHP : Family::kMP, n, kRuleIntervalMs);
    if (rule.Fires(ratio < low, value) && UseItemByName(group, rule.interval, potions[n].item, potions[n].pack)) {
      return;
    }
  }
  // The lasting items need no low value; the server can lock them.
  const bool locked = (hp ? world.m_btHPFamilyLock : world.m_btMPFamilyLock) != 0;
  if (locked || !(hp ? p.host->IsHPFamily3On() : p.host->IsMPFamily3On())) return;
  for (const Potion& potion : hp ? kLastingHP : kLastingMP) {
    if (UseItemByName(group, kLastingIntervalMs, potion.item, potion.pack)) return;
  }
}

void CMerAI::UseHealPotion() {
  MerProcess& p = Mer();
  if (!p.world || !p.host) return;
  const CMerCharacter& me = p.world->m_Companion;
  float hp_ratio = 0, mp_ratio = 0;
  if (!Ratio(me.m_nHP, me.m_nMaxHP, &hp_ratio)) return;
  if (m_btUnpackPending) {
    UnpackPack(m_strUnpackItem.c_str(), m_strUnpackPack.c_str());
    return;
  }
  // Only the maximum HP is known to be there: without a maximum MP the MP half never fires.
  const bool hp_low = hp_ratio < 0.6f;
  const bool mp_low = Ratio(me.m_nMP, me.m_nMaxMP, &mp_ratio) && mp_ratio < 0.25f;
  for (const Healing& h : kHealing) {
    const Rule rule = HostRule(*p.host, Family::kHP, h.rule, kHealIntervalMs);
    if (rule.Fires(hp_low, me.m_nHP) && UseItemByName(&m_HealGroup, rule.interval, h.potion.item, h.potion.pack)) {
      return;
    }
  }
  for (const Healing& h : kHealing) {
    const Rule rule = HostRule(*p.host, Family::kMP, h.rule, kHealIntervalMs);
    if (rule.Fires(mp_low, me.m_nMP) && UseItemByName(&m_HealGroup, rule.interval, h.potion.item, h.potion.pack)) {
      return;
    }
  }
}

bool CMerAI::WearItem(const char* name, int32_t slot) {
  MerProcess& p = Mer();
  if (!p.world || slot < 0 || slot > CMerCharacter::kEquipSize) return false;
  CMerCharacter& me = p.world->m_Companion;
  const int32_t index = FindBagItem(name);
  if (index < 0) return false;
  CMerItem& item = me.m_Bag.GetAt(index);
  const int32_t replaced = slot < me.m_Equip.GetCount() ? WeightByte(me.m_Equip.GetAt(slot)) : 0;
  if (me.m_btWeight2[0] + WeightByte(item) - replaced > me.m_btWeight2[1]) return false;
  if (p.control) p.control->SendTakeOn(static_cast<uint16_t>(slot), item.m_nMakeIndex, item.m_strName.c_str());
  me.m_WearSlot.CopyFrom(item);
  me.m_nUsingItem = slot;
  item.Clear();
  return true;
}

bool CMerAI::AmuletWorn(bool (*wanted)(const CMerItem&, bool, bool), bool a, bool b, int32_t* slot) const {
  const CMerCharacter& me = Mer().world->m_Companion;
  const bool high = me.m_wLevel >= kTalismanLevel;
  *slot = high ? kHighAmulet : kLowAmulet;
  if (wanted(me.m_Equip.GetAt(kLowAmulet), a, b)) return true;
  if (high && wanted(me.m_Equip.GetAt(kHighAmulet), a, b)) return true;
  return me.m_nUsingItem == kLowAmulet || me.m_nUsingItem == kHighAmulet;
}

bool CMerAI::WearFromBag(bool (*wanted)(const CMerItem&, bool, bool), bool a, bool b, int32_t slot) {
  const GoodArray& bag = Mer().world->m_Companion.m_Bag;
  for (int32_t i = bag.GetCount() - 1; i >= 0; --i) {
    // What the wear really did: a refused wear is no talisman, so its spells wait and the player is told.
    if (wanted(bag.GetAt(i), a, b)) return WearItem(std::string(bag.GetAt(i).m_strName.view()).c_str(), slot);
  }
  return false;
}

bool CMerAI::EquipTalisman() {
  if (!Mer().world) return false;
  int32_t slot = kLowAmulet;
  if (AmuletWorn(&IsTalisman, false, false, &slot)) return true;
  if (m_btUnpackPending) {
    UnpackPack(m_strUnpackItem.c_str(), m_strUnpackPack.c_str());
    return false;
  }
  bool found = false;
  const GoodArray& bag = Mer().world->m_Companion.m_Bag;
  for (int32_t i = bag.GetCount() - 1; i >= 0 && !found; --i) found = IsTalisman(bag.GetAt(i), false, false);
  if (found) return WearFromBag(&IsTalisman, false, false, slot);
  if (HasItem(bag, kTalismanPack)) UnpackPack(kBigTalisman, kTalismanPack);
  return false;
}

void CMerAI::UseWard() {
  MerProcess& p = Mer();
  if (!p.world) return;
  if (!p.host || !p.host->IsWardPillOn() || !OnWardMap()) {
    if (m_nWardState > 1) m_nWardState = 1;
    return;
  }
  if (m_nWardState == 0) return;
  const uint32_t now = MerNowMs();
  if (now - m_dwLastWardUse <= static_cast<uint32_t>(m_nWardState)) return;
  CMerCharacter& me = p.world->m_Companion;
  if (!me.m_ItemSlotA.IsEmpty() && now - me.m_dwLastItemUse < kUnpackWaitMs) return;
  // The first pill, where item use takes the last: both as the game's companion does.
  const int32_t index = me.m_Bag.FindIndexByName(kWardPill);
  if (index < 0) {
    m_nWardState = 0;
    return;
  }
  m_nWardState = kWardIntervalMs;
  m_dwLastWardUse = now;
  p.world->m_nItemInUse = me.m_Bag.GetAt(index).m_nMakeIndex;
  if (p.control) p.control->SendUseItem(index, 0);
}

void CMerAI::ArmWardPill() {
  const CMerWorld* world = Mer().world;
  if (!world || m_nWardState != 0) return;
  if (world->m_Companion.m_Bag.FindIndexByName(kWardPill) >= 0) m_nWardState = 1;
}

void CMerAI::CheckItemWear(CMerItem* item, int32_t slot, int32_t durability) {
  IMerHost* host = Mer().host;
  if (!item || !host) return;
  const int32_t old = item->m_nDura;
  const bool amulet = slot == kLowAmulet || slot == kHighAmulet;
  std::string line;
  const auto crosses_down = [&](int32_t mark) { return old > mark && durability <= mark; };
  if (amulet && item->m_nKind == 34) {
    if (IsCounted(*item)) {
      if (crosses_down(5)) line = WithName("您分身的%s快要用完了！", *item);
    } else if (crosses_down(500)) {
      line = "您分身的道符快要用完了！";
    }
  } else if (amulet && item->m_nKind == 25) {
    if (IsCounted(*item)) {
      if (crosses_down(3)) line = WithName("您分身的%s快要用完了！", *item);
    } else if (crosses_down(300)) {
      line = IsPowderLooks(item->m_nLooks) ? "您分身的毒药快要用完了！" : "您分身的稻草人偶快要用完了！";
    }
  } else if (!(item->m_nKind == 33 && item->m_btShape == 1 && slot == 2)) {
    if (old >= 1500 && durability < 1500) {
      line = WithName("您分身的%s持久磨损过度，请速将其进行修理！", *item);
    } else if (old >= 500 && durability < 500) {
      line = WithName("您分身的%s即将损坏，请速将其进行修理！", *item);
    }
  }
  if (!line.empty()) host->ShowChat(line.c_str(), kChatColour);
}

int32_t CMerAI::CountBagItems(std::string_view name) const {
  return Mer().world ? Mer().world->m_Companion.CountBagItems(name) : 0;
}
