// The reply table, a reply datagram turned into the query's result, and the bounded writing of message
// texts into the host's output area.
#include "sdk/query/query_reply.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "sdk/query/query_status.h"

namespace service_query {
namespace {

// Pins how a reply becomes a query's result, from the bare table through a whole datagram to the
// bytes left in the output area. Datagram builds the reply, Finish loads and finishes it against
// an Area, and the guard bytes behind the Area's capacity reveal an overrun. The later tests call
// the text writers directly, because the cutting of double-byte text at a capacity is where an
// error of one byte would hide.
constexpr const char* kPayload = nullptr;  // the outcome keeps the reply payload

struct ReplyRow {
  uint16_t request;
  uint16_t command;
  bool success;
  const char* text;
};

std::string Text(const char* text) { return text != nullptr ? text : "(payload)"; }

TEST(MapReply, FollowsTheReplyTableForEveryRequest) {
  const uint16_t kAll[] = {0x1000, 0x1100, 0x1300, 0x1400, 0x1500, 0x1600, 0x1700,
                           0x1900, 0x1A00, 0x1B00, 0x1C00, 0x1D00};
  for (uint16_t r : kAll) {
    SCOPED_TRACE(r);
    const bool packs = r == 0x1C00 || r == 0x1D00;
    // Requests 0x1500, 0x1600 and 0x1A00 keep this value; the lines below replace it for the other
    // nine.
    const char* no_match = "never run to here";
    if (r == 0x1000 || r == 0x1300 || r == 0x1400 || r == 0x1700 || r == 0x1900) no_match = kPayload;
    if (r == 0x1100 || r == 0x1B00) no_match = "无匹配UserLogIdx";
    if (packs) no_match = "查询无记录";
    // The last four rows lie outside the distances 0x10 to 0x15. The r + 0x110 row would pass as a
    // success if only the low byte were compared: for 0x1000 it is 0x1110, which is the success
    // reply of request 0x1100.
    const ReplyRow kRows[] = {
        {r, static_cast<uint16_t>(r + 0x10), true, kPayload},
        {r, static_cast<uint16_t>(r + 0x11), false, "系统故障"},
        {r, static_cast<uint16_t>(r + 0x12), false, "系统拒绝"},
        {r, static_cast<uint16_t>(r + 0x13), false, "参数错误"},
        {r, static_cast<uint16_t>(r + 0x14), false, packs ? "结果超过数据包长度" : "系统忙，请1分钟后再试…"},
        {r, static_cast<uint16_t>(r + 0x15), false, no_match},
        {r, static_cast<uint16_t>(r + 0x16), false, "never run to here"},
        {r, r, false, "never run to here"},
        {r, static_cast<uint16_t>(r + 0x110), false, "never run to here"},
        {r, 0xF010, false, "never run to here"},
    };
    for (const ReplyRow& row : kRows) {
      SCOPED_TRACE(row.command);
      const ReplyOutcome got = MapReply(row.request, row.command);
      EXPECT_EQ(row.success, got.success);
      EXPECT_EQ(Text(row.text), Text(got.text));
    }
  }
  // The service-configuration query knows one success and one failure text.
  EXPECT_TRUE(MapReply(0xF000, 0xF010).success);
  EXPECT_EQ(nullptr, MapReply(0xF000, 0xF010).text);
  // 0xF015 has the distance that means "no match" elsewhere, and 0x1010 is the success of another
  // request; neither meaning may leak into this one.
  for (uint16_t command : {0xF011, 0xF015, 0xF000, 0x1010}) {
    SCOPED_TRACE(command);
    EXPECT_FALSE(MapReply(0xF000, command).success);
    EXPECT_STREQ("系统故障", MapReply(0xF000, command).text);
  }
}

// A reply datagram: the header with `command` (length = payload + 40) and the payload.
std::string Datagram(uint16_t command, const std::string& payload) {
  UDP_PACKET_HEAD head{};
  // The length field leaves out 4 of the 44 header bytes: "the answer" has 10 bytes, so the field
  // is 50 and the datagram 54 bytes.
  head.dwLength = static_cast<uint32_t>(payload.size() + 40);
  head.wCommand = command;
  uint8_t bytes[kUdpHeadSize];
  StoreUdpPacketHead(head, bytes);
  return std::string(reinterpret_cast<const char*>(bytes), sizeof(bytes)) + payload;
}

// An output area larger than the capacity the query is told, so a write past the capacity shows.
struct Area {
  // The 16 guard bytes are 0xCC, so even a lone terminator written at index capacity changes them.
  explicit Area(uint32_t capacity) : capacity(capacity), bytes(capacity + 16, '\xCC') {}
  bool UntouchedPastCapacity() const { return bytes.substr(capacity) == std::string(16, '\xCC'); }
  uint32_t capacity;
  std::string bytes;
};

struct Result {
  bool result;
  uint32_t status;
  uint32_t out_len;
  std::string text;  // out up to out_len
};

Result Finish(uint16_t request, const std::string& datagram, Area* area) {
  auto packet = std::make_unique<CUDPPacket>();
  EXPECT_EQ(0, packet->Load(reinterpret_cast<const uint8_t*>(datagram.data()), static_cast<uint32_t>(datagram.size())));
  Result r{};
  // No row expects this value, so a status that was never written fails the comparison.
  r.status = 0xDEAD;
  // Goes in as the capacity and comes back as the text length without the terminator.
  r.out_len = area->capacity;
  r.result = FinishReply(request, *packet, &r.status, &area->bytes[0], &r.out_len);
  // Taken by length, not up to a NUL, because the configuration payload contains NUL bytes.
  r.text = area->bytes.substr(0, r.out_len);
  return r;
}

TEST(FinishReply, GivesThePayloadOrTheTableTextWithTheReplyCommandAsStatus) {
  struct Row {
    const char* name;
    uint16_t request;
    std::string datagram;
    bool result;
    uint32_t status;
    std::string text;
  };
  // The 43-byte row is a header-only datagram short of its last byte. The last row overwrites the
  // first four bytes, the length field, so that it no longer matches the single payload byte.
  const Row kRows[] = {
      {"success carries the payload", 0x1000, Datagram(0x1010, "the answer"), true, 0x1010, "the answer"},
      {"an empty success payload", 0x1600, Datagram(0x1610, ""), true, 0x1610, ""},
      {"the server's own refusal text", 0x1000, Datagram(0x1015, "已有问题"), false, 0x1015, "已有问题"},
      {"a fixed text replaces the payload", 0x1C00, Datagram(0x1C14, "ignored"), false, 0x1C14, "结果超过数据包长度"},
      {"an unknown command", 0x1600, Datagram(0x1615, "ignored"), false, 0x1615, "never run to here"},
      {"configuration", 0xF000, Datagram(0xF010, std::string("12\0a\0b\0c\0d\0e", 12)), true, 0xF010,
       std::string("12\0a\0b\0c\0d\0e", 12)},
      {"43 bytes do not parse", 0x1000, Datagram(0x1010, "").substr(0, 43), false, 0x202, "接受的content解析失败。"},
      {"a length field that reaches the area", 0x1000,
       Datagram(0x1010, "x").replace(0, 4, std::string("\xFC\x4F\x00\x00", 4)), false, 0x202,
       "接受的content解析失败。"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    Area area(256);
    const Result got = Finish(row.request, row.datagram, &area);
    EXPECT_EQ(row.result, got.result);
    EXPECT_EQ(row.status, got.status);
    EXPECT_EQ(row.text, got.text);
    EXPECT_EQ('\0', area.bytes[got.out_len]);
  }
}

TEST(FinishReply, CutsItsTextsToTheCapacityAndNeverWritesPastIt) {
  // "系统忙，请1分钟后再试…" is 23 GBK bytes; a cut never splits a character.
  const std::string busy = "系统忙，请1分钟后再试…";
  ASSERT_EQ(23u, busy.size());
  struct Row {
    uint32_t capacity;
    size_t kept;
  };
  // One byte goes to the terminator. Capacity 12 leaves 11, which the first five double-byte
  // characters and the "1" fill exactly; capacity 13 leaves 12, but the next character would end
  // at 13, so 11 are kept again.
  const Row kRows[] = {{1, 0}, {2, 0}, {3, 2}, {6, 4}, {12, 11}, {13, 11}, {23, 21}, {24, 23}, {200, 23}};
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.capacity);
    Area area(row.capacity);
    // The reply is a 44-byte datagram; a query would have refused it for a smaller area, the parse still
    // needs room for the payload's terminator.
    const Result got = Finish(0x1000, Datagram(0x1014, ""), &area);
    EXPECT_FALSE(got.result);
    EXPECT_EQ(0x1014u, got.status);
    EXPECT_EQ(busy.substr(0, row.kept), got.text);
    EXPECT_EQ('\0', area.bytes[got.out_len]);
    EXPECT_TRUE(area.UntouchedPastCapacity());
  }
  // Here the guard bytes start at index 0, so the pointer passed is still valid and any write at
  // all shows.
  Area none(0);
  const Result got = Finish(0x1000, Datagram(0x1014, ""), &none);
  EXPECT_EQ(0u, got.out_len);
  EXPECT_TRUE(none.UntouchedPastCapacity()) << "a capacity of 0 gets nothing at all";
}

TEST(QueryTexts, AreTheHostsBytes) {
  struct Row {
    const char* name;
    std::string text;
    std::string gbk;
  };
  // The "send failure" literal is split before 10051 because a hex escape swallows the hex digits
  // that follow it.
  const Row kRows[] = {
      {"time-out", kTextTimeOut, "\xBD\xD3\xCA\xD5\xB3\xAC\xCA\xB1\xA1\xA3"},
      {"send failure", SendFailedText(10051),
       "\xB7\xA2\xCB\xCD\xD0\xC5\xCF\xA2\xCA\xA7\xB0\xDC\xA3\xAC\xB4\xED\xCE\xF3\xC2\xEB\xCE\xAA\xA3\xBA"
       "10051\xA1\xA3"},
      {"send failure with a negative code", SendFailedText(-1), std::string("发送信息失败，错误码为：-1。")},
      {"not configured", kTextNotConfigured, "网络配置尚未初始化，请调用SetNetParam函数设置服务器IP和端口。"},
      {"receive failure", kTextRecvFailed, "服务器不存在，接收失败。"},
      {"build failure", kTextBuildFailed, "输入参数组合失败。"},
      {"reply too long", kTextReplyTooLong, "字节数过长溢出可用的输出空间，请开设更大的接受缓冲区。"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.gbk, row.text);
  }
  // These lengths exclude the terminator, so the whole texts need capacities of 62 and 55.
  EXPECT_EQ(61u, std::strlen(kTextNotConfigured));
  EXPECT_EQ(54u, std::strlen(kTextReplyTooLong));
}

TEST(FailInternal, CarriesTheFailureTextAndFitsTheLongestIn72Bytes) {
  const char kLongest[] = "Socket Init Failed(Initialize)::Error Code = -2147483648";
  const std::string want = std::string("catch error：") + kLongest + "。";
  // 13 bytes of prefix, 56 of failure text and 2 of suffix; the terminator makes it 72.
  ASSERT_EQ(71u, want.size());
  for (uint32_t capacity : {72u, 71u, 10u}) {
    SCOPED_TRACE(capacity);
    Area area(capacity);
    uint32_t status = 0;
    uint32_t out_len = capacity;
    EXPECT_FALSE(FailInternal(kLongest, &status, &area.bytes[0], &out_len));
    EXPECT_EQ(0x900u, status);
    // Capacity 71 leaves 70 bytes, one short of the suffix's second byte, so the cut falls back to
    // 69. Capacity 10 cuts inside the ASCII prefix, where all 9 bytes can be used.
    const size_t kept = capacity == 72 ? 71 : capacity == 71 ? 69 : 9;  // "。" is not split
    EXPECT_EQ(want.substr(0, kept), area.bytes.substr(0, out_len));
    EXPECT_EQ('\0', area.bytes[out_len]);
    EXPECT_TRUE(area.UntouchedPastCapacity());
  }
  Area area(64);
  uint32_t status = 0;
  uint32_t out_len = 64;
  // A null failure gives the bare text, without the colon and full stop that frame a real one.
  FailInternal(nullptr, &status, &area.bytes[0], &out_len);
  EXPECT_EQ(0x900u, status);
  EXPECT_EQ("catch error", area.bytes.substr(0, out_len));
}

TEST(WriteQueryText, KeepsWholeCharactersFoundFromTheStart) {
  // "\x81\x5C" and "\x81\x61" are GBK characters whose trail bytes read as "\" and "a".
  const std::string mixed("a\x81\x5C\x81\x61z", 6);
  struct Row {
    uint32_t capacity;
    std::string want;
  };
  // Capacity 5 leaves 4 bytes: "a" and the first pair take 3, and the second pair would end at 5,
  // so 3 are kept. Taking the trail byte "a" for a character of its own would give a different
  // cut.
  const Row kRows[] = {{1, ""}, {2, "a"}, {3, "a"}, {4, "a\x81\x5C"}, {5, "a\x81\x5C"},
                       {6, "a\x81\x5C\x81\x61"}, {7, mixed}};
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.capacity);
    Area area(row.capacity);
    const uint32_t written = WriteQueryText(&area.bytes[0], row.capacity, mixed);
    EXPECT_EQ(row.want, area.bytes.substr(0, written));
    EXPECT_EQ('\0', area.bytes[written]);
    EXPECT_TRUE(area.UntouchedPastCapacity());
  }
}

}  // namespace
}  // namespace service_query
