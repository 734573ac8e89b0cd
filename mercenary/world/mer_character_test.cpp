// The companion's record: its magic list lookups and its equipment's attribute colours.
#include "mercenary/world/mer_character.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int32_t kNone = -1;
// The colours are repeated here because mer_character.cpp keeps its constants in an unnamed
// namespace.
constexpr int32_t kAddon = static_cast<int32_t>(0xffd100fe);
constexpr int32_t kRaised = static_cast<int32_t>(0xff00ff00);

// Writes straight into the given slot of the magic list, over whatever it held, so the test
// decides the order in which a search meets the entries.
void Learn(CMerCharacter& me, int32_t slot, uint16_t id, const char* name, uint16_t delay, uint16_t cost_base) {
  CMerMagic& magic = me.m_Magics.GetAt(slot);
  magic.m_wMagicId = id;
  magic.m_strName = name;
  magic.m_wDelay = delay;
  magic.m_wCostBase = cost_base;
}

TEST(CompanionMagics, LookupsByIdAndName) {
  CMerCharacter me;
  // Both entries share a name, and the higher id sits in the lower slot, so a search by name has
  // to go by slot order and not by id.
  Learn(me, 3, 37, "fire", 2000, 40);
  Learn(me, 7, 12, "fire", 500, 8);
  EXPECT_TRUE(me.HasMagic(37));
  EXPECT_FALSE(me.HasMagic(0)) << "an empty entry is no magic";
  EXPECT_EQ(nullptr, me.FindMagic(0));
  // 65,573 has 37 in its low 16 bits and would pass for the known magic if it were cut to the
  // entry's id type.
  EXPECT_FALSE(me.HasMagic(37 + 65536)) << "ids compare whole, not by their low 16 bits";
  EXPECT_FALSE(me.HasMagic(-1));
  EXPECT_EQ(37, me.MagicIdByName("fire")) << "the first entry with that name";
  EXPECT_EQ(0, me.MagicIdByName(""));
  EXPECT_EQ(0, me.MagicIdByName(nullptr));
  EXPECT_EQ(0, me.MagicIdByName("ice"));
  // The sum is 10.5, of which the whole part remains.
  EXPECT_EQ(10, me.GetMagicCost(37));  // 40 x 0.25 x 1 + 0.5
  EXPECT_EQ(0, me.GetMagicCost(99));
  EXPECT_EQ(2000, me.GetMagicDelay(37));
  EXPECT_EQ(10000, me.GetMagicDelay(99)) << "an unknown magic waits 10 s";
  me.DelMagic(37);
  EXPECT_FALSE(me.HasMagic(37));
  // With the entry of slot 3 gone, the same name now leads to the one learned in slot 7.
  EXPECT_EQ(12, me.MagicIdByName("fire"));
}

// An equipment item with the high nibbles of its first six values at 58, its class (flag word bits
// 22-23) and, when `layout` is not 0, an add-on of that layout.
CMerItem Item(int32_t make_index, std::vector<uint8_t> high_nibbles, int32_t item_class = 0, uint8_t layout = 0) {
  CMerItem item;
  item.m_nMakeIndex = make_index;
  // A nibble of 2 is stored as 0x2F. The low half is filled on purpose: code that read it by
  // mistake would get 15 and raise attributes that should stay at none.
  for (size_t n = 0; n < high_nibbles.size(); ++n) item.m_btValues58[n] = static_cast<uint8_t>(high_nibbles[n] << 4 | 0x0F);
  item.m_nFlagWord = item_class << 22;
  if (layout) {
    item.m_Addon.m_nValues[0] = make_index;
    item.m_Addon.m_btLayout = layout;
  }
  return item;
}

TEST(CompanionEquipment, AttributeColoursAndTheEquipmentSum) {
  struct Slot {
    int32_t slot;
    CMerItem item;
  };
  struct Case {
    const char* name;
    std::vector<Slot> equipment;
    std::vector<int32_t> colours;
  };
  // Items with all nibbles 0 isolate the add-on's mark from the sums. The last row combines three
  // mismatches: class 1 with layout 2, class 2 without an add-on, and class 3, which has no
  // colours of its own.
  const Case cases[] = {
      {"nothing worn", {}, {kNone, kNone, kNone, kNone, kNone}},
      {"sums per attribute, the low nibbles ignored", {{1, Item(11, {1, 0, 0, 2, 0})}, {3, Item(12, {0, 0, 0, 0, 0})}},
       {kRaised, kNone, kNone, kRaised, kNone}},
      {"slots 12 and 13 carry no attributes", {{12, Item(11, {1, 1, 1, 1, 1})}, {13, Item(12, {1, 1, 1, 1, 1})}},
       {kNone, kNone, kNone, kNone, kNone}},
      {"class 1 with a layout-1 add-on marks 0-2", {{0, Item(11, {0, 0, 0, 0, 0}, 1, 1)}},
       {kAddon, kAddon, kAddon, kNone, kNone}},
      {"class 2 with a layout-2 add-on marks 3 and 4", {{2, Item(11, {0, 0, 0, 0, 0}, 2, 2)}},
       {kNone, kNone, kNone, kAddon, kAddon}},
      {"a raised attribute wins over the add-on's mark", {{0, Item(11, {0, 3, 0, 0, 0}, 1, 1)}},
       {kAddon, kRaised, kAddon, kNone, kNone}},
      {"a class without the matching add-on marks nothing",
       {{0, Item(11, {0, 0, 0, 0, 0}, 1, 2)}, {4, Item(12, {0, 0, 0, 0, 0}, 2, 0)}, {5, Item(13, {0, 0, 0, 0, 0}, 3, 2)}},
       {kNone, kNone, kNone, kNone, kNone}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new companion for each case keeps the equipment of the previous one out of the sums.
    CMerCharacter me;
    for (const Slot& s : c.equipment) me.m_Equip.GetAt(s.slot).CopyFrom(s.item);
    // Neither 7 nor the 99 below can come out of the calculation, so a colour or sum left
    // unwritten would show.
    int32_t colours[5] = {7, 7, 7, 7, 7};
    me.m_nEquipSum = 99;
    me.CalcEquipStats(colours);
    EXPECT_EQ(c.colours, std::vector<int32_t>(colours, colours + 5));
    EXPECT_EQ(0, me.m_nEquipSum) << "the item record defines no sixth value";
  }
}

}  // namespace
