// The service client against loopback peers (the service's datagram server and its HTTP endpoints), with the
// clock set by hand and the timers run fast: page addresses for every page type of every set, meta values,
// both message polls with their requests, replies and notifications, the service's configuration reply, and
// the release while a poll is due, while one runs and from inside the host's notification.
#include "sdk/client/wq_sdk_win.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/library/file/module_path_win.h"
#include "runtime/testing/loopback_http_server_win.h"
#include "runtime/testing/manual_wall_clock.h"
#include "runtime/testing/module_copy_win.h"
#include "sdk/cipher/cipher_slots_win.h"
#include "sdk/client/page_address.h"
#include "sdk/sdk_settings.h"
#include "sdk/testing/cipher_texts.h"
#include "sdk/testing/notify_recorder.h"
#include "sdk/testing/recording_sdk_log.h"
#include "sdk/testing/udp_service_peer_win.h"
#include "sdk/testing/udp_test_scope_win.h"
#include "testing/temp_dir.h"

namespace {

using page_address::ServicePages;
using runtime_testing::CannedReply;
using runtime_testing::LoopbackHttpServer;
using sdk_testing::NotifyRecorder;

// Drives a real client against local servers and checks what it sends, stores, logs and reports.
// SetUp points the configuration server, both built-in page sets and the key address at those
// servers, speeds up the timers and then creates the client. A test initialises it with
// initZRWQSDK or through InitEx, and reads the outcome from GetUrl, the meta values, the recorded
// requests, the notification recorder and the log. TearDown releases a client that is still held
// and then undoes the process-wide settings.
constexpr char kUser[] = "player01";
// The phrase the key address hands out. A text that deciphers with it was enciphered under the
// dynamic key.
constexpr char kKeyPhrase[] = "service key";
constexpr int64_t kNow = 1715000000;  // 2024-05-06, some hour

// A null phrase selects the default key in both helpers.
std::string Hex(const char* phrase, const std::string& plain) { return sdk_testing::HexUnder(phrase, plain); }
std::string Plain(const char* phrase, const std::string& hex) { return sdk_testing::PlainUnder(phrase, hex); }

// The clock stands still during a test, so repeated polls can ask for the very same address. The
// headers keep WinInet from answering those from its cache, where the server would not see them.
CannedReply Body(const std::string& body) {
  CannedReply reply;
  reply.headers = {{"Cache-Control", "no-cache"}, {"Pragma", "no-cache"}, {"Expires", "-1"}};
  reply.body = body;
  return reply;
}

// The query of a request target, name to value.
std::map<std::string, std::string> QueryOf(const std::string& target) {
  // Values stay as they were sent, still escaped. A part without "=" is skipped and a repeated
  // name keeps its last value: "/b/msg?a=1&b=" gives a as "1" and b as the empty text.
  std::map<std::string, std::string> fields;
  const size_t mark = target.find('?');
  if (mark == std::string::npos) return fields;
  size_t at = mark + 1;
  // The last field sets `at` to one past the size, which ends the loop. An `at` equal to the size
  // is still valid for substr and gives an empty part.
  while (at <= target.size()) {
    size_t end = target.find('&', at);
    if (end == std::string::npos) end = target.size();
    const std::string pair = target.substr(at, end - at);
    const size_t eq = pair.find('=');
    if (eq != std::string::npos) fields[pair.substr(0, eq)] = pair.substr(eq + 1);
    at = end + 1;
  }
  return fields;
}

// Six texts, each but the last followed by one NUL.
std::string ConfigPayload(const std::vector<std::string>& texts) {
  // {"g", "h"} becomes the three bytes g, NUL, h. With no NUL at the end the payload has an exact
  // length, on which the test of the 32-byte limit depends.
  std::string payload;
  for (size_t i = 0; i < texts.size(); ++i) {
    payload += texts[i];
    if (i + 1 < texts.size()) payload.push_back('\0');
  }
  return payload;
}

// The fixture holds the client by a plain pointer, because a client is ended by its own Release.
// Whoever releases it must also set `client_` to null, or TearDown would release it a second time.
class ServiceClientTest : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here skips the test's body, but gtest still runs TearDown, possibly with no
    // client created.
    ASSERT_TRUE(scope_.winsock());
    ASSERT_NE(0, http_.port());
    ASSERT_NE(0, peer_.port());
    udp_port_ = std::to_string(peer_.port());
    SetServiceConfigServer("127.0.0.1", udp_port_.c_str());
    basic_ = PagesOn("/b", "");
    fallback_ = PagesOn("/f", "12");
    // The sets are borrowed, so a test may still change `basic_` before it initialises the client.
    page_address::SetBuiltInPagesForTests(&basic_, &fallback_);
    // The second value is the period in milliseconds; the release test's wait of 200 ms counts on
    // ten of them.
    sdk_timer::SetTimerScheduleForTests(10, 20);
    NotifyRecorder::Instance().Reset();
    // The library's configuration file: a module of the test's own with its ini beside it.
    module_ = std::make_unique<runtime_testing::LoadedCopy>("runtime_ini_module_dll.dll",
                                                            (dir_.path() / "sdk_module.dll").string());
    ASSERT_NE(nullptr, module_->module());
    runtime_library::ns_file::SetLibraryModule(module_->module());
    WriteIni(http_.Url("/key"));
    // The key is served enciphered under the default key, so the client has to decipher the reply
    // before it can use the phrase.
    http_.SetReply("/key", Body(Hex(nullptr, kKeyPhrase)));
    // Created last, when the servers, the page sets and the ini file are all in place.
    client_ = new CWQSDK();
  }
  void TearDown() override {
    // Released before the settings are undone, as a running timer could otherwise pick up the
    // built-in pages or the normal schedule.
    if (client_ != nullptr) client_->Release();
    NotifyRecorder::Instance().Reset();
    runtime_library::ns_file::SetLibraryModule(nullptr);
    sdk_timer::SetTimerScheduleForTests(0, 0);
    page_address::SetBuiltInPagesForTests(nullptr, nullptr);
    SetServiceConfigServer(nullptr, nullptr);
  }

  // The prefix tells the sets apart in a recorded request: "/b" is the basic set, "/f" the
  // fallback and "/s" the one sent by the service.
  ServicePages PagesOn(const std::string& prefix, const std::string& gd) const {
    ServicePages pages;
    pages.gd = gd;
    pages.help = http_.Url(prefix + "/help");
    pages.question = http_.Url(prefix + "/question");
    pages.forum = http_.Url(prefix + "/forum");
    pages.chat = http_.Url(prefix + "/chat");
    pages.message = http_.Url(prefix + "/msg");
    return pages;
  }
  void WriteIni(const std::string& keyUrl) {
    // The ini must keep the base name of the module copy, sdk_module, and lie in the same
    // directory.
    dir_.Write("sdk_module.ini", "[Encrypt]\r\nDynamicKeyUrl=" + keyUrl + "\r\n");
  }

  // initZRWQSDKEx while the service answers its configuration query with `payload` (status 0xF010).
  void InitEx(const std::string& payload, int useIni = 1, uint16_t command = 0xF010) {
    // The answer is set up before the call below, which sends the query, and repeats the query's
    // sequence number.
    peer_.AnswerOnce(5000, [=](const sdk_testing::ServiceRequest& r) {
      return std::vector<std::string>{sdk_testing::ReplyDatagram(command, r.sequence, payload)};
    });
    EXPECT_EQ(0, client_->initZRWQSDKEx(3, 4, kUser, &NotifyRecorder::Function, useIni));
    // The query's record is read only after the peer has finished. A failed ASSERT leaves this
    // helper but not the test that called it.
    ASSERT_TRUE(peer_.Join());
    const std::vector<std::string> fields = peer_.served().Fields();
    EXPECT_EQ(0xF000, peer_.served().command);
    // The query carries the second argument and the user id, the latter in plain text; the first
    // argument, 3, is not in it.
    ASSERT_EQ(2u, fields.size());
    EXPECT_EQ("4", fields[0]);
    EXPECT_EQ(kUser, fields[1]);
  }
  void Release() {
    client_->Release();
    client_ = nullptr;
  }
  std::vector<runtime_testing::RecordedRequest> RequestsTo(const std::string& path) const {
    std::vector<runtime_testing::RecordedRequest> found;
    for (const auto& r : http_.Requests()) {
      // The path is compared together with its "?", so "/b/msg" does not match a longer path, and
      // a request without a query is left out.
      if (r.target.compare(0, path.size() + 1, path + "?") == 0) found.push_back(r);
    }
    return found;
  }
  size_t KeyFetches() const {
    size_t n = 0;
    for (const auto& r : http_.Requests()) n += r.target == "/key" ? 1 : 0;
    return n;
  }
  // Waits until `count` poll lines are in "DztNotify.txt" (each poll writes its line after it is done).
  bool WaitForPollLines(size_t count) const {
    return log_.WaitForLines("DztNotify.txt", count, 5000);
  }
  std::string GetUrl(int page, const char* rl, uint32_t capacity = 1024) {
    // 0xCC marks bytes the client did not write.
    std::string area(capacity, '\xCC');
    uint32_t length = capacity;
    // 1, 2, 3 and 9 come back as gm, ar, sv and ut, the values Address expects. `length` carries
    // the capacity in and the address's length out.
    const int result = client_->GetUrl(page, 1, 2, 3, 9, kUser, rl, &area[0], &length);
    // "(0)" cannot be taken for an address, so a refused call fails a comparison visibly.
    if (result == 0) return "(0)";
    EXPECT_EQ(static_cast<uint32_t>(result), length);
    return std::string(area.c_str());
  }

  // Members are destroyed in reverse order, so `scope_`, which brings up Winsock, outlives the
  // HTTP server and the datagram peer that need it.
  sdk_testing::UdpTestScope scope_;
  sdk_testing::RecordingSdkLog log_;
  runtime_testing::ManualWallClock clock_{kNow};
  LoopbackHttpServer http_;
  sdk_testing::UdpServicePeer peer_;
  std::string udp_port_;
  ServicePages basic_, fallback_;
  testing_support::TempDir dir_;
  std::unique_ptr<runtime_testing::LoadedCopy> module_;
  CWQSDK* client_ = nullptr;
};

std::string Address(const std::string& base, const std::string& id, const std::string& gd, const std::string& rl) {
  return base + "?co=1&tp=2&ut=9&id=" + id + "&gd=" + gd + "&gm=1&ar=2&sv=3&rl=" + rl + "&ranid=0";
}

// One client goes through the three initialisations in turn, so each must also replace the pages
// left by the one before. The fallback row relies on a reply of 32 bytes not counting as a
// configuration.
TEST_F(ServiceClientTest, GivesThePageAddressesOfEverySet) {
  const std::string id = Hex(nullptr, kUser);
  struct Set {
    const char* name;
    std::function<void()> init;
    ServicePages pages;
    std::string gd_escaped;
  };
  // The blank and the ampersand show that a gd received from the service is escaped like any
  // other: "a b&c" goes out as "a+b%26c".
  const ServicePages service = PagesOn("/s", "a b&c");
  const std::string reply =
      ConfigPayload({service.gd, service.help, service.question, service.forum, service.chat, service.message});
  const Set kSets[] = {
      {"basic", [&] { client_->initZRWQSDK(3, 4, kUser, &NotifyRecorder::Function); }, basic_, ""},
      {"fallback", [&] { InitEx(std::string(32, 'x'), 0); }, fallback_, "12"},
      {"service", [&] { InitEx(reply, 0); }, service, "a+b%26c"},
  };
  for (const Set& set : kSets) {
    SCOPED_TRACE(set.name);
    set.init();
    // Stops the polls from sending anything, as only the page addresses matter here.
    client_->EditMeta("VirtualNotify", "0");
    EXPECT_EQ(Address(set.pages.help, id, set.gd_escaped, "a+b%26c"), GetUrl(1, "a b&c"));
    EXPECT_EQ(Address(set.pages.question, id, set.gd_escaped, "x"), GetUrl(2, "x"));
    EXPECT_EQ(Address(set.pages.forum, id, set.gd_escaped, ""), GetUrl(3, ""));
    // One GBK character is two bytes and so two escapes; this too needs literals compiled as GBK.
    EXPECT_EQ(Address(set.pages.chat, id, set.gd_escaped, "%BF%CD"), GetUrl(4, "客"));
    const std::vector<std::string> lines = log_.Lines("GetUrl.txt");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ("GetUrl User[" + id + "] Url[" + Address(set.pages.chat, id, set.gd_escaped, "%BF%CD") + "]",
              lines.back());
  }
}

TEST_F(ServiceClientTest, GetUrlWritesOnlyWhatFitsTheStatedCapacity) {
  // The client reads the borrowed set during the initialisation below, so the change has to come
  // first.
  basic_.help += "/" + std::string(600, 'p');  // an address longer than the least capacity
  client_->initZRWQSDK(3, 4, kUser, &NotifyRecorder::Function);
  const std::string help = GetUrl(1, "rl");
  ASSERT_NE("(0)", help);
  // Above 600 characters, a capacity equal to the address's length passes the minimum of 512, and
  // the row tests the fit alone.
  ASSERT_GT(help.size(), 600u);
  const std::string question = GetUrl(2, "rl");
  ASSERT_LT(question.size(), 200u);
  struct CapacityCase {
    const char* name;
    int page;
    uint32_t capacity;
    int result;
    uint32_t out_len;
    std::string written;  // the bytes of the area up to the capacity
  };
  // The refusals differ. A capacity under 512, or one that lacks room for the terminator, leaves
  // the area untouched; an unknown page type writes the empty address and sets the length to 0.
  const CapacityCase kCases[] = {
      {"511 is below the least capacity", 2, 511, 0, 511, std::string(511, '\xCC')},
      {"512 takes a short address", 2, 512, static_cast<int>(question.size()), static_cast<uint32_t>(question.size()),
       question + '\0' + std::string(512 - question.size() - 1, '\xCC')},
      {"the address alone does not fit", 1, static_cast<uint32_t>(help.size()), 0,
       static_cast<uint32_t>(help.size()), std::string(help.size(), '\xCC')},
      {"the address and its terminator", 1, static_cast<uint32_t>(help.size() + 1),
       static_cast<int>(help.size()), static_cast<uint32_t>(help.size()), help + '\0'},
      {"page type 5 writes the empty address", 5, 600, 0, 0, '\0' + std::string(599, '\xCC')},
      {"page type 0 likewise", 0, 600, 0, 0, '\0' + std::string(599, '\xCC')},
  };
  for (const CapacityCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // The 16 extra bytes lie past the stated capacity and must keep their filling.
    std::string area(c.capacity + 16, '\xCC');
    uint32_t length = c.capacity;
    EXPECT_EQ(c.result, client_->GetUrl(c.page, 1, 2, 3, 9, kUser, "rl", &area[0], &length));
    EXPECT_EQ(c.out_len, length);
    EXPECT_EQ(c.written, area.substr(0, c.capacity));
    EXPECT_EQ(std::string(16, '\xCC'), area.substr(c.capacity));
  }
  char out[600];
  EXPECT_EQ(0, client_->GetUrl(1, 1, 2, 3, 9, kUser, "rl", out, nullptr));
  uint32_t length = 600;
  EXPECT_EQ(0, client_->GetUrl(1, 1, 2, 3, 9, kUser, "rl", nullptr, &length));
  // An escaped rl of more than 199 characters gives no address.
  EXPECT_EQ("(0)", GetUrl(1, std::string(67, '&').c_str()));
}

TEST_F(ServiceClientTest, GetUrlExUsesTheDynamicKeyAndKeepsToItsArea) {
  // useIni is 1 by default, so the client fetches its key through the ini file, and GetUrlEx
  // enciphers the user id under it.
  InitEx(std::string(32, 'x'));
  client_->EditMeta("VirtualNotify", "0");
  std::string area(CWQSDK::kUrlExArea + 16, '\xCC');
  // GetUrlEx returns 0 for a built address too; only the area tells success from refusal.
  EXPECT_EQ(0, client_->GetUrlEx(1, 1, 2, 3, 9, kUser, "r l", &area[0]));
  const std::string expected = Address(fallback_.help, Hex(kKeyPhrase, kUser), "12", "r+l");
  EXPECT_EQ(expected, std::string(area.c_str()));
  // Only the address and one terminator may be written; the rest keeps its filling.
  EXPECT_EQ(std::string(area.size() - expected.size() - 1, '\xCC'), area.substr(expected.size() + 1));
  EXPECT_EQ("GetUrlEx User[" + Hex(kKeyPhrase, kUser) + "] Url[" + expected + "]", log_.Lines("GetUrl.txt").back());

  // Too long for the area: nothing at all; no page: the empty address.
  area.assign(CWQSDK::kUrlExArea + 16, '\xCC');
  // 67 ampersands escape to 201 characters, over the limit of 199 for rl.
  EXPECT_EQ(0, client_->GetUrlEx(1, 1, 2, 3, 9, kUser, std::string(67, '&').c_str(), &area[0]));
  EXPECT_EQ(std::string(area.size(), '\xCC'), area);
  EXPECT_EQ(0, client_->GetUrlEx(5, 1, 2, 3, 9, kUser, "", &area[0]));
  EXPECT_EQ('\0', area[0]);
  EXPECT_EQ('\xCC', area[1]);
}

TEST_F(ServiceClientTest, KeepsMetaValues) {
  EXPECT_EQ(0, client_->EditMeta("VirtualNotify", "1")) << "nothing exists before an initialisation";
  client_->initZRWQSDK(3, 4, kUser, &NotifyRecorder::Function);
  char out[2048];
  std::memset(out, 'x', sizeof(out));
  EXPECT_EQ(1, client_->QueryMeta("VirtualNotify", out));
  EXPECT_EQ('0', out[0]);
  EXPECT_EQ('x', out[1]) << "no terminator";
  // After a basic initialisation there is no MinTimeEx, and EditMeta does not create it: it
  // changes only names that exist.
  EXPECT_EQ(0, client_->EditMeta("MinTimeEx", "x"));
  EXPECT_EQ(0, client_->QueryMeta("MinTimeEx", out));
  EXPECT_EQ(23, client_->QueryMeta("MinTime", out));
  // kNow is 12:53:20 UTC on 6 May 2024, which is the 6th or the 7th depending on the time zone, so
  // the comparison stops before that digit.
  EXPECT_EQ(0, std::string(out, 23).find("2024-05-0"));
  // The result is the length of the new value, five characters for "false".
  EXPECT_EQ(5, client_->EditMeta("VirtualNotify", "false"));
  EXPECT_EQ(5, client_->QueryMeta("VirtualNotify", out));
  EXPECT_EQ(0, client_->EditMeta(nullptr, "1"));
  EXPECT_EQ(0, client_->EditMeta("VirtualNotify", nullptr));
  EXPECT_EQ(0, client_->QueryMeta(nullptr, out));
  EXPECT_EQ(0, client_->QueryMeta("VirtualNotify", nullptr));
  // A value longer than QueryMeta's 1,024 bytes is not handed out at all.
  EXPECT_EQ(1024, client_->EditMeta("VirtualNotify", std::string(1024, 'v').c_str()));
  EXPECT_EQ(1024, client_->QueryMeta("VirtualNotify", out));
  std::memset(out, 'x', sizeof(out));
  // EditMeta accepts the value and returns its full length; it is QueryMeta that refuses it,
  // without touching the buffer.
  EXPECT_EQ(1025, client_->EditMeta("VirtualNotify", std::string(1025, 'v').c_str()));
  EXPECT_EQ(0, client_->QueryMeta("VirtualNotify", out));
  EXPECT_EQ('x', out[0]);
}

TEST_F(ServiceClientTest, TheBasicPollWaitsForVirtualNotifyThenAsksAndNotifies) {
  http_.SetReply("/b/msg", Body("<RetCode>1</RetCode>"));
  EXPECT_EQ(0, client_->initZRWQSDK(3, 4, kUser, &NotifyRecorder::Function));
  const DWORD start = GetTickCount();
  while (client_->BasicPollTimer().RunCount() < 5 && GetTickCount() - start < 5000) Sleep(5);
  // Five runs without a request show that the timer does call the poll and that the value "0" is
  // what stops it.
  ASSERT_GE(client_->BasicPollTimer().RunCount(), 5u);
  EXPECT_TRUE(RequestsTo("/b/msg").empty()) << "no request while VirtualNotify is 0";
  EXPECT_TRUE(NotifyRecorder::Instance().Calls().empty());

  ASSERT_EQ(1, client_->EditMeta("VirtualNotify", "1"));
  ASSERT_TRUE(NotifyRecorder::Instance().WaitForCalls(1, 5000));
  const sdk_testing::Notification call = NotifyRecorder::Instance().Calls()[0];
  EXPECT_EQ(1, call.kind);
  EXPECT_EQ(sdk_settings::kNoticeText, call.text);

  const auto requests = RequestsTo("/b/msg");
  ASSERT_FALSE(requests.empty());
  auto query = QueryOf(requests[0].target);
  EXPECT_EQ(Hex(nullptr, kUser), query["UserId"]);
  EXPECT_EQ("3", query["GameType"]);
  char min_time[64] = {};
  ASSERT_EQ(23, client_->QueryMeta("MinTime", min_time));
  EXPECT_EQ(min_time, Plain(nullptr, query["StartTime"]));
  // The basic request time is the seconds followed by "000", here 1715000000000; the extended poll
  // sends the seconds alone.
  EXPECT_EQ(std::to_string(kNow) + "000", Plain(nullptr, query["ReqTime"]));
  // No field may be sent beyond the four checked above.
  EXPECT_EQ(4u, query.size());
  // The poll writes its line after the notification returns, so having seen the call is not enough
  // to read the log.
  ASSERT_TRUE(WaitForPollLines(1));
  EXPECT_EQ("VirtualNotify User[" + Hex(nullptr, kUser) + "] Url[" + http_.Url(requests[0].target) +
                "] Ret[<RetCode>1</RetCode>]",
            log_.Lines("DztNotify.txt")[0]);
}

TEST_F(ServiceClientTest, OnlyTheExactReplyNotifies) {
  struct ReplyCase {
    const char* name;
    bool extended;
    std::string reply;
    bool notifies;
  };
  const ReplyCase kCases[] = {
      {"basic: the notice", false, "<RetCode>1</RetCode>", true},
      {"basic: a trailing CRLF", false, "<RetCode>1</RetCode>\r\n", false},
      {"basic: the extended notice", false, "<RetCode>0</RetCode>", false},
      {"basic: an empty reply", false, "", false},
      {"extended: the notice", true, "<RetCode>0</RetCode>", true},
      {"extended: a trailing CRLF", true, "<RetCode>0</RetCode>\r\n", false},
      {"extended: the basic notice", true, "<RetCode>1</RetCode>", false},
  };
  for (const ReplyCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Release();
    client_ = new CWQSDK();  // a client of its own: both polls run on a client initialised both ways
    // Cleared only after the release, so that a last poll of the client before cannot add a line
    // or a call to this row.
    log_.Clear();
    NotifyRecorder::Instance().Reset();
    http_.SetReply("/b/msg", Body(c.reply));
    http_.SetReply("/f/msg", Body(c.reply));
    // The extended initialisation starts polling by itself. After the basic one VirtualNotify is
    // "0" and has to be switched on.
    if (c.extended) {
      InitEx(std::string(32, 'x'), 0);
    } else {
      client_->initZRWQSDK(3, 4, kUser, &NotifyRecorder::Function);
      client_->EditMeta("VirtualNotify", "1");
    }
    // A reply that must not notify gives nothing to wait for, so the test lets three polls finish
    // and then looks for calls.
    ASSERT_TRUE(WaitForPollLines(3));
    client_->EditMeta("VirtualNotify", "0");
    const std::string line = log_.Lines("DztNotify.txt")[0];
    EXPECT_NE(std::string::npos, line.find("] Ret[" + c.reply + "]")) << line;
    EXPECT_EQ(0u, line.find(c.extended ? "VirtualNotifyEx User[" : "VirtualNotify User[")) << line;
    EXPECT_EQ(c.notifies, !NotifyRecorder::Instance().Calls().empty());
  }
}

TEST_F(ServiceClientTest, TheExtendedPollSendsItsTimesUnderTheDynamicKey) {
  http_.SetReply("/s/msg", Body("<RetCode>0</RetCode>"));
  const ServicePages service = PagesOn("/s", "7");
  InitEx(ConfigPayload({service.gd, service.help, service.question, service.forum, service.chat, service.message}));
  ASSERT_TRUE(NotifyRecorder::Instance().WaitForCalls(1, 5000));
  EXPECT_EQ(sdk_settings::kNoticeText, NotifyRecorder::Instance().Calls()[0].text);
  const auto requests = RequestsTo("/s/msg");
  ASSERT_FALSE(requests.empty());
  auto query = QueryOf(requests[0].target);
  // The user id is under the default key here as well; only the two times use the dynamic one.
  EXPECT_EQ(Hex(nullptr, kUser), query["UserId"]);
  EXPECT_EQ("3", query["GameType"]);
  // Seconds alone, without the "000" of the basic poll.
  EXPECT_EQ(std::to_string(kNow), Plain(kKeyPhrase, query["ReqTime"]));
  const std::string start_time = Plain(kKeyPhrase, query["StartTime"]);
  EXPECT_EQ(23u, start_time.size());
  EXPECT_EQ(0u, start_time.find("2024-05-0"));
  char stored[256] = {};
  const int length = client_->QueryMeta("MinTimeEx", stored);
  EXPECT_EQ(query["StartTime"], std::string(stored, static_cast<size_t>(length))) << "sent as stored";
  // MinTime holds the same moment under the default key; the key address was asked once.
  char min_time[256] = {};
  // QueryMeta writes no terminator, so its returned length bounds the string. Both arguments are
  // evaluated before the string is built, whichever comes first.
  EXPECT_EQ(start_time, Plain(nullptr, std::string(min_time, client_->QueryMeta("MinTime", min_time))));
  EXPECT_EQ(1u, KeyFetches());
}

// With useIni 0 there is no key to encipher the times with. The poll still goes out, with the user
// id under the default key and both times empty.
TEST_F(ServiceClientTest, WithoutADynamicKeyTheExtendedPollSendsEmptyTimes) {
  http_.SetReply("/f/msg", Body("nothing"));
  InitEx(std::string(32, 'x'), /*useIni=*/0);
  ASSERT_TRUE(WaitForPollLines(1));
  const auto requests = RequestsTo("/f/msg");
  ASSERT_FALSE(requests.empty());
  auto query = QueryOf(requests[0].target);
  // QueryOf's map also gives the empty text for a name that is absent, so this holds for an empty
  // field and a left-out one alike.
  EXPECT_EQ("", query["StartTime"]);
  EXPECT_EQ("", query["ReqTime"]);
  EXPECT_EQ(Hex(nullptr, kUser), query["UserId"]);
  char out[16] = "x";
  EXPECT_EQ(0, client_->QueryMeta("MinTimeEx", out));
  EXPECT_EQ(0u, KeyFetches()) << "no key address with useIni 0";
}

TEST_F(ServiceClientTest, AConfigurationReplyOf32BytesIsNoConfiguration) {
  struct ConfigCase {
    const char* name;
    std::string payload;
    uint16_t command;
    bool service_set;
  };
  // Six texts in 33 bytes: 28 characters and 5 separators.
  const std::string thirty_three = ConfigPayload({"g", http_.Url("/"), "q", "f", "c", "m"});
  // The five one-letter texts and five separators leave 23 characters for the loopback address. A
  // port with fewer digits would bring the payload down to 32 bytes or less and turn the accepted
  // row into a refused one.
  ASSERT_EQ(33u, thirty_three.size()) << "the loopback port must have five digits";
  // The 32-byte row also holds six texts, ten bytes of letters and NULs and then 22 of "m", so it
  // is the length that decides and not the form. The last row repeats the accepted payload with
  // another command, which alone makes the client keep the fallback.
  const ConfigCase kCases[] = {
      {"32 bytes", std::string("g\0h\0q\0f\0c\0", 10) + std::string(22, 'm'), 0xF010, false},
      {"33 bytes", thirty_three, 0xF010, true},
      {"33 bytes refused", thirty_three, 0xF011, false},
  };
  for (const ConfigCase& c : kCases) {
    SCOPED_TRACE(c.name);
    InitEx(c.payload, 0, c.command);
    client_->EditMeta("VirtualNotify", "0");
    EXPECT_EQ(Address(c.service_set ? http_.Url("/") : fallback_.help, Hex(nullptr, kUser),
                      c.service_set ? "g" : "12", ""),
              GetUrl(1, ""));
  }
}

TEST_F(ServiceClientTest, WritesItsInitialisationRecordsWithTheUserIdEnciphered) {
  client_->initZRWQSDK(3, 4, kUser, &NotifyRecorder::Function);
  InitEx(std::string(32, 'x'), 1);
  client_->EditMeta("VirtualNotify", "0");
  std::vector<std::string> typed;
  for (const auto& r : log_.Records()) {
    // The typed records are the ones written by the two initialisations; the checks below cover
    // the other records as well.
    if (r.typed) typed.push_back(r.text);
    EXPECT_EQ(std::string::npos, r.text.find(kUser)) << r.text;
    EXPECT_EQ(std::string::npos, r.text.find(kKeyPhrase)) << r.text;
  }
  ASSERT_EQ(2u, typed.size());
  char address[16];
  // The basic record shows the function's address as eight hexadecimal digits, the extended one as
  // a decimal number. The cast to unsigned keeps the low 32 bits, which is the whole address in a
  // 32-bit build.
  std::snprintf(address, sizeof(address), "0x%08X",
                static_cast<unsigned>(reinterpret_cast<uintptr_t>(&NotifyRecorder::Function)));
  EXPECT_EQ("initZRWQSDK(3, 4, " + Hex(nullptr, kUser) + ", " + address + ")", typed[0]);
  EXPECT_EQ("initZRWQSDKEx(3, 4, " + Hex(nullptr, kUser) + ", " +
                std::to_string(reinterpret_cast<uintptr_t>(&NotifyRecorder::Function)) + ", 1)",
            typed[1]);
}

TEST_F(ServiceClientTest, NoRoutineRunsAfterARelease) {
  for (bool mid_poll : {false, true}) {
    SCOPED_TRACE(mid_poll ? "released while a poll runs" : "released while a poll is due");
    // The first round uses the client from SetUp and releases it, so the second needs a new one.
    if (client_ == nullptr) client_ = new CWQSDK();
    NotifyRecorder::Instance().Reset();
    CannedReply reply = Body("<RetCode>1</RetCode>");
    // The reply is held back for 300 ms, so the release arrives while the poll is still waiting
    // for it.
    if (mid_poll) reply.delay_before_ms = 300;
    http_.SetReply("/b/msg", reply);
    client_->initZRWQSDK(3, 4, kUser, &NotifyRecorder::Function);
    client_->EditMeta("VirtualNotify", "1");
    const size_t before = http_.Requests().size();
    // One request means the delayed poll is under way; three mean that quick polls are following
    // one another and the next is due.
    ASSERT_TRUE(http_.WaitForRequests(before + (mid_poll ? 1 : 3), 5000));
    Release();
    // Counted once Release has returned, so a higher number after the wait would come from a
    // routine that ran too late.
    const size_t requests = http_.Requests().size();
    const size_t calls = NotifyRecorder::Instance().Calls().size();
    Sleep(200);  // ten periods of the fast schedule: none of them may run
    EXPECT_EQ(requests, http_.Requests().size());
    EXPECT_EQ(calls, NotifyRecorder::Instance().Calls().size());
    if (mid_poll) {
      EXPECT_EQ(1u, calls) << "the running poll finished before the release returned";
    }
  }
}

TEST_F(ServiceClientTest, AReleaseFromInsideTheNotificationReturnsAndEndsThePoll) {
  http_.SetReply("/b/msg", Body("<RetCode>1</RetCode>"));
  HANDLE poll_thread = nullptr;
  DWORD release_took = 0;
  // The action keeps its own copy of the pointer, because `client_` is set to null below, perhaps
  // after the notification has already come.
  CWQSDK* const client = client_;
  NotifyRecorder::Instance().SetAction([&] {
    // Only the first notification may release the client; a second Release would act on one that
    // is already gone.
    if (poll_thread != nullptr) return;
    // GetCurrentThread gives a pseudo handle that means whichever thread uses it. The duplicate is
    // a real handle, on which the test's thread can wait for the poll's thread.
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &poll_thread, SYNCHRONIZE, FALSE, 0);
    const DWORD start = GetTickCount();
    client->Release();
    release_took = GetTickCount() - start;
  });
  client_->initZRWQSDK(3, 4, kUser, &NotifyRecorder::Function);
  client_->EditMeta("VirtualNotify", "1");
  client_ = nullptr;  // the notification releases it
  ASSERT_TRUE(NotifyRecorder::Instance().WaitForCalls(1, 5000));
  // The line is written after the notification, and so after the release inside it: the poll
  // reaches its end without the client.
  ASSERT_TRUE(WaitForPollLines(1));
  const DWORD start = GetTickCount();
  while (poll_thread == nullptr && GetTickCount() - start < 5000) Sleep(5);
  ASSERT_NE(nullptr, poll_thread);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(poll_thread, 5000)) << "the poll's thread ends by itself";
  CloseHandle(poll_thread);
  // Release runs on the poll's own thread here, so waiting for that poll to finish would mean
  // waiting for itself.
  EXPECT_LT(release_took, 1000u);
  const size_t requests = http_.Requests().size();
  Sleep(100);
  EXPECT_EQ(requests, http_.Requests().size());
  // A single call shows that no further poll notified after the release.
  EXPECT_EQ(1u, NotifyRecorder::Instance().Calls().size());
}

TEST_F(ServiceClientTest, AReleaseDoesNotWaitForTheKeyChecksMinute) {
  // Replaces the fast schedule from SetUp before the client is initialised and starts its timers.
  sdk_timer::SetTimerScheduleForTests(0, 0);  // the real schedule: a minute between checks
  http_.SetReply("/f/msg", Body(""));
  InitEx(std::string(32, 'x'), 1);
  // Without a running key timer the short release below would prove nothing.
  ASSERT_TRUE(client_->Cipher().KeyTimer().Running());
  const DWORD start = GetTickCount();
  Release();
  // A release that sat out the interval between checks could take up to a minute, far above this
  // bound of one second.
  EXPECT_LT(GetTickCount() - start, 1000u);
}

}  // namespace
