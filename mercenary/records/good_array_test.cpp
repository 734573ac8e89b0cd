// The item array's bounds, its searches over clamped ranges and its placement of items.
#include "mercenary/records/good_array.h"

#include <gtest/gtest.h>

#include <string>

#include "mercenary/host/mer_process.h"
#include "mercenary/records/record_bytes_for_test.h"

namespace {

TEST(GoodArray, IndexOutsideTheArrayThrowsTheRangeText) {
  GoodArray bag(40);
  EXPECT_EQ(40, bag.GetCount());
  EXPECT_EQ("GoodArray\xd4\xbd\xbd\xe7:40", RangeErrorText(bag, 40));
  EXPECT_EQ("GoodArray\xd4\xbd\xbd\xe7:-1", RangeErrorText(bag, -1));
  EXPECT_NO_THROW(bag.GetAt(39));
  EXPECT_NO_THROW(bag.GetAt(0));
  // A default-constructed array has no records, so even index 0 is out of range, and the search
  // for an empty record ends at the range check with -1.
  GoodArray none;
  EXPECT_EQ("GoodArray\xd4\xbd\xbd\xe7:0", RangeErrorText(none, 0));
  EXPECT_EQ(-1, none.FindFirstEmpty());
}

// Ten slots: make-indexes 100 + i in slots 2, 3, 5 and 8; names "a", "b", "a", "a".
class GoodArraySearch : public ::testing::Test {
 protected:
  // Slots 0, 1, 4, 6, 7 and 9 keep make-index 0 and so count as empty; the item in slot 5 has
  // make-index 105, the one the range cases look for.
  GoodArraySearch() : array_(10) {
    const struct {
      int32_t slot;
      const char* name;
    } filled[] = {{2, "a"}, {3, "b"}, {5, "a"}, {8, "a"}};
    for (const auto& f : filled) {
      array_.GetAt(f.slot).m_nMakeIndex = 100 + f.slot;
      array_.GetAt(f.slot).m_strName = f.name;
    }
    // Slot 6 lies inside the inner range 3..7, so the backward search from 7 would stop at 6
    // instead of 5 if it did not skip empty records.
    array_.GetAt(6).m_strName = "a";  // a name left on an empty record is never found
  }
  GoodArray array_;
};

TEST_F(GoodArraySearch, RangesAreClampedToTheArray) {
  struct Case {
    const char* label;
    int32_t from, to;
    int32_t by_make_index;  // make-index 105
    int32_t first_a, last_a;
  };
  // Each expected value follows from the clamped range. For 3..99 the search covers 3..9, so slot
  // 2 is left out and the first "a" is 5, while the last is still 8. For 0..4 only slot 2 holds an
  // "a", so first and last agree and make-index 105 is not found.
  const Case cases[] = {
      {"-1, -1 is the whole array", -1, -1, 5, 2, 8},
      {"from beyond the end becomes 0", 10, -1, 5, 2, 8},
      {"to beyond the end becomes the last", 3, 99, 5, 5, 8},
      {"inner range", 3, 7, 5, 5, 5},
      {"single slot", 5, 5, 5, 5, 5},
      {"range before the item", 0, 4, -1, 2, 2},
      {"to below from", 6, 4, -1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.by_make_index, array_.FindIndexByMakeIndex(105, c.from, c.to));
    EXPECT_EQ(c.by_make_index < 0 ? nullptr : &array_.GetAt(5), array_.FindByMakeIndex(105, c.from, c.to));
    EXPECT_EQ(c.first_a, array_.FindIndexByName("a", c.from, c.to));
    // The backward search takes its arguments as to, then from, the reverse of the other searches.
    EXPECT_EQ(c.last_a, array_.FindLastIndexByName("a", c.to, c.from));
  }
  EXPECT_EQ(-1, array_.FindIndexByName(nullptr));
  EXPECT_EQ(-1, array_.FindLastIndexByName(nullptr));
  EXPECT_EQ(-1, array_.FindIndexByName("A"));  // exact comparison
  EXPECT_EQ(3, array_.FindLastIndexByName("b"));
  EXPECT_EQ(0, array_.FindFirstEmpty());
}

TEST(GoodArray, AddFromWireFillsTheFirstEmptySlotAndSetsItsBagIndex) {
  // This setting is reached through Mer() and outlives the bag, so the test puts it back to 0 at
  // the end.
  Mer().server_version = 1920;
  GoodArray bag(3);
  bag.GetAt(0).m_nMakeIndex = 9;
  const RecordBytes first = ItemWire("Potion", 501);
  CMerItem* added = bag.AddFromWire(first.data(), first.size());
  ASSERT_EQ(&bag.GetAt(1), added);
  EXPECT_EQ(501, added->m_nMakeIndex);
  EXPECT_EQ(1, added->m_nBagIndex);

  // Two refused records, one altered and one cut to 67 bytes, must leave slot 2 empty with bag
  // index -1, so that the next good record still lands there.
  RecordBytes invalid = ItemWire("Potion", 502);
  invalid.U8(0, 15);
  EXPECT_EQ(nullptr, bag.AddFromWire(invalid.data(), invalid.size()));
  EXPECT_TRUE(bag.GetAt(2).IsEmpty());
  EXPECT_EQ(-1, bag.GetAt(2).m_nBagIndex);
  const std::vector<uint8_t> cut = ItemWire("Potion", 503).Prefix(67);
  EXPECT_EQ(nullptr, bag.AddFromWire(cut.data(), cut.size()));
  EXPECT_TRUE(bag.GetAt(2).IsEmpty());

  const RecordBytes last = ItemWire("Herb", 504);
  EXPECT_EQ(&bag.GetAt(2), bag.AddFromWire(last.data(), last.size()));
  // Slots 0, 1 and 2 now hold make-indexes 9, 501 and 504, so no record with make-index 0 is left
  // to fill.
  EXPECT_EQ(nullptr, bag.AddFromWire(last.data(), last.size()));  // full
  Mer().server_version = 0;
}

TEST(GoodArray, PutPrefersTheGivenEmptySlot) {
  CMerItem item;
  item.m_nMakeIndex = 7;
  item.m_strName = "Herb";
  struct Case {
    const char* label;
    int32_t index;
    bool slot1_taken;
    int32_t lands_in;
  };
  // With slot 1 taken the item goes to slot 0, not on to slot 2, because the fallback searches
  // from the start of the array.
  const Case cases[] = {
      {"given slot empty", 2, false, 2},
      {"given slot taken", 1, true, 0},
      {"index beyond the array", 3, false, 0},
      {"negative index", -1, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    GoodArray bag(3);
    if (c.slot1_taken) bag.GetAt(1).m_nMakeIndex = 1;
    EXPECT_TRUE(bag.Put(item, c.index));
    EXPECT_EQ(7, bag.GetAt(c.lands_in).m_nMakeIndex);
    EXPECT_EQ("Herb", bag.GetAt(c.lands_in).m_strName);
  }

  // Index 0 exists but is occupied and there is no other place, so Put fails and the item already
  // there keeps its make-index 1.
  GoodArray full(2);
  full.GetAt(0).m_nMakeIndex = 1;
  full.GetAt(1).m_nMakeIndex = 2;
  EXPECT_FALSE(full.Put(item, 0));
  EXPECT_EQ(1, full.GetAt(0).m_nMakeIndex);
  GoodArray bag(2);
  // A default item is empty and is refused before a slot is chosen, so slot 0 stays the first
  // empty one.
  EXPECT_FALSE(bag.Put(CMerItem(), 0));
  EXPECT_EQ(0, bag.FindFirstEmpty());

  full.ClearAll();
  EXPECT_TRUE(full.GetAt(0).IsEmpty());
  EXPECT_TRUE(full.GetAt(1).IsEmpty());
}

}  // namespace
