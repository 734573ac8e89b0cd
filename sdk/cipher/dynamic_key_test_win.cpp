// The dynamic key against a loopback key address, with the local hour set by hand: the set-up, a failed fetch
// that never becomes a key, the rotation through the hours 00, 01 and 02 with a same, a changed and a failed
// fetch, key texts at the length limit, the minute check's retries, and log lines without keys or plain texts.
#include "sdk/cipher/binary_serialize_win.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "runtime/library/time/calendar.h"
#include "runtime/testing/loopback_http_server_win.h"
#include "runtime/testing/loopback_sockets_win.h"
#include "runtime/testing/manual_wall_clock.h"
#include "sdk/cipher/cipher_slots_win.h"
#include "sdk/testing/cipher_texts.h"
#include "sdk/testing/recording_sdk_log.h"

namespace {

using runtime_testing::CannedReply;
using runtime_testing::LoopbackHttpServer;
using sdk_testing::RecordingSdkLog;

// Runs a CBinarySerialize against a loopback server and a hand-set clock. The key in service is
// never read directly: each test enciphers one probe text and compares its hex with the same text
// enciphered under a known phrase. A test sets the canned reply first, then calls SetKeyUrl or a
// tick, then checks the probe and the number of requests the server saw. The fixture gives the
// timer a long schedule, so those counts come from the test's own calls; one test shortens it to
// see the timer work alone.
constexpr char kKeyPath[] = "/key";
constexpr char kProbe[] = "probe text 0123";
constexpr char kKeyA[] = "first key";
constexpr char kKeyB[] = "second key";

// The seconds of 2024-05-06 at `hour`:10 local time.
int64_t AtHour(int hour, int day = 6) {
  std::tm t{};
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 4 give May 2024.
  t.tm_year = 124;
  t.tm_mon = 4;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = 10;
  return runtime_library::ns_time::SecondsOfLocalTime(t);
}

std::string HexUnder(const char* phrase, const char* plain) { return sdk_testing::HexUnder(phrase, plain); }
std::string DefaultHex(const std::string& plain) { return sdk_testing::HexUnder(nullptr, plain); }

// The body is the key's hex under the default key, because QueryDynamicKey passes a reply through
// Decrypt before using it. The no-cache headers matter as tests change the reply under one address
// and count the requests.
CannedReply KeyReply(const std::string& key) {
  CannedReply reply;
  reply.headers = {{"Cache-Control", "no-cache"}, {"Pragma", "no-cache"}};
  reply.body = DefaultHex(key);
  return reply;
}
// The body goes out as given, so a case can pair a failing status with a well-formed key and show
// that the status alone rejects it.
CannedReply StatusReply(int status, const std::string& body) {
  CannedReply reply;
  reply.status = status;
  reply.reason = status == 200 ? "OK" : "Failed";
  reply.headers = {{"Cache-Control", "no-cache"}};
  reply.body = body;
  return reply;
}

class DynamicKeyTest : public testing::Test {
 protected:
  // The minute check never fires by itself here: every tick is the test's.
  void SetUp() override {
    // After a fatal failure in SetUp, gtest skips the test body.
    ASSERT_NE(0, server_.port());
    sdk_timer::SetTimerScheduleForTests(3600000, 3600000);
  }
  void TearDown() override { sdk_timer::SetTimerScheduleForTests(0, 0); }

  std::string KeyUrl() const { return server_.Url(kKeyPath); }
  size_t Fetches() const { return server_.Requests().size(); }
  // EncryptEx of the probe: the key in service shows in it.
  std::string Probe() { return cipher_slots::EncryptExString(cipher_.get(), kProbe); }
  // The ASSERT lines leave only this helper on failure; the calling test goes on.
  void SetUpWith(const std::string& key, int hour) {
    clock_.SetSeconds(AtHour(hour));
    server_.SetReply(kKeyPath, KeyReply(key));
    ASSERT_EQ(1, cipher_->SetKeyUrl(KeyUrl().c_str()));
    ASSERT_EQ(HexUnder(key.c_str(), kProbe), Probe());
  }
  // The clock moves first, since the tick takes its hour from it. The tick runs on the test's
  // thread, so its effects are complete on return.
  void TickAt(int hour, int day = 6) {
    clock_.SetSeconds(AtHour(hour, day));
    cipher_->CheckDynamicKeyTick();
  }

  RecordingSdkLog log_;
  runtime_testing::ManualWallClock clock_{AtHour(0)};
  LoopbackHttpServer server_;
  // Declared last and so destroyed first, while the server, clock and log it works with still
  // exist.
  std::unique_ptr<CBinarySerialize> cipher_ = std::make_unique<CBinarySerialize>();
};

// SetKeyUrl returns 0 before it touches the timer or the network, and with no pair loaded the
// probe gives an empty text.
TEST_F(DynamicKeyTest, AnEmptyAddressSetsUpNothing) {
  EXPECT_EQ(0, cipher_->SetKeyUrl(""));
  EXPECT_EQ(0, cipher_->SetKeyUrl(nullptr));
  EXPECT_FALSE(cipher_->KeyTimer().Running());
  EXPECT_EQ(0u, Fetches());
  EXPECT_EQ("", Probe());
}

TEST_F(DynamicKeyTest, SetUpLoadsTheFetchedKeyIntoBothPairsAndStartsTheCheck) {
  SetUpWith(kKeyA, 0);
  EXPECT_TRUE(cipher_->KeyTimer().Running());
  // One fetch serves both pairs: set-up passes the same key to ChangeKey as new and old.
  EXPECT_EQ(1u, Fetches());
  EXPECT_EQ(kProbe, cipher_slots::DecryptExString(cipher_.get(), HexUnder(kKeyA, kProbe).c_str()));
  // A default-key text does not decipher to itself under the dynamic key.
  EXPECT_NE(kProbe, cipher_slots::DecryptExString(cipher_.get(), DefaultHex(kProbe).c_str()));
}

TEST_F(DynamicKeyTest, AnEmptyBodyIsTheEmptyPassPhrase) {
  // With status 200 an empty body skips Decrypt and counts as a fetched key. The non-empty probe
  // below tells this apart from the no-key state, where enciphering gives nothing.
  server_.SetReply(kKeyPath, StatusReply(200, ""));
  ASSERT_EQ(1, cipher_->SetKeyUrl(KeyUrl().c_str()));
  EXPECT_EQ(HexUnder("", kProbe), Probe());
  EXPECT_NE("", Probe());
  EXPECT_EQ(kProbe, cipher_slots::DecryptExString(cipher_.get(), Probe().c_str()));
}

TEST_F(DynamicKeyTest, AFailedFetchAtSetUpLeavesTheKeyUnsetUntilAFetchSucceeds) {
  struct FailCase {
    const char* name;
    bool unreachable;
    CannedReply reply;
  };
  // Each case stops at a different point: no reply, two failing statuses, a key one character over
  // the limit of 23, and a body of odd length that gives no bytes.
  const FailCase kCases[] = {
      {"unreachable address", true, CannedReply()},
      {"status 404 with a key in its body", false, StatusReply(404, DefaultHex(kKeyA))},
      {"status 500 with an empty body", false, StatusReply(500, "")},
      {"a key of 24 characters", false, KeyReply(std::string(24, 'k'))},
      {"a body that deciphers to nothing", false, StatusReply(200, "abc")},
  };
  for (const FailCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new object for each case, because the case before may have left a loaded key.
    cipher_ = std::make_unique<CBinarySerialize>();
    runtime_testing::RefusedTcpPort refused;
    const std::string url =
        c.unreachable ? "http://127.0.0.1:" + std::to_string(refused.port()) + kKeyPath : KeyUrl();
    server_.SetReply(kKeyPath, c.reply);
    // The result 1 means that the address was taken and the timer started, not that a key was
    // loaded.
    ASSERT_EQ(1, cipher_->SetKeyUrl(url.c_str()));
    EXPECT_EQ("", Probe()) << "the no-key state";
    char out[200] = "untouched";
    EXPECT_EQ(0, cipher_slots::EncryptExBuffer(cipher_.get(), kProbe, out, sizeof(out)));
    EXPECT_TRUE(cipher_->KeyTimer().Running());
    // Every tick fetches again, whatever the hour, until a fetch succeeds.
    TickAt(13);
    EXPECT_EQ("", Probe());
    // The unreachable case never talks to server_, so a good reply there could not help it.
    if (!c.unreachable) {
      const size_t before = Fetches();
      server_.SetReply(kKeyPath, KeyReply(kKeyA));
      TickAt(13);
      EXPECT_EQ(before + 1, Fetches());
      EXPECT_EQ(HexUnder(kKeyA, kProbe), Probe());
    }
  }
}

// One row is two ticks at `hour`, then one at 02. For "01 changed" the first tick finds kKeyB, the
// second asks nothing as a new key is already waiting, and the tick at 02 puts kKeyB in service.
struct RotationCase {
  const char* name;
  int hour;
  const char* reply;  // "same", "changed" or "failed"
  bool fetches;       // the tick asks the key address
  bool fetches_again; // a second tick in the same hour asks it again
  const char* in_service_after_hour_02;
};

TEST_F(DynamicKeyTest, RotatesThroughTheHours) {
  // A same or failed reply at 01 leaves no key waiting, so the second tick asks again. At 00 and
  // 02 nothing is fetched, so even a changed reply leaves kKeyA in service.
  const RotationCase kCases[] = {
      {"00 same", 0, "same", false, false, kKeyA},
      {"00 changed", 0, "changed", false, false, kKeyA},
      {"00 failed", 0, "failed", false, false, kKeyA},
      {"01 same", 1, "same", true, true, kKeyA},
      {"01 changed", 1, "changed", true, false, kKeyB},
      {"01 failed", 1, "failed", true, true, kKeyA},
      {"02 same", 2, "same", false, false, kKeyA},
      {"02 changed", 2, "changed", false, false, kKeyA},
      {"02 failed", 2, "failed", false, false, kKeyA},
  };
  for (const RotationCase& c : kCases) {
    SCOPED_TRACE(c.name);
    cipher_ = std::make_unique<CBinarySerialize>();
    SetUpWith(kKeyA, 0);
    const std::string reply = c.reply;
    // The failed reply carries kKeyB in its body: if the status were ignored, the probe at 02
    // would show it.
    server_.SetReply(kKeyPath, reply == "same"      ? KeyReply(kKeyA)
                               : reply == "changed" ? KeyReply(kKeyB)
                                                    : StatusReply(500, DefaultHex(kKeyB)));
    size_t before = Fetches();
    TickAt(c.hour);
    EXPECT_EQ(before + (c.fetches ? 1 : 0), Fetches());
    EXPECT_EQ(HexUnder(kKeyA, kProbe), Probe()) << "a found key waits for the hour 02";
    before = Fetches();
    TickAt(c.hour);
    EXPECT_EQ(before + (c.fetches_again ? 1 : 0), Fetches());
    before = Fetches();
    TickAt(2);
    EXPECT_EQ(before, Fetches()) << "the hour 02 fetches nothing";
    EXPECT_EQ(HexUnder(c.in_service_after_hour_02, kProbe), Probe());
    // The new key deciphers any text into bytes, so a text of the old key comes back as other bytes.
    if (c.in_service_after_hour_02 == kKeyB) {
      // DecryptEx1 turns to the old pair only when the new one returns 0, so having kKeyA in the
      // old pair does not bring this text back.
      EXPECT_NE(kProbe, cipher_slots::DecryptExString(cipher_.get(), HexUnder(kKeyA, kProbe).c_str()));
      EXPECT_EQ(kProbe, cipher_slots::DecryptExString(cipher_.get(), HexUnder(kKeyB, kProbe).c_str()));
    }
  }
}

TEST_F(DynamicKeyTest, KeyTextsOfTwentyToTwentyThreeCharactersRotateDayAfterDay) {
  // 23 characters is the longest text accepted. The third key is shorter than the second, so
  // leftovers of a longer key would show in the probe.
  const std::string keys[] = {std::string(20, 'a'), std::string(23, 'b'), std::string(21, 'c')};
  SetUpWith(keys[0], 0);
  // The passes run on the 7th and the 8th. The second shows that the applied mark left by the
  // first rotation does not block the next day's fetch.
  for (int day = 1; day < 3; ++day) {
    SCOPED_TRACE(day);
    server_.SetReply(kKeyPath, KeyReply(keys[day]));
    TickAt(1, 6 + day);
    TickAt(2, 6 + day);
    EXPECT_EQ(HexUnder(keys[day].c_str(), kProbe), Probe());
  }
  // A fetched key of 24 characters is a failed fetch: nothing changes, and the next minute asks again.
  server_.SetReply(kKeyPath, KeyReply(std::string(24, 'd')));
  const size_t before = Fetches();
  TickAt(1, 9);
  TickAt(1, 9);
  EXPECT_EQ(before + 2, Fetches());
  // No new key was found at 01, so the hour 02 has nothing to apply.
  TickAt(2, 9);
  EXPECT_EQ(HexUnder(keys[2].c_str(), kProbe), Probe());
  // ChangeKey refuses when either text is too long, before it loads any pair, so the probe below
  // is unchanged.
  EXPECT_EQ(0, cipher_->ChangeKey(std::string(24, 'e'), keys[2]));
  EXPECT_EQ(0, cipher_->ChangeKey(keys[2], std::string(24, 'e')));
  EXPECT_EQ(HexUnder(keys[2].c_str(), kProbe), Probe());
}

TEST_F(DynamicKeyTest, TheMinuteCheckFetchesByItselfUntilAFetchSucceeds) {
  // The short schedule must be set before SetKeyUrl, which starts the timer.
  sdk_timer::SetTimerScheduleForTests(10, 10);
  server_.SetReply(kKeyPath, StatusReply(503, ""));
  ASSERT_EQ(1, cipher_->SetKeyUrl(KeyUrl().c_str()));
  // The first request is set-up's own, so three prove at least two ticks of the timer.
  ASSERT_TRUE(server_.WaitForRequests(3, 5000));
  EXPECT_EQ("", Probe());
  server_.SetReply(kKeyPath, KeyReply(kKeyA));
  // The unsigned difference of two tick counts stays right even when the counter wraps to 0
  // between them.
  const DWORD start = GetTickCount();
  while (Probe().empty() && GetTickCount() - start < 5000) Sleep(10);
  EXPECT_EQ(HexUnder(kKeyA, kProbe), Probe());
  cipher_->StopKeyTimer();
  EXPECT_FALSE(cipher_->KeyTimer().Running());
}

TEST_F(DynamicKeyTest, LogLinesHoldNoKeyAndNoPlainText) {
  SetUpWith(kKeyA, 0);
  server_.SetReply(kKeyPath, KeyReply(kKeyB));
  TickAt(1);
  TickAt(2);
  cipher_slots::DecryptExString(cipher_.get(), Probe().c_str());
  cipher_slots::DecryptExString(cipher_.get(), "abc");  // odd length gives nothing: both tries are written

  // The keys' default-key hex is listed too, since that is the form in which they travel in the
  // reply body.
  const std::vector<std::string> forbidden = {kKeyA, kKeyB, kProbe, DefaultHex(kKeyA), DefaultHex(kKeyB)};
  const std::string url = KeyUrl();
  const std::string probe_hex = HexUnder(kKeyB, kProbe);
  const std::vector<std::string> key_lines = log_.Lines("DynamicKey.txt");
  const std::vector<std::string> cipher_lines = log_.Lines("DynamicKeyEnDn.txt");
  for (const sdk_testing::SdkLogRecord& r : log_.Records()) {
    EXPECT_FALSE(r.typed) << r.text;
    EXPECT_EQ(1, r.path_flag);
    EXPECT_EQ(3, r.mode);
    for (const std::string& secret : forbidden) EXPECT_EQ(std::string::npos, r.text.find(secret)) << r.text;
  }
  // Counts whole-line matches, so an expected line with empty brackets also proves that nothing
  // was written between them.
  auto count = [](const std::vector<std::string>& lines, const std::string& line) {
    size_t n = 0;
    for (const std::string& l : lines) n += l == line ? 1 : 0;
    return n;
  };
  // Two fetches: set-up and the tick at 01.
  EXPECT_EQ(2u, count(key_lines, "QueryDynamicKey Url[" + url + "] KeyRet[] DecryptKey[] "));
  // Two loads: set-up and the tick at 02. Finding the key at 01 loads nothing.
  EXPECT_EQ(2u, count(key_lines, "ChangeKey Old[], New[]"));
  EXPECT_EQ(1u, count(key_lines, "Find New Key[2024-05-06 01:10:00] Old[] New[]"));
  EXPECT_LE(1u, count(cipher_lines, "EncryptEx1 Src[] Ret[" + probe_hex + "] Key[]"));
  // The new pair answers at once, so one line; "abc" gets 0 from both pairs and leaves two.
  EXPECT_EQ(1u, count(cipher_lines, "DecryptEx1 Src[" + probe_hex + "] Ret[] Key[]"));
  EXPECT_EQ(2u, count(cipher_lines, "DecryptEx1 Src[abc] Ret[] Key[]"));
}

}  // namespace
