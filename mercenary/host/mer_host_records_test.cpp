// The records that cross to the host, seen as a host built by another compiler sees them: raw bytes at the
// offsets the host header documents (written out here, not taken from the headers), and a host's own item
// record, in the host's memory, found and emptied by the plug-in with plain stores only.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "mercenary/host/mer_host.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/records/record_bytes_for_test.h"
#include "mercenary/testing/fake_mer_host.h"
#include "mercenary/world/mer_world.h"

namespace {

// Checks record layouts by filling records through the plug-in's own calls and reading them back
// by offset, so a field that moves fails here even if all the C++ code still agrees with itself.
// The multi-byte readers copy with memcpy, which works at any alignment. The item and magic tests
// go from wire bytes to an object and then look at its memory. The last test runs the other way: a
// hand-written host record is reached by CMerWorld through the process-wide host pointer, changed
// there, and inspected again as bytes.
int32_t I32At(const void* record, size_t offset) {
  int32_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(record) + offset, 4);
  return v;
}
uint16_t U16At(const void* record, size_t offset) {
  uint16_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(record) + offset, 2);
  return v;
}
uint8_t U8At(const void* record, size_t offset) { return static_cast<const uint8_t*>(record)[offset]; }
std::string BytesAt(const void* record, size_t offset, size_t n) {
  return std::string(static_cast<const char*>(record) + offset, n);
}

TEST(HostRecords, ItemFieldsLieAtTheirDocumentedOffsets) {
  RecordBytes wire = ItemWire("Sword", 4242);
  // The values differ from each other, so a field stored in the wrong place shows: the 16-bit 333
  // at wire offset 22 must appear as a 32-bit 333 at record offset 32.
  wire.U8(15, 5).U8(16, 24).U16(22, 333).U16(42, 77).U16(48, 90).U16(50, 100).U16(52, 520);
  CMerItem item;
  ASSERT_TRUE(item.ReadFromWire(wire.data(), wire.size(), 1920));
  item.SetLongName("Fine Sword");
  item.m_Addon.m_nValues[0] = 4242;
  item.m_Addon.m_nEnchant = 9;
  item.m_Addon.m_btLayout = 2;
  static_assert(sizeof(CMerItem) == 360, "the documented size");
  const void* r = &item;
  EXPECT_EQ(4242, I32At(r, 0));
  EXPECT_EQ(std::string("Sword") + std::string(11, '\0'), BytesAt(r, 4, 16));
  EXPECT_EQ(5, I32At(r, 20));
  EXPECT_EQ(24, U8At(r, 24));
  // The one-byte field at 24 is followed by three bytes that must be zero, not leftovers.
  EXPECT_EQ(std::string(3, '\0'), BytesAt(r, 25, 3));
  EXPECT_EQ(333, I32At(r, 32));
  EXPECT_EQ(90, I32At(r, 36));
  EXPECT_EQ(100, I32At(r, 40));
  EXPECT_EQ(77, I32At(r, 80));
  EXPECT_EQ(std::string("Fine Sword") + std::string(118, '\0'), BytesAt(r, 85, 128));
  EXPECT_EQ(4242, I32At(r, 220));
  EXPECT_EQ(9, I32At(r, 220 + 56));
  EXPECT_EQ(2, U8At(r, 220 + 60));
  EXPECT_EQ(520, I32At(r, 284));
  // The test sets none of the values from here on; they come from constructing or parsing the
  // item.
  EXPECT_EQ(-1, I32At(r, 312));
  EXPECT_EQ(2, I32At(r, 320 + 8));
  EXPECT_EQ(3, I32At(r, 320 + 20));
  EXPECT_EQ(1, U8At(r, 356));
}

TEST(HostRecords, MagicFieldsLieAtTheirDocumentedOffsets) {
  RecordBytes wire = MagicWire(26, "FireBall", 3);
  // Wire order and record order differ: 44 lies before 1500 on the wire (6 and 56) but after it in
  // the record (102 and 86).
  wire.U8(0, 'k').U16(6, 44).U16(56, 1500).U8(60, 0xFE);
  CMerMagic magic;
  ASSERT_TRUE(magic.ReadFromWire(wire.data(), wire.size()));
  static_assert(sizeof(CMerMagic) == 108, "the documented size");
  const void* r = &magic;
  EXPECT_EQ('k', U8At(r, 0));
  EXPECT_EQ(3, I32At(r, 4));
  EXPECT_EQ(26, U16At(r, 10));
  EXPECT_EQ(std::string("FireBall") + std::string(8, '\0'), BytesAt(r, 12, 16));
  EXPECT_EQ(0xFE, U8At(r, 81));
  EXPECT_EQ(1500, U16At(r, 86));
  EXPECT_EQ(-1, I32At(r, 88));
  EXPECT_EQ(44, U16At(r, 102));
}

// The arrays of the attribute view: the address of the first record, then the count.
TEST(HostRecords, ArraysAreTheirRecordsAddressAndCount) {
  CMerCharacter companion;
  const struct {
    const void* array;
    const void* first;
    int32_t count;
  } arrays[] = {{&companion.m_Bag, &companion.m_Bag.GetAt(0), 40},
                {&companion.m_Equip, &companion.m_Equip.GetAt(0), 14},
                {&companion.m_Magics, &companion.m_Magics.GetAt(0), 60}};
  for (const auto& a : arrays) {
    const void* records = nullptr;
    std::memcpy(&records, a.array, sizeof records);
    EXPECT_EQ(a.first, records);
    // The count lies one pointer after the start, which holds for 4-byte and 8-byte pointers
    // alike.
    EXPECT_EQ(a.count, I32At(a.array, sizeof(void*)));
  }
  // Neighbouring records must lie exactly one record size apart, 360 and 108 bytes, so that the
  // first address plus index times size reaches the others.
  EXPECT_EQ(static_cast<const void*>(&companion.m_Bag.GetAt(1)),
            static_cast<const void*>(static_cast<const uint8_t*>(arrays[0].first) + 360));
  EXPECT_EQ(static_cast<const void*>(&companion.m_Magics.GetAt(1)),
            static_cast<const void*>(static_cast<const uint8_t*>(arrays[2].first) + 108));
}

// A host's item record (slot 29) in memory the host allocated: kind at 0, the item from 4.
TEST(HostRecords, HostsItemRecordIsFoundAndEmptiedInPlace) {
  // 364 is the 4-byte kind plus the 360-byte item; the 16 guard bytes catch writes past the end.
  constexpr size_t kRecord = 364, kGuard = 16;
  auto* memory = static_cast<uint8_t*>(std::malloc(kRecord + kGuard));
  ASSERT_NE(nullptr, memory);
  std::memset(memory, 0x5A, kRecord + kGuard);  // a host need not zero what it does not use
  const int32_t kind = 10, make_index = 77, bag_index = 5;
  std::memcpy(memory, &kind, 4);
  std::memcpy(memory + 4, &make_index, 4);
  // Only five bytes are written, so the other eleven of the name field stay 0x5A and the name
  // comparison below has to stop at the NUL.
  std::memcpy(memory + 8, "Herb\0", 5);
  std::memcpy(memory + 4 + 312, &bag_index, 4);

  FakeMerHost host;
  host.host_item = memory;
  Mer().host = &host;
  {
    CMerWorld world;
    CMerItem* found = world.FindItemByMakeIndex(77);
    ASSERT_EQ(static_cast<void*>(memory + 4), static_cast<void*>(found));
    EXPECT_EQ("Herb", found->m_strName);
    world.SetItemName(77, "Fine Herb");
    EXPECT_TRUE(world.DeleteItem(77));
    EXPECT_EQ("", world.GetItemName(77));
  }
  // The fake host is a local while Mer() outlives the test, so the pointer is cleared before it
  // can dangle; the inner scope has already destroyed the world by then.
  Mer().host = nullptr;
  EXPECT_EQ(10, I32At(memory, 0)) << "the kind is the host's";
  EXPECT_EQ(0, I32At(memory, 4));
  // Sixteen zeros, not just a leading NUL: the 0x5A filler behind the name must go too.
  EXPECT_EQ(std::string(16, '\0'), BytesAt(memory, 8, 16));
  EXPECT_EQ(-1, I32At(memory, 4 + 312));
  EXPECT_EQ(std::string(36, '\x5a'), BytesAt(memory, 4 + 320, 36)) << "the constructor's fields are left alone";
  EXPECT_EQ(std::string(kGuard, '\x5a'), BytesAt(memory, kRecord, kGuard)) << "nothing beyond the record";
  std::free(memory);
}

}  // namespace
