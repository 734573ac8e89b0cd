// The magic record's reads at every length that matters, its cost rule and the magic array.
#include "mercenary/records/mer_magic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mercenary/host/mer_process.h"
#include "mercenary/records/magic_data_array.h"
#include "mercenary/records/record_bytes_for_test.h"

namespace {

// A 91-byte record with a value of its own in every field.
RecordBytes FullMagicWire() {
  RecordBytes r(91);
  // The level byte 0xFF is signed and must read as -1.
  r.U8(0, 'F').U8(1, 0xFF).U16(4, 0x0404).U16(6, 0x0606).U16(8, 0x0808);
  // Twelve characters are the longest name accepted; they fill bytes 11-22, right up to the field
  // at 23.
  r.U8(10, 12).Text(11, "FireBallFire");
  r.U8(23, 23).U8(24, 24).U8(25, 25).U16(26, 0x2626).U16(28, 0x2828);
  for (int i = 30; i < 34; ++i) r.U8(i, static_cast<uint8_t>(i));
  r.U32(36, 0x80000036u).U32(40, 40).U32(44, 44).U32(48, 48).U8(53, 53).U16(56, 0xE056);
  // 0xF0 is read as signed, so the cost addend becomes -16, while its neighbours are unsigned.
  r.U8(60, 0xF0).U8(61, 61).U8(62, 62).U8(64, 64).U8(66, 66).U8(67, 67);
  r.U32(68, 68).U32(72, 0xFFFFFF72u).U8(76, 76).U8(77, 77).U8(78, 78);
  r.U32(79, 79).U32(83, 83).U32(87, 0x87878787u);
  return r;
}

TEST(MagicRecord, RecordSizeFollowsTheServerVersion) {
  EXPECT_EQ(84u, MagicRecordSize(1977));
  EXPECT_EQ(91u, MagicRecordSize(1978));
  // The overload without an argument reads this shared setting, which is set back to 0 below for
  // the tests that follow.
  Mer().server_version = 1978;
  EXPECT_EQ(91u, MagicRecordSize());
  Mer().server_version = 0;
  EXPECT_EQ(84u, MagicRecordSize());
}

TEST(MagicRecord, ReadsEveryFieldOfAWholeRecord) {
  const std::vector<uint8_t> bytes = FullMagicWire().Prefix(91);
  CMerMagic magic;
  // Neither field is on the wire, but they are treated differently: a read clears the gear flag
  // and leaves the values after the delay alone.
  magic.m_btGearFlag = 1;
  magic.m_nAfterDelay[1] = 5;
  ASSERT_TRUE(magic.ReadFromWire(bytes.data(), bytes.size()));
  EXPECT_EQ('F', magic.m_btKey);
  EXPECT_EQ(-1, magic.m_nLevel);
  EXPECT_EQ(0x0404, magic.m_wValue4);
  EXPECT_EQ(0x0606, magic.m_wCostBase4);
  EXPECT_EQ(0x0808, magic.m_wMagicId);
  EXPECT_EQ("FireBallFire", magic.m_strName);
  EXPECT_EQ(23, magic.m_btValue23);
  EXPECT_EQ(24, magic.m_btValue24);
  EXPECT_EQ(25, magic.m_btCostAdd4);
  EXPECT_EQ(0x2626, magic.m_wCostBase);
  EXPECT_EQ(0x2828, magic.m_wValue28);
  EXPECT_EQ(30, magic.m_btValues30[0]);
  EXPECT_EQ(33, magic.m_btValues30[3]);
  EXPECT_EQ(static_cast<int32_t>(0x80000036u), magic.m_nValue36);
  EXPECT_EQ(40, magic.m_nValue40);
  EXPECT_EQ(44, magic.m_nValue44);
  EXPECT_EQ(48, magic.m_nValue48);
  EXPECT_EQ(53, magic.m_btValue53);
  EXPECT_EQ(0xE056, magic.m_wDelay);
  EXPECT_EQ(-16, magic.m_chCostAdd);
  EXPECT_EQ(61, magic.m_btValue61);
  EXPECT_EQ(62, magic.m_btValue62);
  EXPECT_EQ(64, magic.m_btValue64);
  EXPECT_EQ(66, magic.m_btValue66);
  EXPECT_EQ(67, magic.m_btValue67);
  EXPECT_EQ(68, magic.m_nValue68);
  EXPECT_EQ(static_cast<int32_t>(0xFFFFFF72u), magic.m_nValue72);
  EXPECT_EQ(76, magic.m_btValues76[0]);
  EXPECT_EQ(78, magic.m_btValues76[2]);
  EXPECT_EQ(79, magic.m_nValue79);
  EXPECT_EQ(83, magic.m_nValue83);
  EXPECT_EQ(static_cast<int32_t>(0x87878787u), magic.m_nValue87);
  EXPECT_EQ(0, magic.m_btGearFlag);
  EXPECT_EQ(5, magic.m_nAfterDelay[1]);
}

TEST(MagicRecord, ReadsOnlyTheFieldsTheRecordHolds) {
  struct Case {
    const char* label;
    size_t length;
    bool accepted;
    int32_t value72, value79, value83, value87;
    uint8_t value78;
  };
  // An int32 counts only when all four of its bytes are there: the one at 72 needs 76 bytes, 79
  // needs 83, 83 needs 87 and 87 needs 91. A field that is cut short gives 0, not the part that
  // arrived.
  const Case cases[] = {
      {"74 bytes are too few", 74, false, 0, 0, 0, 0, 0},
      {"75 bytes end inside the int32 at 72", 75, true, 0, 0, 0, 0, 0},
      {"76 bytes hold the int32 at 72", 76, true, static_cast<int32_t>(0xFFFFFF72u), 0, 0, 0, 0},
      {"82 bytes end inside the int32 at 79", 82, true, static_cast<int32_t>(0xFFFFFF72u), 0, 0, 0, 78},
      {"84 bytes, the short layout", 84, true, static_cast<int32_t>(0xFFFFFF72u), 79, 0, 0, 78},
      {"87 bytes hold 83", 87, true, static_cast<int32_t>(0xFFFFFF72u), 79, 83, 0, 78},
      {"91 bytes, the long layout", 91, true, static_cast<int32_t>(0xFFFFFF72u), 79, 83,
       static_cast<int32_t>(0x87878787u), 78},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::vector<uint8_t> bytes = FullMagicWire().Prefix(c.length);
    CMerMagic magic;
    // Starting from 1 shows that a field beyond the record's end is set to 0, not merely skipped.
    magic.m_nValue72 = magic.m_nValue79 = magic.m_nValue83 = magic.m_nValue87 = 1;
    magic.m_btValues76[2] = 1;
    EXPECT_EQ(c.accepted, magic.ReadFromWire(bytes.data(), bytes.size()));
    if (!c.accepted) {
      // The id is still the default, so nothing was stored before the length check failed.
      EXPECT_EQ(0, magic.m_wMagicId);
      EXPECT_EQ(1, magic.m_nValue72);
      continue;
    }
    EXPECT_EQ(0x0808, magic.m_wMagicId);
    // This field ends at byte 71, inside the 75-byte minimum, so every accepted length must
    // deliver it.
    EXPECT_EQ(68, magic.m_nValue68);
    EXPECT_EQ(c.value72, magic.m_nValue72);
    EXPECT_EQ(c.value78, magic.m_btValues76[2]);
    EXPECT_EQ(c.value79, magic.m_nValue79);
    EXPECT_EQ(c.value83, magic.m_nValue83);
    EXPECT_EQ(c.value87, magic.m_nValue87);
  }
}

TEST(MagicRecord, RejectsNameLengthsOutside1To12) {
  // 0 and 13 lie just outside the limits, and 0x80 and 0xFF are negative as signed bytes. Item
  // records accept an empty name; magic records do not.
  for (uint8_t name_length : {0, 13, 0x80, 0xFF}) {
    SCOPED_TRACE(static_cast<int>(name_length));
    RecordBytes r = FullMagicWire();
    r.U8(10, name_length);
    CMerMagic magic;
    magic.m_wMagicId = 3;
    magic.m_strName = "kept";
    EXPECT_FALSE(magic.ReadFromWire(r.data(), r.size()));
    EXPECT_EQ(3, magic.m_wMagicId);
    EXPECT_EQ("kept", magic.m_strName);
  }
  // One character is the lower limit of the name length.
  const RecordBytes one = MagicWire(7, "A");
  CMerMagic magic;
  EXPECT_TRUE(magic.ReadFromWire(one.data(), one.size()));
  EXPECT_EQ("A", magic.m_strName);
  EXPECT_FALSE(magic.ReadFromWire(nullptr, 91));
}

TEST(MagicRecord, ClearAndCopy) {
  CMerMagic magic;
  EXPECT_TRUE(magic.IsEmpty());
  EXPECT_EQ(-1, magic.m_nAfterDelay[0]);
  const RecordBytes r = FullMagicWire();
  ASSERT_TRUE(magic.ReadFromWire(r.data(), r.size()));
  // 9 differs from the default -1, so both the copy and the later reset can be seen.
  magic.m_nAfterDelay[0] = 9;
  CMerMagic copy;
  copy.CopyFrom(magic);
  EXPECT_EQ("FireBallFire", copy.m_strName);
  EXPECT_EQ(9, copy.m_nAfterDelay[0]);
  // Clear assigns a fresh record, so the first value after the delay returns to -1 and not to 0.
  copy.Clear();
  EXPECT_TRUE(copy.IsEmpty());
  EXPECT_EQ("", copy.m_strName);
  EXPECT_EQ(-1, copy.m_nAfterDelay[0]);
  EXPECT_EQ(0, copy.m_wDelay);
}

TEST(MagicRecord, CostRuleChangesAtLevel4) {
  struct Case {
    const char* label;
    int32_t level;
    uint16_t base;
    int8_t add;
    uint16_t base4;
    uint8_t add4;
    int32_t cost;
  };
  // The 99s sit in the fields that the level must not use, so taking the wrong branch gives a
  // visibly different cost. Level 3 gives 7 - 3 + 0.5 = 4.5, cut to 4. Level -3 has the factor
  // -0.5, so 20 gives -10 + 0.5 = -9.5, which the cast turns into -9 where rounding down would
  // give -10.
  const Case cases[] = {
      {"level 2: 10 x 0.25 x 3 + 3 + 0.5", 2, 10, 3, 99, 99, 11},
      {"level 0 rounds half up: 2 x 0.25 + 0.5", 0, 2, 0, 99, 99, 1},
      {"level 3 with a negative addend: 7 x 0.25 x 4 - 3 + 0.5", 3, 7, -3, 99, 99, 4},
      {"level 5 uses the level-4 fields: 8 x 0.25 x 6 + 1", 5, 99, 99, 8, 1, 13},
      {"level 4 adds no half: 3 x 0.25 x 5 + 0 = 3.75", 4, 99, 99, 3, 0, 3},
      {"level -1 costs the addend: 0 + 2 + 0.5", -1, 40, 2, 99, 99, 2},
      {"level -3 truncates toward zero: -10 + 0.5", -3, 20, 0, 99, 99, -9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CMerMagic magic;
    magic.m_nLevel = c.level;
    magic.m_wCostBase = c.base;
    magic.m_chCostAdd = c.add;
    magic.m_wCostBase4 = c.base4;
    magic.m_btCostAdd4 = c.add4;
    EXPECT_EQ(c.cost, magic.GetCost());
  }
}

// Five entries with the ids 11-15, named after their ids.
MagicDataArray FiveMagics() {
  MagicDataArray array(5);
  for (int32_t i = 0; i < 5; ++i) {
    array.GetAt(i).m_wMagicId = static_cast<uint16_t>(11 + i);
    array.GetAt(i).m_strName = std::to_string(11 + i);
  }
  return array;
}

TEST(MagicDataArray, IndexOutsideTheArrayThrowsTheRangeText) {
  MagicDataArray list(60);
  EXPECT_EQ(60, list.GetCount());
  // The text ends in the refused index. 60 is the first one past the end, and 59 below is the last
  // valid one.
  EXPECT_EQ("MagicDataArray\xd4\xbd\xbd\xe7:60", RangeErrorText(list, 60));
  EXPECT_EQ("MagicDataArray\xd4\xbd\xbd\xe7:-5", RangeErrorText(list, -5));
  EXPECT_NO_THROW(list.GetAt(59));
}

TEST(MagicDataArray, FindComparesSixteenBitIds) {
  MagicDataArray list = FiveMagics();
  EXPECT_EQ(2, list.FindIndex(13));
  // 0x1000D has 13 in its low 16 bits, the only part that is compared.
  EXPECT_EQ(2, list.FindIndex(0x10000 + 13));
  // The addresses are compared because Find points into the array itself, so a change through the
  // pointer changes the entry.
  EXPECT_EQ(&list.GetAt(2), list.Find(13));
  EXPECT_EQ(-1, list.FindIndex(99));
  EXPECT_EQ(nullptr, list.Find(99));
}

TEST(MagicDataArray, RemoveMovesTheLaterEntriesDown) {
  MagicDataArray list = FiveMagics();
  list.Remove(13);
  // "15" appears twice: the last entry was copied down to index 3, and the original at index 4
  // lost only its id.
  const char* names[] = {"11", "12", "14", "15", "15"};
  const uint16_t ids[] = {11, 12, 14, 15, 0};
  for (int32_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ids[i], list.GetAt(i).m_wMagicId);
    EXPECT_EQ(names[i], list.GetAt(i).m_strName);
  }

  list.Remove(0);   // id 0 does nothing, although the last entry now has it
  list.Remove(99);  // nor does an id that is not listed
  // The low 16 bits of 0x10000 are 0, so this counts as id 0 and returns before any search.
  list.Remove(0x10000);
  EXPECT_EQ(15, list.GetAt(3).m_wMagicId);
  EXPECT_EQ("15", list.GetAt(4).m_strName);

  // Id 15 is now at index 3. The entry behind it, which already has id 0, moves down over it, so
  // index 3 ends with id 0 as well.
  list.Remove(15);
  EXPECT_EQ(0, list.GetAt(3).m_wMagicId);
  list.ClearIds();
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(0, list.GetAt(i).m_wMagicId);
  // The name is still there because ClearIds resets nothing but the ids.
  EXPECT_EQ("11", list.GetAt(0).m_strName);
}

}  // namespace
