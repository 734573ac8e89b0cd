// The service queries against a loopback stand-in for the service server: every request's wire fields and
// header, the reply table as the host sees it, the field checks, the network settings, the failures of
// the road, and the texts bounded by the capacity the host states.
#include "sdk/query/service_queries_win.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sdk/query/host_address_win.h"
#include "sdk/sdk_settings.h"
#include "sdk/testing/udp_service_peer_win.h"
#include "sdk/testing/udp_test_scope_win.h"
#include "sdk/udp/udp_trace_win.h"
#include "testing/temp_dir.h"

namespace {

using sdk_testing::ServiceRequest;
using sdk_testing::UdpServicePeer;

// Key the fixture passes to SetNetParam, so the request table expects its digests under it. Only
// the configuration query differs: it brings the key of the service,
// sdk_settings::kServiceDigestKey.
constexpr char kKey[] = "query key";
constexpr char kPlayer[] = "player01";
constexpr char kUnresolvable[] = "unresolvable.test";
constexpr char kTwoAddresses[] = "two.addresses.test";

// Names that must not reach a name server: one fails, one has two addresses; the rest go to the real lookup.
hostent* WSAAPI TestLookup(const char* name) {
  // A null result is how gethostbyname reports failure, so this name drives the refusals of
  // SetNetParam and of the configuration query without any network traffic.
  if (std::strcmp(name, kUnresolvable) == 0) return nullptr;
  if (std::strcmp(name, kTwoAddresses) == 0) {
    // Static because the caller gets a pointer to the entry, which in turn points at the list and
    // the addresses; all three must outlive this call, as the result of gethostbyname does.
    static in_addr addresses[2];
    static char* list[3];
    static hostent entry;
    addresses[0].s_addr = inet_addr("127.0.0.5");
    addresses[1].s_addr = inet_addr("127.0.0.1");
    list[0] = reinterpret_cast<char*>(&addresses[0]);
    list[1] = reinterpret_cast<char*>(&addresses[1]);
    // The address list of a hostent ends at a null pointer, hence three slots for two addresses.
    list[2] = nullptr;
    entry.h_addrtype = AF_INET;
    entry.h_length = sizeof(in_addr);
    entry.h_addr_list = list;
    return &entry;
  }
  return gethostbyname(name);
}

// One query with its own arguments already bound. Left open are the object to ask and the three
// outputs: the status, the text area and a length that holds the capacity going in and the text's
// length coming out.
typedef std::function<bool(CServiceQueries&, uint32_t*, char*, uint32_t*)> QueryCall;

// Compares the texts up to their NUL rather than the raw memory, where bytes after a terminator or
// padding could differ without meaning. A setting added to WQNetSettings must be added here too,
// or the check for unchanged settings will not notice it.
bool SameSettings(const WQNetSettings& a, const WQNetSettings& b) {
  return std::strcmp(a.szIP, b.szIP) == 0 && std::strcmp(a.szPort, b.szPort) == 0 &&
         std::strcmp(a.szHost, b.szHost) == 0 && std::strcmp(a.szKey, b.szKey) == 0 && a.dwTimeOut == b.dwTimeOut &&
         a.bConfigured == b.bConfigured;
}

// What one query left behind. The request has content worth checking only when served is true, so
// tests assert that first. The area keeps all bytes, including the 16 guard bytes after the
// capacity, so that a write past the end shows up as a changed 0xCC.
struct Outcome {
  bool served = false;  // the peer received a request
  ServiceRequest request;
  bool result = false;
  uint32_t status = 0;
  uint32_t out_len = 0;
  std::string text;   // out up to out_len
  std::string area;   // the whole output area, guard bytes included
  uint32_t capacity = 0;
  bool UntouchedPastCapacity() const { return area.substr(capacity) == std::string(16, '\xCC'); }
};

// Gives each test a peer on the loopback address and a queries object configured for it. The
// lookup and the configuration server are set through free functions and so outlast the fixture;
// TearDown has to clear them. It also runs when an assertion in SetUp fails, in which case the
// test body is skipped.
class ServiceQueriesTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scope_.winsock());
    SetHostLookup(&TestLookup);
    ASSERT_NE(0, peer_.port());
    port_ = std::to_string(peer_.port());
    // The configuration query goes to its own server, not to the one given to SetNetParam.
    // Pointing it at the same peer lets one socket serve both kinds of request.
    SetServiceConfigServer("127.0.0.1", port_.c_str());
    ASSERT_EQ(0, queries_->SetNetParam("127.0.0.1", port_.c_str(), kKey, 2));
    account_ = EncryptDefault(kPlayer);
  }
  void TearDown() override {
    SetServiceConfigServer(nullptr, nullptr);
    SetHostLookup(nullptr);
  }

  // Queries take the account enciphered as hex text but send it in plain, so tests pass account_
  // and expect kPlayer among the fields. The string is built from the length Encrypt returns; the
  // buffer is ample for the eight characters of kPlayer.
  std::string EncryptDefault(const char* plain) {
    char hex[200];
    const int32_t length = cipher_->Encrypt(plain, hex);
    return std::string(hex, static_cast<size_t>(length));
  }

  // Runs `call` with an output area of `capacity` bytes (and guard bytes after it).
  static Outcome Call(CServiceQueries& queries, const QueryCall& call, uint32_t capacity = 1024) {
    // The guard bytes also keep the area non-empty at capacity 0, so there is still an address to
    // pass. The status starts as 0xDEADBEEF, which no row expects, to expose a query that returns
    // without setting it.
    Outcome o;
    o.capacity = capacity;
    o.area.assign(capacity + 16, '\xCC');
    o.status = 0xDEADBEEF;
    o.out_len = capacity;
    o.result = call(queries, &o.status, &o.area[0], &o.out_len);
    // Limited to the capacity, so an out_len that is too large cannot bring guard bytes into the
    // text.
    o.text = o.area.substr(0, o.out_len < capacity ? o.out_len : capacity);
    return o;
  }
  Outcome Call(const QueryCall& call, uint32_t capacity = 1024) { return Call(*queries_, call, capacity); }

  // Runs `call` while the peer answers its request with the datagrams `answer` gives.
  Outcome Ask(const QueryCall& call, std::function<std::vector<std::string>(const ServiceRequest&)> answer,
              uint32_t capacity = 1024) {
    // The peer must be armed before the call, because the query blocks until a reply or its
    // time-out. Join comes before served() is read, so that the peer has finished with the request
    // by then.
    peer_.AnswerOnce(5000, std::move(answer));
    Outcome o = Call(call, capacity);
    o.served = peer_.Join();
    o.request = peer_.served();
    return o;
  }
  // The peer answers with `command` and `payload`.
  Outcome Ask(const QueryCall& call, uint16_t command, const std::string& payload, uint32_t capacity = 1024) {
    // The command and payload are captured by value, so the answer does not depend on the
    // arguments' lifetime. The reply repeats the sequence number of the request it answers, which
    // is known only once that request has arrived.
    return Ask(call, [command, payload](const ServiceRequest& r) {
      return std::vector<std::string>{sdk_testing::ReplyDatagram(command, r.sequence, payload)};
    }, capacity);
  }

  // Members are built in this order and destroyed in reverse. scope_ precedes peer_ so that
  // WinSock is there for the peer's whole life, and packet_ and cipher_ precede queries_, which is
  // given plain pointers to them and owns neither.
  sdk_testing::UdpTestScope scope_;
  UdpServicePeer peer_;
  std::string port_;
  std::unique_ptr<CUDPPacket> packet_ = std::make_unique<CUDPPacket>();
  std::unique_ptr<CBinarySerialize> cipher_ = std::make_unique<CBinarySerialize>();
  std::unique_ptr<CServiceQueries> queries_ = std::make_unique<CServiceQueries>(packet_.get(), cipher_.get());
  std::string account_;  // kPlayer enciphered with the default key, as hosts pass it
};

// One request and what the server should see of it. word1 and word2 are the caller's header words,
// and fields are the payload's texts in the order sent, with the account in plain.
struct RequestRow {
  const char* name;
  uint16_t code;
  uint16_t word1, word2;
  QueryCall call;
  std::vector<std::string> fields;
  const char* key;  // the digest key the server checks
};

TEST_F(ServiceQueriesTest, EveryRequestSendsItsFieldsAndHeaderAndReturnsTheSuccessPayload) {
  const char* acc = account_.c_str();
  // The longest question accepted; the field checks below refuse one of 201 characters.
  const std::string q200(200, 'Q');
  // The configuration row has to stay last. That query replaces the settings of queries_ with
  // those of its own server, so any row after it would be sent under the service's key and fail
  // the digest check against kKey.
  const RequestRow kRows[] = {
      {"1000", 0x1000, 0x0102, 0x0304,
       [&](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) {
         // The four bytes of the two words all differ, so swapped words or swapped bytes within a
         // word would be noticed: 0x0102 read the wrong way round is 0x0201.
         return s.Query1000(0x0102, 0x0304, "1", acc, "问题一", st, o, l);
       },
       {"1", kPlayer, "问题一"}, kKey},
      {"1100", 0x1100, 11, 12,
       [&](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) { return s.Query1100(11, 12, "log-7", "2", st, o, l); },
       {"log-7", "2"}, kKey},
      {"1300 with a question of 200 characters", 0x1300, 13, 14,
       [&](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) {
         return s.Query1300(13, 14, "0", acc, q200.c_str(), st, o, l);
       },
       {"0", kPlayer, q200}, kKey},
      {"1400", 0x1400, 0xFFFF, 0,
       [&](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) {
         // The words are the two ends of the 16-bit range, to show that the header carries them
         // unaltered.
         return s.Query1400(0xFFFF, 0, "2", acc, "q", "log-14", st, o, l);
       },
       {"2", kPlayer, "q", "log-14"}, kKey},
      {"1500", 0x1500, 15, 16,
       [&](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) {
         return s.Query1500(15, 16, "log-15", "answer-3", st, o, l);
       },
       {"log-15", "answer-3"}, kKey},
      {"1600", 0x1600, 16, 17,
       [&](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) { return s.Query1600(16, 17, "1", acc, st, o, l); },
       {"1", kPlayer}, kKey},
      {"1700: five fields, no NUL after the address", 0x1700, 17, 18,
       [&](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) {
         return s.Query1700(17, 18, "1", acc, "q17", "log-17", "10.1.2.3", st, o, l);
       },
       {"1", kPlayer, "q17", "log-17", "10.1.2.3"}, kKey},
      {"1900", 0x1900, 19, 20,
       [&](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) {
         return s.Query1900(19, 20, "0", acc, "q19", "log-19", "192.0.2.9", st, o, l);
       },
       {"0", kPlayer, "q19", "log-19", "192.0.2.9"}, kKey},
      {"1A00", 0x1A00, 26, 27,
       [&](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) { return s.Query1A00(26, 27, "2", acc, st, o, l); },
       {"2", kPlayer}, kKey},
      {"1B00 sends its extra texts", 0x1B00, 27, 28,
       [&](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) {
         // An empty extra text is still a field: the payload ends with the separator after "extra
         // one", and the server counts four fields, not three.
         return s.Query1B00(27, 28, "log-1b", "2", "extra one", "", st, o, l);
       },
       {"log-1b", "2", "extra one", ""}, kKey},
      {"1B00 with Point 1 sends 0 and 0", 0x1B00, 27, 28,
       [&](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) {
         // With Point "1" the extra texts are not read, so null is accepted and "0" goes out in
         // both places. With Point "2" a null extra ends in status 0x900, as the field checks
         // show.
         return s.Query1B00(27, 28, "log-1b", "1", nullptr, nullptr, st, o, l);
       },
       {"log-1b", "1", "0", "0"}, kKey},
      {"1C00 checks nothing", 0x1C00, 28, 29,
       [&](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) { return s.Query1C00(28, 29, "9", "", st, o, l); },
       {"9", ""}, kKey},
      {"1C00 with an empty first text", 0x1C00, 28, 29,
       [&](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) { return s.Query1C00(28, 29, "", "second", st, o, l); },
       {"", "second"}, kKey},
      {"1D00 ignores its last two texts", 0x1D00, 29, 30,
       [&](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) {
         // The null does no harm here because neither of the last two texts is put in the payload,
         // which holds three fields only.
         return s.Query1D00(29, 30, "2", acc, "q1d", nullptr, "ignored", st, o, l);
       },
       {"2", kPlayer, "q1d"}, kKey},
      {"F000 with caller words 999 and the service's key", 0xF000, 999, 999,
       [&](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) { return s.QueryServiceConfig(-7, "用户", st, o, l); },
       {"-7", "用户"}, sdk_settings::kServiceDigestKey},
  };
  for (const RequestRow& row : kRows) {
    SCOPED_TRACE(row.name);
    // A success reply is the request code plus 0x10, for instance 0x1A00 and 0x1A10 or 0xF000 and
    // 0xF010. The cast undoes the promotion of the sum to int.
    const uint16_t success = static_cast<uint16_t>(row.code + 0x10);
    const std::string payload = std::string("reply of ") + row.name;
    // The counter belongs to the whole process and has been advanced by earlier requests, so the
    // expected number is taken relative to it, and before the call that builds the packet.
    const uint32_t sequence = g_nPacketSeq.load() + 1;
    const Outcome o = Ask(row.call, success, payload);
    ASSERT_TRUE(o.served);
    const ServiceRequest& r = o.request;
    ASSERT_TRUE(r.has_header);
    EXPECT_EQ(row.code, r.command);
    EXPECT_EQ(sequence, r.sequence);
    EXPECT_EQ(row.word1, r.word1);
    EXPECT_EQ(row.word2, r.word2);
    EXPECT_EQ(1, r.const12);
    EXPECT_EQ(0, r.const14);
    EXPECT_EQ(1, r.const18);
    // The header is 44 bytes, of which the length field leaves out four. A 1600 request carries
    // "1", a NUL and "player01", 10 bytes, so the field says 50 while the datagram has 54.
    EXPECT_EQ(r.payload.size() + 40, r.length_field);
    EXPECT_EQ(row.fields, r.Fields());
    EXPECT_EQ(sdk_testing::ExpectedDigest(r.payload, row.key), r.digest);

    EXPECT_TRUE(o.result);
    EXPECT_EQ(success, o.status);
    EXPECT_EQ(payload, o.text);
    // out_len does not count the terminator, which must therefore sit at exactly that index.
    EXPECT_EQ('\0', o.area[o.out_len]);
  }
}

struct ReplyRow {
  const char* name;
  QueryCall call;
  uint16_t command;
  bool result;
  std::string text;
};

// Each reply carries the same payload, yet only 0x1015 hands it to the host. The others yield a
// fixed text, so a payload leaking through would fail its row. A command the request does not
// expect gives "never run to here", even when it is the success of another request.
TEST_F(ServiceQueriesTest, RepliesBecomeTheStatusAndTextOfTheReplyTable) {
  const char* acc = account_.c_str();
  const QueryCall q1000 = [&](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) {
    return s.Query1000(1, 2, "1", acc, "q", st, o, l);
  };
  const QueryCall q1100 = [&](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) {
    return s.Query1100(1, 2, "log", "3", st, o, l);
  };
  const QueryCall q1600 = [&](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) {
    return s.Query1600(1, 2, "1", acc, st, o, l);
  };
  const QueryCall q1c00 = [&](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) {
    return s.Query1C00(1, 2, "a", "b", st, o, l);
  };
  const QueryCall q1d00 = [&](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) {
    return s.Query1D00(1, 2, "1", acc, "q", "", "", st, o, l);
  };
  const QueryCall qf000 = [&](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) {
    return s.QueryServiceConfig(3, "x", st, o, l);
  };
  const ReplyRow kRows[] = {
      {"1011 fault", q1000, 0x1011, false, "系统故障"},
      {"1012 refused", q1000, 0x1012, false, "系统拒绝"},
      {"1013 bad parameters", q1000, 0x1013, false, "参数错误"},
      {"1014 busy", q1000, 0x1014, false, "系统忙，请1分钟后再试…"},
      {"1015 gives the server's text", q1000, 0x1015, false, "服务器的说明"},
      {"1115 no such log index", q1100, 0x1115, false, "无匹配UserLogIdx"},
      {"1615 is never expected", q1600, 0x1615, false, "never run to here"},
      {"another request's success", q1600, 0x1010, false, "never run to here"},
      {"1C14 too much for a packet", q1c00, 0x1C14, false, "结果超过数据包长度"},
      {"1D15 no records", q1d00, 0x1D15, false, "查询无记录"},
      {"F011 is a fault", qf000, 0xF011, false, "系统故障"},
  };
  for (const ReplyRow& row : kRows) {
    SCOPED_TRACE(row.name);
    const Outcome o = Ask(row.call, row.command, "服务器的说明");
    ASSERT_TRUE(o.served);
    EXPECT_EQ(row.result, o.result);
    // The status is the command as received, including one the request does not expect, so the
    // host can still tell what came back.
    EXPECT_EQ(row.command, o.status);
    EXPECT_EQ(row.text, o.text);
    EXPECT_EQ(row.text.size(), o.out_len);
    EXPECT_EQ('\0', o.area[o.out_len]);
  }
}

// Expected outcome of a request that ends locally. The status is then a code of the SDK such as
// 0x212, not a command received from the server, and the text names the failing field where a
// check caught it.
struct CheckRow {
  const char* name;
  QueryCall call;
  uint32_t status;
  std::string text;
};

// A failed check, and a null text that no check covers, end the request before a packet is built.
TEST_F(ServiceQueriesTest, FieldChecksAndNullTextsFailBeforeAnythingIsSent) {
  const char* acc = account_.c_str();
  const std::string q201(201, 'Q');
  // One hex digit short, so the pairs no longer line up and deciphering gives nothing. The account
  // is then reported as empty, with the same 0x212 as one that was empty to begin with.
  const std::string odd_hex = account_.substr(1);
  const CheckRow kRows[] = {
      {"IDType 3", [&](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) {
         return s.Query1000(1, 2, "3", acc, "q", st, o, l); }, 0x214, "IDTYPE错误。IDType"},
      {"IDType null", [&](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) {
         // A null IDType is 0x211, a wrong argument, whereas a null account further down is 0x212,
         // an empty one. The account is the exception among the checked texts tried here.
         return s.Query1600(1, 2, nullptr, acc, st, o, l); }, 0x211, "输入参数错误。IDType"},
      {"an account deciphering to nothing", [&](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) {
         return s.Query1A00(1, 2, "1", odd_hex.c_str(), st, o, l); }, 0x212, "输入参数为空。Account"},
      {"an empty account", [&](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) {
         return s.Query1300(1, 2, "1", "", "q", st, o, l); }, 0x212, "输入参数为空。Account"},
      {"a null account", [&](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) {
         return s.Query1400(1, 2, "1", nullptr, "q", "log", st, o, l); }, 0x212, "输入参数为空。Account"},
      {"a question of 201 characters", [&](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) {
         return s.Query1300(1, 2, "1", acc, q201.c_str(), st, o, l); }, 0x213, "输入参数过长。Question"},
      {"a null question", [&](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) {
         return s.Query1D00(1, 2, "1", acc, nullptr, "", "", st, o, l); }, 0x211, "输入参数错误。Question"},
      {"Point 0", [&](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) {
         return s.Query1100(1, 2, "log", "0", st, o, l); }, 0x215, "评价分数错误。Point"},
      {"Point 4 before the null extras", [&](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) {
         // The point is checked before the extras are touched: this gives 0x215, while a valid
         // point of "2" with a null extra gives 0x900.
         return s.Query1B00(1, 2, "log", "4", nullptr, nullptr, st, o, l); }, 0x215, "评价分数错误。Point"},
      {"an empty log index", [&](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) {
         return s.Query1500(1, 2, "", "answer", st, o, l); }, 0x212, "输入参数为空。UserLogIdx"},
      {"a null answer", [&](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) {
         return s.Query1500(1, 2, "log", nullptr, st, o, l); }, 0x211, "输入参数错误。AnswerID"},
      {"an empty address", [&](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) {
         return s.Query1900(1, 2, "1", acc, "q", "log", "", st, o, l); }, 0x212, "输入参数为空。IPAddress"},
      {"the first failing field in order", [&](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) {
         // Every field is bad here, and the IDType alone is reported: checking stops at the first
         // failure. Changing the order of the checks would change what hosts see.
         return s.Query1700(1, 2, "9", "", nullptr, nullptr, nullptr, st, o, l); }, 0x214, "IDTYPE错误。IDType"},
      {"a null extra text of 1B00 with Point 2", [](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) {
         return s.Query1B00(1, 2, "log", "2", "x", nullptr, st, o, l); }, 0x900, "catch error"},
      {"a null text of 1C00", [](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) {
         return s.Query1C00(1, 2, nullptr, "b", st, o, l); }, 0x900, "catch error"},
      {"a null text of the configuration query", [](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) {
         return s.QueryServiceConfig(1, nullptr, st, o, l); }, 0x900, "catch error"},
  };
  for (const CheckRow& row : kRows) {
    SCOPED_TRACE(row.name);
    // Building a packet takes a sequence number, so an unchanged counter shows that the request
    // ended before that step. No peer is armed for these calls.
    const uint32_t sequence = g_nPacketSeq.load();
    const Outcome o = Call(row.call);
    EXPECT_FALSE(o.result);
    EXPECT_EQ(row.status, o.status);
    EXPECT_EQ(row.text, o.text);
    EXPECT_EQ('\0', o.area[o.out_len]);
    EXPECT_EQ(sequence, g_nPacketSeq.load()) << "no packet was built";
  }
}

TEST_F(ServiceQueriesTest, EveryRequestButTheConfigurationNeedsTheNetworkConfigured) {
  // A new object is needed because SetUp has already configured queries_. It shares the packet and
  // the cipher with it, which works as the two are used one after the other.
  auto fresh = std::make_unique<CServiceQueries>(packet_.get(), cipher_.get());
  const char* acc = account_.c_str();
  // The arguments would pass the field checks, so status 0x100 can only come from the missing
  // configuration. The calls have no names; the trace gives their index.
  const QueryCall kCalls[] = {
      [&](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) { return s.Query1000(1, 2, "1", acc, "q", st, o, l); },
      [&](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) { return s.Query1100(1, 2, "l", "1", st, o, l); },
      [&](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) { return s.Query1300(1, 2, "1", acc, "q", st, o, l); },
      [&](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) {
        return s.Query1400(1, 2, "1", acc, "q", "l", st, o, l); },
      [&](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) { return s.Query1500(1, 2, "l", "a", st, o, l); },
      [&](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) { return s.Query1600(1, 2, "1", acc, st, o, l); },
      [&](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) {
        return s.Query1700(1, 2, "1", acc, "q", "l", "i", st, o, l); },
      [&](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) {
        return s.Query1900(1, 2, "1", acc, "q", "l", "i", st, o, l); },
      [&](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) { return s.Query1A00(1, 2, "1", acc, st, o, l); },
      [&](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) {
        return s.Query1B00(1, 2, "l", "1", nullptr, nullptr, st, o, l); },
      [&](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) { return s.Query1C00(1, 2, "a", "b", st, o, l); },
      [&](CServiceQueries& s, uint32_t* st, char* o, uint32_t* l) {
        return s.Query1D00(1, 2, "1", acc, "q", "", "", st, o, l); },
  };
  const std::string full = "网络配置尚未初始化，请调用SetNetParam函数设置服务器IP和端口。";
  for (size_t i = 0; i < sizeof(kCalls) / sizeof(kCalls[0]); ++i) {
    SCOPED_TRACE(i);
    const uint32_t sequence = g_nPacketSeq.load();
    const Outcome o = Call(*fresh, kCalls[i]);
    EXPECT_FALSE(o.result);
    EXPECT_EQ(0x100u, o.status);
    EXPECT_EQ(full, o.text);
    EXPECT_EQ(sequence, g_nPacketSeq.load());
  }
  // The configuration query configures the service's own server first, then asks it.
  const Outcome o = Ask([&](CServiceQueries&, uint32_t* st, char* out, uint32_t* l) {
    // Ask passes queries_ to the call, but the lambda ignores it and asks through the unconfigured
    // object, the one whose settings are examined afterwards.
    return fresh->QueryServiceConfig(12, "id", st, out, l);
  }, 0xF010, "config");
  ASSERT_TRUE(o.served);
  EXPECT_TRUE(o.result);
  EXPECT_EQ("config", o.text);
  const WQNetSettings& net = fresh->NetSettings();
  EXPECT_TRUE(net.bConfigured);
  EXPECT_STREQ("127.0.0.1", net.szIP);
  EXPECT_EQ(port_, net.szPort);
  EXPECT_STREQ(sdk_settings::kServiceDigestKey, net.szKey);
  EXPECT_STREQ("WQManageServer", net.szHost);
  EXPECT_EQ(3u, net.dwTimeOut);
}

TEST_F(ServiceQueriesTest, ConfigurationQueryReportsNotConfiguredWhenItsServerDoesNotResolve) {
  // Overrides the server given in SetUp for this test only; TearDown clears it.
  SetServiceConfigServer(kUnresolvable, port_.c_str());
  const uint32_t sequence = g_nPacketSeq.load();
  const Outcome o = Call([](CServiceQueries& s, uint32_t* st, char* out, uint32_t* l) {
    return s.QueryServiceConfig(1, "id", st, out, l);
  });
  EXPECT_FALSE(o.result);
  // queries_ is configured from SetUp, and still the query reports 0x100: when its own server
  // cannot be set, it does not fall back on the earlier one.
  EXPECT_EQ(0x100u, o.status);
  EXPECT_EQ("网络配置尚未初始化，请调用SetNetParam函数设置服务器IP和端口。", o.text);
  EXPECT_EQ(sequence, g_nPacketSeq.load());
  EXPECT_EQ(std::string(kKey), queries_->NetSettings().szKey) << "the earlier settings stay";
}

TEST_F(ServiceQueriesTest, SetNetParamStoresWhatItIsGivenAndRefusesWithoutChangingAnything) {
  // A copy on purpose. NetSettings returns a reference to the live settings, which would compare
  // equal to itself whatever SetNetParam had done.
  const WQNetSettings before = queries_->NetSettings();
  // The longest key accepted and the first length refused: 259 characters fill 260 bytes with
  // their NUL.
  const std::string long259(259, 'k');
  const std::string long260(260, 'k');
  struct Refused {
    const char* name;
    const char* host;
    const char* port;
    const char* key;
  };
  const Refused kRefused[] = {
      {"a host that does not resolve", kUnresolvable, "1", "k"},
      {"a null host", nullptr, "1", "k"},
      {"a port of 260 characters", "127.0.0.1", long260.c_str(), "k"},
      {"a key of 260 characters", "127.0.0.1", "1", long260.c_str()},
  };
  for (const Refused& r : kRefused) {
    SCOPED_TRACE(r.name);
    // A refusal returns 1 and success 0. The time-out of 9 is valid and differs from the stored 2,
    // so storing it before the other arguments are checked would show in the comparison.
    EXPECT_EQ(1, queries_->SetNetParam(r.host, r.port, r.key, 9));
    EXPECT_TRUE(SameSettings(before, queries_->NetSettings()));
  }

  EXPECT_EQ(0, queries_->SetNetParam(kTwoAddresses, "", long259.c_str(), 7));
  // A reference this time, so the checks after each later SetNetParam read the current values
  // through it.
  const WQNetSettings& net = queries_->NetSettings();
  EXPECT_STREQ("127.0.0.5", net.szIP) << "the first address";
  EXPECT_EQ(port_, net.szPort) << "an empty port keeps the earlier one";
  EXPECT_EQ(long259, net.szKey);
  EXPECT_EQ(7u, net.dwTimeOut);

  // A null port and a null key behave differently: the port stays as it was, while the key falls
  // back to the default instead of keeping the 259 characters just stored.
  EXPECT_EQ(0, queries_->SetNetParam("127.0.0.1", nullptr, nullptr, 2));
  EXPECT_STREQ("127.0.0.1", net.szIP);
  EXPECT_EQ(port_, net.szPort) << "a null port keeps the earlier one";
  EXPECT_STREQ(sdk_settings::kDefaultDigestKey, net.szKey);
  EXPECT_EQ(0, queries_->SetNetParam("127.0.0.1", "", "", 2));
  EXPECT_STREQ(sdk_settings::kDefaultDigestKey, net.szKey) << "an empty key is the default key too";

  // The server checks the digest under the default key.
  const Outcome o = Ask([](CServiceQueries& s, uint32_t* st, char* out, uint32_t* l) {
    return s.Query1C00(1, 2, "a", "b", st, out, l);
  }, 0x1C10, "ok");
  ASSERT_TRUE(o.served);
  EXPECT_TRUE(o.result);
  EXPECT_EQ(sdk_testing::ExpectedDigest(o.request.payload, sdk_settings::kDefaultDigestKey), o.request.digest);
}

TEST_F(ServiceQueriesTest, PayloadsUpToTheLargestTravelAndLongerOnesFailToBuild) {
  const std::string largest(20434, 'W');  // with its separator and an empty second text: 20,435 bytes
  const Outcome sent = Ask([&](CServiceQueries& s, uint32_t* st, char* out, uint32_t* l) {
    return s.Query1C00(1, 2, largest.c_str(), "", st, out, l);
  }, 0x1C10, "ok");
  ASSERT_TRUE(sent.served);
  // 20,434 characters, one separator and an empty text make 20,435 bytes of payload, and the
  // 44-byte header brings the datagram to 20,479. One more character is refused below with 0x201,
  // and no sequence number is used up.
  EXPECT_EQ(20479u, sent.request.raw.size());
  EXPECT_TRUE(sent.result);

  const std::string over = largest + "W";
  const uint32_t sequence = g_nPacketSeq.load();
  const Outcome refused = Call([&](CServiceQueries& s, uint32_t* st, char* out, uint32_t* l) {
    return s.Query1C00(1, 2, over.c_str(), "", st, out, l);
  });
  EXPECT_FALSE(refused.result);
  EXPECT_EQ(0x201u, refused.status);
  EXPECT_EQ("输入参数组合失败。", refused.text);
  EXPECT_EQ(sequence, g_nPacketSeq.load());
}

TEST_F(ServiceQueriesTest, ReceiveFailuresBecomeTheirStatuses) {
  const QueryCall q1600 = [&](CServiceQueries& s, uint32_t* st, char* out, uint32_t* l) {
    return s.Query1600(1, 2, "1", account_.c_str(), st, out, l);
  };
  // A reply of 60 bytes into a 10-byte area: 0x203, its text cut to what the area holds.
  const Outcome too_long = Ask(q1600, 0x1610, std::string(16, 'r'), 10);
  ASSERT_TRUE(too_long.served);
  EXPECT_FALSE(too_long.result);
  EXPECT_EQ(0x203u, too_long.status);
  // Ten bytes leave nine for text once the terminator has its place. The characters take two bytes
  // each, so four fit, making 8 bytes, and the ninth stays unused rather than hold half a
  // character.
  EXPECT_EQ("字节数过", too_long.text);
  EXPECT_EQ(8u, too_long.out_len);
  EXPECT_TRUE(too_long.UntouchedPastCapacity());

  // The capacity is measured against the whole 60-byte datagram, 44 of header and 16 of text,
  // although only the text reaches the host. An area with room for the text alone would not do.
  const Outcome exact = Ask(q1600, 0x1610, std::string(16, 'r'), 60);
  EXPECT_TRUE(exact.result) << "a reply of exactly the capacity is taken";
  EXPECT_EQ(std::string(16, 'r'), exact.text);

  const Outcome short_reply = Ask(q1600, [](const ServiceRequest& r) {
    // Cut to 20 bytes, the reply ends inside its 44-byte header, so it arrives but cannot be
    // parsed.
    return std::vector<std::string>{sdk_testing::ReplyDatagram(0x1610, r.sequence, "").substr(0, 20)};
  });
  EXPECT_FALSE(short_reply.result);
  EXPECT_EQ(0x202u, short_reply.status);
  EXPECT_EQ("接受的content解析失败。", short_reply.text);

  // A time-out of 0 ends the wait at once, which keeps the silent case quick.
  ASSERT_EQ(0, queries_->SetNetParam("127.0.0.1", port_.c_str(), kKey, 0));
  const Outcome silent = Call(q1600);
  ServiceRequest unanswered;
  // Taking the request off the peer's socket also matters for the end of this test, where
  // ReceivesNothing would otherwise find it still waiting.
  ASSERT_TRUE(peer_.Receive(5000, &unanswered)) << "the request went out";
  EXPECT_FALSE(silent.result);
  EXPECT_EQ(0x102u, silent.status);
  EXPECT_EQ("接收超时。", silent.text);

  // A port that is no number: nothing is sent, and the wait ends as a time-out.
  ASSERT_EQ(0, queries_->SetNetParam("127.0.0.1", "port", kKey, 0));
  const Outcome no_port = Call(q1600);
  EXPECT_EQ(0x102u, no_port.status);
  EXPECT_TRUE(peer_.ReceivesNothing(100));
}

TEST_F(ServiceQueriesTest, MessageTextsNeverPassTheStatedCapacity) {
  auto fresh = std::make_unique<CServiceQueries>(packet_.get(), cipher_.get());
  const QueryCall unconfigured = [&](CServiceQueries&, uint32_t* st, char* out, uint32_t* l) {
    return fresh->Query1600(1, 2, "1", account_.c_str(), st, out, l);
  };
  const std::string full = "网络配置尚未初始化，请调用SetNetParam函数设置服务器IP和端口。";
  // kept is the number of text bytes expected at a capacity. One byte goes to the NUL and a
  // two-byte character is never split: 3 keeps 2, 10 keeps 8, and 61 leaves 60 but keeps 59,
  // because the final character needs bytes 60 and 61. From 62 on the text is whole.
  struct Row {
    uint32_t capacity;
    size_t kept;
  };
  // 61 bytes: ten GBK characters, "SetNetParam", ...; a cut keeps whole characters.
  const Row kRows[] = {{0, 0}, {1, 0}, {2, 0}, {3, 2}, {10, 8}, {61, 59}, {62, 61}, {72, 61}};
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.capacity);
    const Outcome o = Call(unconfigured, row.capacity);
    EXPECT_EQ(0x100u, o.status);
    EXPECT_EQ(row.kept, o.out_len);
    EXPECT_EQ(full.substr(0, row.kept), o.text);
    // With a capacity of 0 there is no room even for the terminator, and the first byte of the
    // area is already a guard byte.
    if (row.capacity != 0) {
      EXPECT_EQ('\0', o.area[o.out_len]);
    }
    EXPECT_TRUE(o.UntouchedPastCapacity());
  }
  // Null output arguments: nothing happens.
  uint32_t status = 7;
  uint32_t out_len = 64;
  char out[64] = "kept";
  EXPECT_FALSE(fresh->Query1600(1, 2, "1", "x", nullptr, out, &out_len));
  EXPECT_FALSE(fresh->Query1600(1, 2, "1", "x", &status, nullptr, &out_len));
  EXPECT_FALSE(fresh->QueryServiceConfig(1, "x", &status, out, nullptr));
  EXPECT_EQ(7u, status);
  EXPECT_STREQ("kept", out);
}

// The channel's own failure text reaches the host: with WinSock not started, no socket can be opened.
TEST(ServiceQueriesWithoutWinsock, ReportTheChannelFailureAsCatchErrorWithItsText) {
  // Declared first so that the directory outlives the objects below. The trace is directed into
  // it, and switched off at the end before the directory goes.
  testing_support::TempDir dir;
  const std::string trace = (dir.path() / "wqsdk.log").string();
  SetUdpTraceFile(trace.c_str());
  auto packet = std::make_unique<CUDPPacket>();
  auto cipher = std::make_unique<CBinarySerialize>();
  CServiceQueries queries(packet.get(), cipher.get());
  WSADATA data;
  // WinSock is started just for SetNetParam, which has to resolve its host, and stopped again
  // before the queries. Startups are counted, so the one cleanup leaves it stopped as long as
  // nothing else in the process holds it; this test uses no fixture for that reason.
  ASSERT_EQ(0, WSAStartup(MAKEWORD(2, 2), &data));
  ASSERT_EQ(0, queries.SetNetParam("127.0.0.1", "8025", "k", 0));
  ASSERT_EQ(0, WSACleanup());
  for (uint32_t capacity : {72u, 20u}) {
    SCOPED_TRACE(capacity);
    char out[128];
    std::memset(out, '\xCC', sizeof(out));
    uint32_t status = 0;
    uint32_t out_len = capacity;
    EXPECT_FALSE(queries.Query1C00(1, 2, "a", "b", &status, out, &out_len));
    EXPECT_EQ(0x900u, status);
    // 10093 is WSANOTINITIALISED, the WinSock error for a call made before startup. The text is 65
    // bytes long and fits in 72. At 20 it is cut to 19 bytes: 11 for "catch error", 2 for the wide
    // colon and 6 for "Socket".
    const std::string want = "catch error：Socket Init Failed(Initialize)::Error Code = 10093。";
    EXPECT_EQ(want.substr(0, capacity == 72 ? want.size() : 19), std::string(out, out_len));
    EXPECT_EQ('\0', out[out_len]);
    // The first byte past the stated capacity must still hold the fill value, although the buffer
    // itself goes on to 128 bytes.
    EXPECT_EQ('\xCC', out[capacity]);
  }
  SetUdpTraceFile(nullptr);
}

}  // namespace
