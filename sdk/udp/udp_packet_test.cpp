// The datagram: header layout byte by byte, the sequence counter of a fresh process, building with the
// digest a server expects, the payload limit, and parsing replies of every size that matters.
#include "sdk/udp/udp_packet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "sdk/testing/digest_oracle.h"

namespace {

// Checks the packet code by looking at raw bytes. The readers here are separate from the ones
// under test, so a byte-order error there is not cancelled by the same error in the check.
// Expected digests come from sdk_testing::ExpectedDigest, and replies are put together by hand
// with Reply. The sequence counter belongs to the whole process, so tests compare with a value
// read beforehand, except the one that runs in a child process.
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

UDP_PACKET_HEAD Head(uint16_t command, uint16_t word1, uint16_t word2) {
  UDP_PACKET_HEAD head;
  // A zero fill would hide a missing write: the constant at offset 14 has to end up 0, and only a
  // non-zero start shows that it was set.
  std::memset(&head, 0xCC, sizeof(head));  // constants, length, sequence and digest are the packet's to set
  head.wCommand = command;
  head.wCallerWord1 = word1;
  head.wCallerWord2 = word2;
  return head;
}

TEST(UdpPacketHead, StoresEveryFieldLittleEndianAtItsOffset) {
  UDP_PACKET_HEAD head;
  // The values make the byte at offset n equal n + 1: 0x0605 at offset 4 is stored as 05 06, and
  // the digest starts at offset 20 with 0x15, which is 21. A swapped or misplaced byte therefore
  // shows at once.
  head.dwLength = 0x04030201u;
  head.wCommand = 0x0605;
  head.dwSequence = 0x0A090807u;
  head.wCallerWord1 = 0x0C0B;
  head.wConstOne = 0x0E0D;
  head.wConstZero = 0x100F;
  head.wCallerWord2 = 0x1211;
  head.wConstOneB = 0x1413;
  for (size_t i = 0; i < kUdpDigestSize; ++i) head.byDigest[i] = static_cast<uint8_t>(0x15 + i);
  uint8_t bytes[kUdpHeadSize];
  StoreUdpPacketHead(head, bytes);
  for (size_t i = 0; i < kUdpHeadSize; ++i) EXPECT_EQ(i + 1, bytes[i]) << "offset " << i;
  const UDP_PACKET_HEAD back = LoadUdpPacketHead(bytes);
  // The struct is packed, so there are no padding bytes with unset values to upset memcmp.
  EXPECT_EQ(0, std::memcmp(&head, &back, sizeof(head)));
}

// The child's part: the first two packets of the process, built by two packet objects.
int FirstTwoSequencesAre10001And10002() {
  auto first = std::make_unique<CUDPPacket>();
  auto second = std::make_unique<CUDPPacket>();
  first->Build(Head(0x1000, 1, 2), 3, "abc", "key");
  second->Build(Head(0x1100, 1, 2), 0, "", "key");
  UDP_PACKET_HEAD a;
  UDP_PACKET_HEAD b;
  first->GetHeader(&a);
  second->GetHeader(&b);
  return a.dwSequence == 10001 && b.dwSequence == 10002 ? 0 : 1;
}

// Runs in a fresh process: the death-test child re-runs this binary with this test alone.
TEST(UdpPacketSequenceDeathTest, FirstPacketsOfAProcessCarry10001And10002) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child answers through its exit code alone: 0 when both numbers match, 1 otherwise.
  EXPECT_EXIT(std::exit(FirstTwoSequencesAre10001And10002()), testing::ExitedWithCode(0), "");
}

TEST(UdpPacket, BuildsHeaderPayloadAndTheDigestAServerExpects) {
  auto packet = std::make_unique<CUDPPacket>();
  // The explicit length keeps the embedded zero bytes, where a plain C string would end at the
  // first: 1 + 1 + 7 + 1 + 8 = 18.
  const std::string payload("0\0account\0question", 18);
  const uint32_t before = g_nPacketSeq.load();
  ASSERT_EQ(0, packet->Build(Head(0x1000, 0x1234, 0xABCD), static_cast<uint32_t>(payload.size()), payload.data(),
                             "digest key"));
  const uint8_t* d = packet->Data();
  EXPECT_EQ(payload.size() + 44, packet->TotalLength());
  EXPECT_EQ(payload.size() + 40, Le32(d + 0));
  EXPECT_EQ(0x1000, Le16(d + 4));
  EXPECT_EQ(before + 1, Le32(d + 6));
  EXPECT_EQ(0x1234, Le16(d + 10));
  EXPECT_EQ(1, Le16(d + 12));
  EXPECT_EQ(0, Le16(d + 14));
  EXPECT_EQ(0xABCD, Le16(d + 16));
  EXPECT_EQ(1, Le16(d + 18));
  EXPECT_EQ(sdk_testing::ExpectedDigest(payload, "digest key"), std::string(reinterpret_cast<const char*>(d + 20), 24));
  EXPECT_EQ(payload, std::string(reinterpret_cast<const char*>(d + 44), payload.size()));
  EXPECT_EQ(0, d[44 + payload.size()]) << "nothing after the payload";

  UDP_PACKET_HEAD again;
  packet->GetHeader(&again);
  // The braces make a copy. EXPECT_EQ takes its arguments by reference, and this field lies at
  // offset 6 of a packed struct, which is not aligned for a uint32_t.
  EXPECT_EQ(before + 1, uint32_t{again.dwSequence});
  ASSERT_EQ(0, packet->Build(Head(0x1000, 0, 0), 1, "x", "k"));
  packet->GetHeader(&again);
  EXPECT_EQ(before + 2, uint32_t{again.dwSequence}) << "every build takes the next number";
}

TEST(UdpPacket, EmptyPayloadBuildsA44ByteDatagram) {
  auto packet = std::make_unique<CUDPPacket>();
  ASSERT_EQ(0, packet->Build(Head(0x1600, 0, 0), 0, "", "k3y"));
  EXPECT_EQ(44u, packet->TotalLength());
  EXPECT_EQ(40u, Le32(packet->Data()));
  EXPECT_EQ(sdk_testing::ExpectedDigest("", "k3y"), std::string(reinterpret_cast<const char*>(packet->Data() + 20), 24));
}

TEST(UdpPacket, DigestKeyUsesTheFirst24CharactersOnly) {
  struct KeyCase {
    const char* name;
    const char* a;
    const char* b;
    bool same;
  };
  // Must outlive kCases, which holds only a pointer to its characters.
  const std::string long_key(40, 'z');
  // The first pair shares the letters a to x and differs from the 25th character on; the second
  // pair shares 23 and differs in the 24th. DES ignores the lowest bit of each key byte, so that
  // difference has to lie in another bit: 'A' (0x41) and 'B' (0x42) also differ in bit 1, while
  // 'B' and 'C' (0x43) would give equal digests.
  const KeyCase kCases[] = {
      {"equal in the first 24 characters", "abcdefghijklmnopqrstuvwxONE", "abcdefghijklmnopqrstuvwxTWO", true},
      {"different in the 24th character", "abcdefghijklmnopqrstuvwA", "abcdefghijklmnopqrstuvwB", false},
      {"a null key is the empty key", nullptr, "", true},
      {"longer than the 32-byte key area", long_key.c_str(), "zzzzzzzzzzzzzzzzzzzzzzzz", true},
  };
  for (const KeyCase& c : kCases) {
    SCOPED_TRACE(c.name);
    uint8_t da[24], db[24];
    MakeUdpDigest(reinterpret_cast<const uint8_t*>("payload"), 7, c.a, da);
    MakeUdpDigest(reinterpret_cast<const uint8_t*>("payload"), 7, c.b, db);
    EXPECT_EQ(c.same, std::memcmp(da, db, 24) == 0);
  }
}

TEST(UdpPacket, Builds20435BytesAndRefuses20436Unchanged) {
  auto packet = std::make_unique<CUDPPacket>();
  const std::string largest(20435, 'L');
  // At the limit the total is 20435 + 44 = 20479 and the length field 20435 + 40 = 20475, one byte
  // short of filling the area.
  ASSERT_EQ(0, packet->Build(Head(0x1C00, 0, 0), 20435, largest.data(), "k"));
  EXPECT_EQ(20479u, packet->TotalLength());
  EXPECT_EQ(20475u, Le32(packet->Data()));
  EXPECT_EQ(sdk_testing::ExpectedDigest(largest, "k"), std::string(reinterpret_cast<const char*>(packet->Data() + 20), 24));

  // A copy of the whole object, so the comparison below also covers the area beyond the payload.
  auto before = std::make_unique<CUDPPacket>(*packet);
  const std::string too_long(20436, 'T');
  EXPECT_EQ(1, packet->Build(Head(0x1C00, 0, 0), 20436, too_long.data(), "k"));
  // Refused by comparing the length before anything is added to it: 0xFFFFFFFF + 44 would wrap to
  // 43 in 32 bits.
  EXPECT_EQ(1, packet->Build(Head(0x1C00, 0, 0), 0xFFFFFFFFu, too_long.data(), "k"));
  EXPECT_EQ(before->TotalLength(), packet->TotalLength());
  EXPECT_EQ(0, std::memcmp(before->Data(), packet->Data(), kUdpPacketArea));
}

TEST(UdpPacket, ResetClearsAreaAndLength) {
  auto packet = std::make_unique<CUDPPacket>();
  packet->Build(Head(1, 2, 3), 3, "abc", "k");
  packet->Reset();
  EXPECT_EQ(0u, packet->TotalLength());
  for (size_t i = 0; i < kUdpPacketArea; ++i) ASSERT_EQ(0, packet->Data()[i]) << i;
}

// The length field is the caller's choice and need not agree with the payload, which lets the
// cases below set the two apart. Sequence, constants and digest stay zero, as Parse does not test
// them.
std::string Reply(uint32_t length_field, uint16_t command, const std::string& payload) {
  std::string d(44, '\0');
  for (int i = 0; i < 4; ++i) d[i] = static_cast<char>(length_field >> (8 * i));
  d[4] = static_cast<char>(command & 0xFF);
  d[5] = static_cast<char>(command >> 8);
  return d + payload;
}

TEST(UdpPacket, ParsesRepliesOfEverySizeThatMatters) {
  struct ParseCase {
    const char* name;
    std::string datagram;
    size_t capacity;
    int32_t want;
  };
  // Parse checks the range of the length field and takes the payload size from the bytes held.
  // With one payload byte, a field of 20475 passes because 20475 + 4 is below 20480, and 20476
  // fails. 0xFFFFFFFD + 4 would be 1 in 32 bits, so that case needs the 64-bit sum.
  const ParseCase kCases[] = {
      {"43 bytes is short of the header", std::string(43, '\0'), 100, 1},
      {"44 bytes is an empty payload", Reply(40, 0x1010, ""), 100, 0},
      {"a payload", Reply(45, 0x1010, "hello"), 100, 0},
      {"length field at the largest accepted value", Reply(20475, 0x1010, "x"), 100, 0},
      {"length field + 4 reaches the area", Reply(20476, 0x1010, "x"), 100, 1},
      {"length field + 4 wraps in 32 bits", Reply(0xFFFFFFFDu, 0x1010, "x"), 100, 1},
      {"payload and terminator fill the capacity", Reply(45, 0x1010, "hello"), 6, 0},
      {"no room for the terminator", Reply(45, 0x1010, "hello"), 5, 1},
  };
  for (const ParseCase& c : kCases) {
    SCOPED_TRACE(c.name);
    auto packet = std::make_unique<CUDPPacket>();
    ASSERT_EQ(0, packet->Load(reinterpret_cast<const uint8_t*>(c.datagram.data()),
                              static_cast<uint32_t>(c.datagram.size())));
    std::unique_ptr<char[]> out(new char[c.capacity]);
    // The '#' fill and the 777 are marks: both must still be there after a refused parse.
    std::memset(out.get(), '#', c.capacity);
    UDP_PACKET_HEAD head;
    uint32_t length = 777;
    EXPECT_EQ(c.want, packet->Parse(&head, &length, out.get(), c.capacity));
    if (c.want == 0) {
      // Taken only for accepted cases, since substr(44) on the 43-byte datagram would throw.
      const std::string payload = c.datagram.substr(44);
      EXPECT_EQ(payload.size(), length);
      EXPECT_EQ(payload, std::string(out.get(), length));
      EXPECT_EQ('\0', out[length]);
      EXPECT_EQ(0x1010, uint16_t{head.wCommand});
    } else {
      EXPECT_EQ(777u, length);
      EXPECT_EQ('#', out[0]) << "nothing copied";
    }
  }
}

TEST(UdpPacket, ParseWithoutOutputSucceedsWithoutCopying) {
  auto packet = std::make_unique<CUDPPacket>();
  const std::string d = Reply(45, 0x1015, "hello");
  packet->Load(reinterpret_cast<const uint8_t*>(d.data()), static_cast<uint32_t>(d.size()));
  UDP_PACKET_HEAD head;
  uint32_t length = 777;
  // A capacity of 0 has no room even for the terminator, so success shows that the null output is
  // handled before the capacity check. The header is filled in and `length` is left alone.
  EXPECT_EQ(0, packet->Parse(&head, &length, nullptr, 0));
  EXPECT_EQ(777u, length);
  EXPECT_EQ(0x1015, uint16_t{head.wCommand});
}

TEST(UdpPacket, LoadRefusesMoreThanTheArea) {
  auto packet = std::make_unique<CUDPPacket>();
  const std::string big(kUdpPacketArea + 1, 'b');
  EXPECT_EQ(1, packet->Load(reinterpret_cast<const uint8_t*>(big.data()), static_cast<uint32_t>(big.size())));
  EXPECT_EQ(0u, packet->TotalLength());
  // The area can be loaded to its last byte, one more than the largest datagram Build makes.
  EXPECT_EQ(0, packet->Load(reinterpret_cast<const uint8_t*>(big.data()), kUdpPacketArea));
  EXPECT_EQ(kUdpPacketArea, packet->TotalLength());
}

}  // namespace
