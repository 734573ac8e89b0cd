// The item record's wire layouts at both sides of version 1920, its rejections, copies and add-ons.
#include "mercenary/records/mer_item.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mercenary/host/mer_process.h"
#include "mercenary/records/mer_item_addon.h"
#include "mercenary/records/record_bytes_for_test.h"

namespace {

// A record whose every field has a value of its own, with the signed bytes negative.
RecordBytes FullItemWire() {
  // The 68 bytes cover the long layout; the tests cut them with Prefix to get shorter records.
  RecordBytes r(68);
  // The bytes at 15 and 17 are read as signed, giving -10 and -128, while the shape at 16 is
  // unsigned and stays 0xC8.
  r.U8(0, 5).Text(1, "Sword").U8(15, 0xF6).U8(16, 0xC8).U8(17, 0x80);
  r.U32(18, 0xC3D2E1F0u);  // byte 21 (0xC3) is the flag word's high byte again
  // 0xFEDC has its top bit set, so a signed 16-bit read would turn up as a negative number.
  r.U16(22, 0xFEDC).U16(24, 0x1234);
  for (int i = 0; i < 10; ++i) r.U8(26 + i, static_cast<uint8_t>(0xA0 + i));
  r.U8(36, 0xFE).U8(37, 0x7F).U16(38, 0x8001).U16(40, 0x4002).U16(42, 0xFFFF);
  r.U32(44, 0x80000001u).U16(48, 1500).U16(50, 60000);
  r.U16(52, 52).U16(54, 0x8054).U16(56, 56);
  // The values run 0x01, 0x11, 0x21 and so on, so the high four bits of the n-th byte equal n,
  // which is what GetNibble is checked against.
  for (int i = 0; i < 10; ++i) r.U8(58 + i, static_cast<uint8_t>(0x10 * i + 1));
  return r;
}

TEST(ItemRecord, RecordSizeFollowsTheServerVersion) {
  EXPECT_EQ(52u, ItemRecordSize(0));
  EXPECT_EQ(52u, ItemRecordSize(1919));
  EXPECT_EQ(68u, ItemRecordSize(1920));
  EXPECT_EQ(68u, ItemRecordSize(2500));
  // The overload without an argument follows the shared host setting. It goes back to 0 at the end
  // so that later tests do not inherit 1920.
  Mer().server_version = 1920;
  EXPECT_EQ(68u, ItemRecordSize());
  Mer().server_version = 0;
  EXPECT_EQ(52u, ItemRecordSize());
}

TEST(ItemRecord, ReadsEveryFieldOfTheShortLayoutAndKeepsTheLongFieldsBelow1920) {
  const RecordBytes r = FullItemWire();
  const std::vector<uint8_t> exact = r.Prefix(52);
  CMerItem item;
  // The fields that a read below 1920 must leave alone get values first, so that a kept field can
  // be told from one reset to 0.
  item.m_nValue52 = 11;
  item.m_nValue54 = 22;
  item.m_nValue56 = 33;
  item.m_btValues58[0] = 44;
  item.m_strLongName = "long";
  item.m_nBagIndex = 7;
  // A nonzero first value makes the add-on non-empty, so the last check of the test can only pass
  // if the read cleared it.
  item.m_Addon.m_nValues[0] = 99;

  // 52 bytes are exactly what version 1919 requires.
  ASSERT_TRUE(item.ReadFromWire(exact.data(), exact.size(), 1919));
  EXPECT_EQ("Sword", item.m_strName);
  EXPECT_EQ(-10, item.m_nKind);
  EXPECT_EQ(0xC8, item.m_btShape);
  EXPECT_EQ(-128, item.m_nValue17);
  EXPECT_EQ(static_cast<int32_t>(0xC3D2E1F0u), item.m_nFlagWord);
  EXPECT_EQ(0xFEDC, item.m_nLooks);
  EXPECT_EQ(0x1234, item.m_nValue24);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(0xA0 + i, item.m_btValues26[i]) << i;
  EXPECT_EQ(-2, item.m_nValue36);
  EXPECT_EQ(127, item.m_nValue37);
  // The value stays positive because the 16-bit word is widened without a sign.
  EXPECT_EQ(0x8001, item.m_nValue38);
  EXPECT_EQ(0x4002, item.m_nValue40);
  EXPECT_EQ(0xFFFF, item.m_nValue42);
  EXPECT_EQ(static_cast<int32_t>(0x80000001u), item.m_nMakeIndex);
  EXPECT_EQ(1500, item.m_nDura);
  EXPECT_EQ(60000, item.m_nMaxDura);
  EXPECT_EQ(0x81, item.m_btFlag);  // 0xC3 & 0x81
  EXPECT_EQ(3, item.m_nLowBits);
  EXPECT_EQ(3, item.GetClass());    // bits 22-23 of 0xC3D2E1F0
  // Not wire fields of this version: untouched, but the add-on is cleared.
  EXPECT_EQ(11, item.m_nValue52);
  EXPECT_EQ(22, item.m_nValue54);
  EXPECT_EQ(33, item.m_nValue56);
  EXPECT_EQ(44, item.m_btValues58[0]);
  EXPECT_EQ("long", item.m_strLongName);
  EXPECT_EQ(7, item.m_nBagIndex);
  EXPECT_TRUE(item.m_Addon.IsEmpty());
}

TEST(ItemRecord, ReadsTheLongFieldsFrom1920) {
  const std::vector<uint8_t> exact = FullItemWire().Prefix(68);
  CMerItem item;
  // The version is passed in, so the result does not depend on what the host has set.
  ASSERT_TRUE(item.ReadFromWire(exact.data(), exact.size(), 1920));
  EXPECT_EQ(52, item.m_nValue52);
  EXPECT_EQ(0x8054, item.m_nValue54);
  EXPECT_EQ(56, item.m_nValue56);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(0x10 * i + 1, item.m_btValues58[i]) << i;
  // The bytes at 58 and 62 are 0x01 and 0x41, so their high halves are 0 and 4.
  EXPECT_EQ(0, item.GetNibble(0));
  EXPECT_EQ(4, item.GetNibble(4));
  EXPECT_EQ(0, item.GetNibble(5));  // only the first five have a nibble
  EXPECT_EQ(0, item.GetNibble(-1));
}

TEST(ItemRecord, UsesTheServerVersionTheHostSet) {
  const std::vector<uint8_t> exact = FullItemWire().Prefix(68);
  CMerItem item;
  Mer().server_version = 1920;
  ASSERT_TRUE(item.ReadFromWire(exact.data(), exact.size()));
  EXPECT_EQ(56, item.m_nValue56);
  // One version lower, 52 bytes are enough; under 1920 the same short record would be refused.
  Mer().server_version = 1919;
  const std::vector<uint8_t> short_record = FullItemWire().Prefix(52);
  CMerItem other;
  EXPECT_TRUE(other.ReadFromWire(short_record.data(), short_record.size()));
  Mer().server_version = 0;
}

TEST(ItemRecord, RejectsBadNameLengthsAndShortRecordsWithoutTouchingTheItem) {
  struct Case {
    const char* label;
    uint8_t name_length;
    size_t size;
    int32_t version;
    bool accepted;
  };
  // The limits are tried from both sides: name lengths 14 and 15, and 51 and 52 bytes below 1920.
  // The 52-byte record from 1920 shows that the version sets the required size, and the 68-byte
  // one below 1920 that extra bytes do no harm.
  const Case cases[] = {
      {"name length 0 gives an empty name", 0, 52, 1919, true},
      {"name length 14 is the longest", 14, 52, 1919, true},
      {"name length 15 is too long", 15, 52, 1919, false},
      {"name length 0x80 is negative", 0x80, 52, 1919, false},
      {"name length 0xFF is negative", 0xFF, 68, 1920, false},
      {"51 bytes below 1920", 5, 51, 1919, false},
      {"52 bytes from 1920", 5, 52, 1920, false},
      {"67 bytes from 1920", 5, 67, 1920, false},
      {"68 bytes below 1920 reads the first 52", 5, 68, 1919, true},
      {"no bytes at all", 5, 0, 1919, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    RecordBytes r = FullItemWire();
    // All 14 name bytes are filled whatever the length byte says, so a length of 5 must give
    // "ABCDE" and nothing from the bytes behind it.
    r.U8(0, c.name_length).Text(1, "ABCDEFGHIJKLMN");
    const std::vector<uint8_t> bytes = r.Prefix(c.size);
    CMerItem item;
    // These values differ from both the defaults and the wire values, so they reveal a store made
    // before a rejection.
    item.m_nMakeIndex = 5;
    item.m_strName = "before";
    item.m_Addon.m_nValues[0] = 5;
    EXPECT_EQ(c.accepted, item.ReadFromWire(bytes.data(), bytes.size(), c.version));
    if (c.accepted) {
      EXPECT_EQ(std::string("ABCDEFGHIJKLMN").substr(0, c.name_length), item.m_strName);
      EXPECT_EQ(static_cast<int32_t>(0x80000001u), item.m_nMakeIndex);
    } else {
      EXPECT_EQ("before", item.m_strName);
      EXPECT_EQ(5, item.m_nMakeIndex);
      EXPECT_EQ(5, item.m_Addon.m_nValues[0]);
      // The wire kind is -10, so 0 shows that the read stopped before this field as well.
      EXPECT_EQ(0, item.m_nKind);
    }
  }
  CMerItem item;
  // The claimed length would be enough for version 1920; the null pointer alone causes the
  // refusal.
  EXPECT_FALSE(item.ReadFromWire(nullptr, 68, 1920));
}

TEST(ItemRecord, NameEndsAtAnEmbeddedNul) {
  RecordBytes r = ItemWire("AB", 1);
  // The explicit count of 5 keeps the NUL and the letters after it, which a plain literal would
  // lose. The length byte covers them too, yet the stored name must stop at "AB".
  r.U8(0, 6).Text(1, std::string("AB\0CD", 5));
  CMerItem item;
  ASSERT_TRUE(item.ReadFromWire(r.data(), r.size(), 1920));
  EXPECT_EQ("AB", item.m_strName);
}

TEST(ItemRecord, FlagByteKeepsOnlyBit80WhenTheValueAt36Is7) {
  struct Case {
    const char* label;
    uint8_t value36;
    uint8_t byte21;
    uint8_t flag;
    int32_t low_bits;
  };
  // The flag and the low bits come from the same byte through different masks. For 0x82 the flag
  // is 0x82 & 0x81 = 0x80 and the low bits are 0x82 & 3 = 2. The mask for value 7 does not touch
  // the low bits, so 0x01 still gives 1 there.
  const Case cases[] = {
      {"value 7 keeps 0x80", 7, 0xFF, 0x80, 3},
      {"value 7 drops 0x01", 7, 0x01, 0x00, 1},
      {"value 6 keeps 0x81", 6, 0xFF, 0x81, 3},
      {"value 0 keeps 0x01", 0, 0x03, 0x01, 3},
      {"value -7 is not 7", 0xF9, 0x82, 0x80, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    RecordBytes r = ItemWire("A", 1);
    r.U8(36, c.value36).U8(21, c.byte21);
    CMerItem item;
    ASSERT_TRUE(item.ReadFromWire(r.data(), r.size(), 1920));
    EXPECT_EQ(c.flag, item.m_btFlag);
    EXPECT_EQ(c.low_bits, item.m_nLowBits);
  }
}

TEST(ItemRecord, ClearTakeAndCopyLeaveTheConstructorFieldsAlone) {
  CMerItem fresh;
  EXPECT_TRUE(fresh.IsEmpty());
  EXPECT_EQ(-1, fresh.m_nBagIndex);
  // These are the nonzero defaults among the constructor-only fields.
  EXPECT_EQ(2, fresh.m_nCtorValues[2]);
  EXPECT_EQ(3, fresh.m_nCtorValues[5]);
  EXPECT_EQ(1, fresh.m_btCtorBytes[0]);

  CMerItem source;
  const RecordBytes r = FullItemWire();
  ASSERT_TRUE(source.ReadFromWire(r.data(), r.size(), 1920));
  // The long name, the bag index and the add-on do not come from the item record, so they are set
  // by hand to show that a copy carries them.
  source.m_strLongName = "long";
  source.m_nBagIndex = 3;
  source.m_Addon.m_nValues[0] = 9;
  // The source's constructor-only fields are made to differ from the defaults; a copy that took
  // them along would show 77 and 88 below instead of 0.
  source.m_nCtorValues[0] = 77;
  source.m_btCtorBytes[1] = 88;

  CMerItem copy;
  copy.CopyFrom(source);
  EXPECT_EQ(source.m_nMakeIndex, copy.m_nMakeIndex);
  EXPECT_EQ("Sword", copy.m_strName);
  EXPECT_EQ("long", copy.m_strLongName);
  EXPECT_EQ(3, copy.m_nBagIndex);
  EXPECT_EQ(9, copy.m_Addon.m_nValues[0]);
  EXPECT_EQ(56, copy.m_nValue56);
  EXPECT_EQ(0, copy.m_nCtorValues[0]);
  EXPECT_EQ(0, copy.m_btCtorBytes[1]);

  // A nonzero make-index replaces only that field, so the copied name survives, while 0 takes the
  // path through Clear and empties the record.
  copy.Take(42);
  EXPECT_EQ(42, copy.m_nMakeIndex);
  EXPECT_EQ("Sword", copy.m_strName);
  copy.Take(0);
  EXPECT_TRUE(copy.IsEmpty());
  EXPECT_EQ("", copy.m_strName);
  EXPECT_EQ("", copy.m_strLongName);
  EXPECT_EQ(-1, copy.m_nBagIndex);
  EXPECT_TRUE(copy.m_Addon.IsEmpty());
  EXPECT_EQ(0, copy.m_nValue56);

  source.Clear();
  EXPECT_TRUE(source.IsEmpty());
  // Clear copies from a fresh item through CopyFrom, so the source keeps its own 77 and 88 and
  // does not return to the defaults.
  EXPECT_EQ(77, source.m_nCtorValues[0]);
  EXPECT_EQ(88, source.m_btCtorBytes[1]);
}

TEST(ItemRecord, MakeIndexIsTheFirstMemberTheHostSees) {
  CMerItem item;
  // Equal addresses mean that the make-index lies at offset 0. The casts are needed because the
  // two pointers have different types.
  EXPECT_EQ(static_cast<void*>(&item), static_cast<void*>(&item.m_nMakeIndex));
}

TEST(ItemRecord, RepairableKinds) {
  // Both ends of the ranges 7-9 and 70-72 are here, along with the single kinds 25, 56 and 57.
  const int32_t never[] = {0, 1, 4, 7, 8, 9, 25, 31, 40, 54, 56, 57, 70, 71, 72};
  // Most of these are direct neighbours of the excluded kinds, such as 5, 6, 10, 24, 26, 30, 55
  // and 58. The kind is a signed byte on the wire, so -1 can occur and 127 is the largest value.
  const int32_t repairable[] = {-1, 5, 6, 10, 24, 26, 30, 55, 58, 69, 73, 127};
  CMerItem item;
  for (int32_t kind : never) {
    item.m_nKind = kind;
    EXPECT_FALSE(item.IsRepairable()) << kind;
  }
  for (int32_t kind : repairable) {
    item.m_nKind = kind;
    EXPECT_TRUE(item.IsRepairable()) << kind;
  }
}

TEST(ItemRecord, AttachAddonOnlyToItemsThatCanCarryOne) {
  CMerItemAddon addon;
  addon.m_nValues[0] = 1234;
  addon.m_nEnchant = 600;
  struct Case {
    const char* label;
    int32_t make_index;
    int32_t kind;
    uint8_t shape;
    bool with_addon;
    bool attached;
  };
  // Each refused case breaks one condition. Kind 0 with shape 24 shows that the shape exception
  // belongs to kind 3 alone, and the empty item shows that a repairable kind does not help without
  // a make-index.
  const Case cases[] = {
      {"repairable item", 1234, 5, 0, true, true},
      {"kind 3 shape 24", 1234, 3, 24, true, true},
      {"kind 3 other shape", 1234, 3, 25, true, false},
      {"unrepairable kind", 1234, 0, 24, true, false},
      {"empty item", 0, 5, 0, true, false},
      {"no add-on given", 1234, 5, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    CMerItem item;
    item.m_nMakeIndex = c.make_index;
    item.m_nKind = c.kind;
    item.m_btShape = c.shape;
    item.m_Addon.m_nValues[0] = 55;  // an earlier add-on is always replaced or cleared
    item.AttachAddon(c.with_addon ? &addon : nullptr);
    // When nothing is attached the expected value is 0, not 55, because a refusal also removes the
    // earlier add-on.
    EXPECT_EQ(c.attached ? 1234 : 0, item.m_Addon.m_nValues[0]);
    EXPECT_EQ(c.attached ? 600 : 0, item.m_Addon.m_nEnchant);
    EXPECT_EQ(c.attached, item.HasAddon());
  }
}

// Add-on block of 40 bytes with values at every offset.
RecordBytes AddonWire(uint8_t layout) {
  RecordBytes r(40);
  // The five values are 0x01010101 to 0x05050505, so a wrong index or offset shows in the result.
  for (int i = 0; i < 5; ++i) r.U32(4 * i, 0x01010101u * static_cast<uint32_t>(i + 1));
  // Byte 25 is the last of the four bytes at 22, the one GetGrade returns.
  r.U16(20, 0xBEEF).U8(22, 22).U8(23, 23).U8(24, 24).U8(25, 2);
  // Each byte holds its own offset, so the last byte of layout 2's four is 29 and the last of
  // layout 1's six is 31.
  for (int i = 26; i < 32; ++i) r.U8(i, static_cast<uint8_t>(i));
  r.U16(32, 0xA032).U16(34, 0xB034).U16(36, 0xC036).U8(38, layout).U8(39, 39);
  return r;
}

TEST(ItemAddon, ReadsTheCommonFieldsAndTheLayoutItSelects) {
  // Selectors 3 and 0 name no layout, so only the common fields may be set for them.
  for (uint8_t layout : {1, 2, 3, 0}) {
    SCOPED_TRACE(static_cast<int>(layout));
    const std::vector<uint8_t> block = AddonWire(layout).Prefix(40);
    CMerItemAddon addon;
    addon.m_nLayout1A = addon.m_nLayout2A = 77;  // a re-read starts from a clear record
    ASSERT_TRUE(addon.ReadFromWire(block.data(), block.size()));
    EXPECT_EQ(0x01010101, addon.GetMakeIndex());
    EXPECT_EQ(0x05050505, addon.m_nValues[4]);
    EXPECT_EQ(0xBEEF, addon.m_wValue20);
    EXPECT_EQ(22, addon.m_btValues22[0]);
    EXPECT_EQ(2, addon.GetGrade());
    EXPECT_EQ(0xA032, addon.m_nEnchant);
    EXPECT_EQ(layout, addon.m_btLayout);
    EXPECT_EQ(39, addon.m_btValue39);
    // The word at 32 must appear here only for layout 2, although m_nEnchant holds it for every
    // selector.
    EXPECT_EQ(layout == 2 ? 0xA032 : 0, addon.m_nLayout2A);
    EXPECT_EQ(layout == 2 ? 0xB034 : 0, addon.m_nLayout2B);
    EXPECT_EQ(layout == 2 ? 29 : 0, addon.m_btLayout2[3]);
    EXPECT_EQ(layout == 1 ? 0xA032 : 0, addon.m_nLayout1A);
    EXPECT_EQ(layout == 1 ? 0xB034 : 0, addon.m_nLayout1B);
    EXPECT_EQ(layout == 1 ? 0xC036 : 0, addon.m_nLayout1C);
    EXPECT_EQ(layout == 1 ? 31 : 0, addon.m_btLayout1[5]);
  }
}

TEST(ItemAddon, AShortBlockClearsTheAddon) {
  // One byte short of the 40 that are needed.
  const std::vector<uint8_t> block = AddonWire(1).Prefix(39);
  CMerItemAddon addon;
  // Nonzero values make the clearing visible. Unlike an item record, a refused add-on block does
  // not leave the old contents in place.
  addon.m_nValues[0] = 5;
  addon.m_nEnchant = 6;
  EXPECT_FALSE(addon.ReadFromWire(block.data(), block.size()));
  EXPECT_TRUE(addon.IsEmpty());
  EXPECT_EQ(0, addon.m_nEnchant);
  EXPECT_FALSE(addon.ReadFromWire(nullptr, 40));

  // Bytes from 40 on are not read, so a longer block gives the same fields as one of exactly 40
  // bytes.
  const std::vector<uint8_t> longer = AddonWire(2).Resize(256).Prefix(256);
  EXPECT_TRUE(addon.ReadFromWire(longer.data(), longer.size()));
  EXPECT_EQ(0xB034, addon.m_nLayout2B);
}

TEST(ItemAddon, EnchantValueIsSetAlone) {
  const RecordBytes r = AddonWire(2);
  CMerItemAddon addon;
  ASSERT_TRUE(addon.ReadFromWire(r.data(), r.size()));
  addon.SetEnchantValue(0xFFFF);
  EXPECT_EQ(0xFFFF, addon.m_nEnchant);
  // Layout 2 took its own copy of the word at 32 during the read, and the new enchant value does
  // not reach it.
  EXPECT_EQ(0xA032, addon.m_nLayout2A);
}

}  // namespace
