// The field reader never reads outside the bytes it was given.
#include "mercenary/records/wire_fields.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(WireFields, ReadsLittleEndianFieldsAtUnalignedOffsets) {
  const std::vector<uint8_t> bytes = {0x01, 0xF0, 0xDE, 0xBC, 0x9A, 0x41, 0x42, 0x00, 0x43};
  const WireFields in(bytes.data(), bytes.size());
  EXPECT_EQ(0x01, in.U8(0));
  EXPECT_EQ(-16, in.I8(1));
  EXPECT_EQ(0xDEF0, in.U16(1));
  EXPECT_EQ(0x9ABCDEF0u, in.U32(1));
  EXPECT_EQ(static_cast<int32_t>(0x9ABCDEF0u), in.I32(1));
  EXPECT_EQ("AB", in.Text(5, 4));
  EXPECT_EQ("A", in.Text(5, 1));
}

TEST(WireFields, FieldsPastTheEndReadAsZero) {
  const std::vector<uint8_t> bytes = {0xFF, 0xFF, 0xFF};
  const WireFields in(bytes.data(), bytes.size());
  EXPECT_TRUE(in.Has(0, 3));
  EXPECT_TRUE(in.Has(3, 0));
  EXPECT_FALSE(in.Has(1, 3));
  EXPECT_FALSE(in.Has(4, 0));
  EXPECT_FALSE(in.Has(static_cast<size_t>(-1), 2));  // no wrap-around
  EXPECT_EQ(0u, in.U32(0));
  EXPECT_EQ(0, in.U16(2));
  EXPECT_EQ(0, in.U8(3));
  EXPECT_EQ("", in.Text(1, 3));
  uint8_t out[4] = {1, 2, 3, 4};
  in.Bytes(1, 4, out);
  EXPECT_EQ(0, out[0] | out[1] | out[2] | out[3]);

  const WireFields none(nullptr, 100);
  EXPECT_EQ(0u, none.size());
  EXPECT_EQ(0, none.U8(0));
}

}  // namespace
