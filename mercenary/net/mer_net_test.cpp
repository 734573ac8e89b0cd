// The game connection over a scripted platform: framing of what arrives (split anywhere), text commands,
// the setup packet and staged downloads, the dynamic codec paths, outgoing frames with their counter,
// waiting output and the socket events.
#include "mercenary/net/mer_net.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "mercenary/diag/debug_text.h"
#include "mercenary/diag/exception_log.h"
#include "mercenary/net/mer_config.h"
#include "mercenary/testing/fake_net_platform.h"
#include "mercenary/testing/mer_test_codec.h"
#include "testing/temp_dir.h"

namespace {

using mer_testing::FakeCodecBlock;
using mer_testing::FakeNetPlatform;
using mer_testing::FakeNetState;
using mer_testing::FakeWrite;
using mer_testing::RecordingNetSink;
using mer_testing::SentFrame;
using mer_testing::TestEncode6;
using mer_testing::TestFrame;
using mer_testing::TestMessage;
using mer_testing::TestMsgId;

// The handle the tests expect from the scripted platform. A notification must name the
// connection's current socket, so events sent with this value count, while those sent with 7 or
// with a replaced handle are ignored.
constexpr uint32_t kSocket = 100;
// Event bits as they stand in the low half of a notification; 1 + 2 + 16 + 32 gives 51, the mask
// passed to Setup. A test adds an error in the high half, as in kFdClose | 10054u << 16; the shift
// binds tighter than the |, so no parentheses are needed.
constexpr uint32_t kFdRead = 1, kFdWrite = 2, kFdConnect = 16, kFdClose = 32;

// Global because the debug sink is a plain function pointer and cannot reach the fixture; the
// constructor empties it so that texts of an earlier test do not count.
std::vector<std::string> g_debug_texts;
void RecordDebugText(const char* text) { g_debug_texts.push_back(text); }

// Runs one connection over a scripted platform. The test keeps its own reference to state_, so it
// can script the socket beforehand and still inspect the counters after net_ is gone. The member
// order matters: cwd_ is built from dir_, and net_ comes after the sink it borrows.
class NetTest : public ::testing::Test {
 protected:
  // The exception log is read back from this directory, so the working directory has to change
  // before anything can be logged. The frame counters are process-wide: without the reset, the
  // digits a test expects would depend on the tests that ran before it.
  NetTest() : cwd_(dir_.MakeDir("client")) {
    ResetMerNetProcessStateForTest();
    ResetExceptionLogForTest();
    g_debug_texts.clear();
    SetMerDebugTextSink(&RecordDebugText);
    state_ = std::make_shared<FakeNetState>();
  }
  ~NetTest() override {
    // Members are destroyed after this body has run, so the connection is dropped by hand first,
    // while the debug sink and the process-wide state are still in place.
    net_.reset();
    SetMerDebugTextSink(nullptr);
    ResetExceptionLogForTest();
    ResetMerNetProcessStateForTest();
  }
  void SetUp() override { MakeNet(); }

  // Replaces the connection but keeps state_, so trusted blobs and recorded calls carry over. The
  // constructor already tries the mirror library, which is why a test that sets mirror_present
  // must call this again. The process-wide frame counter is not restarted here.
  void MakeNet() {
    net_ = std::make_unique<CMerNet>(std::make_unique<FakeNetPlatform>(state_));
    net_->SetSink(&sink_);
  }
  // Enters the receive state machine directly, past the socket, so it works without a connection.
  // Each call stands for one received chunk, which may hold part of a frame or several frames.
  void Feed(const std::string& text) {
    net_->ProcessBuffer(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  }
  void ConnectNow() {
    net_->Setup(reinterpret_cast<void*>(0x1234), 0x0401, 51);
    net_->Connect("127.0.0.1", 7000);
    // Connect only starts the attempt; this notification is what sets the connected flag and lets
    // waiting output go.
    net_->OnSocketEvent(kSocket, kFdConnect);
    ASSERT_TRUE(net_->IsConnected());
  }
  // As the host connects again: Connect alone, without Setup.
  void Reconnect() {
    net_->Connect("127.0.0.1", 7001);
    net_->OnSocketEvent(kSocket, kFdConnect);
    ASSERT_TRUE(net_->IsConnected());
  }
  // Takes the message by value because SendBuf may encode the buffer in place; the caller's copy
  // stays plain.
  void Send(std::string message) {
    net_->SendBuf(reinterpret_cast<uint8_t*>(&message[0]), static_cast<int32_t>(message.size()));
  }
  std::vector<SentFrame> Sent() const {
    // Splits a copy, as the splitter takes a pointer to the stream. state_->written stays whole,
    // so a test can call this repeatedly and sees the frames from the start each time.
    std::string stream = state_->written;
    return mer_testing::TestSplitSent(&stream);
  }
  std::string Log() const { return dir_.Read("clientexception.log"); }
  // A setup packet: mode, blob length, blob.
  static std::string SetupPacket(int32_t mode, int32_t length, const std::string& blob) {
    // The blob length travels as two 16-bit halves, low half first: 20,480 becomes 20480 and 0. It
    // is passed apart from the blob so that a test can announce a length that does not match.
    std::string m = TestMessage(mode, 65534, 0, static_cast<uint16_t>(length), static_cast<uint16_t>(length >> 16));
    return m + blob;
  }
  void InstallTrusted(const char* block, int32_t mode = 2) {
    // A server blob is installed only when the platform trusts it, so the name goes on the list
    // first. The block's text is its identity and its size: "shift" installs with length 5.
    state_->trusted_server_blobs.push_back(block);
    ASSERT_TRUE(net_->SetDynEnDe(mode, static_cast<int32_t>(std::strlen(block)),
                                 reinterpret_cast<const uint8_t*>(block), MerCodecSource::kServer));
  }

  testing_support::TempDir dir_;
  testing_support::ScopedCurrentDir cwd_;
  std::shared_ptr<FakeNetState> state_;
  RecordingNetSink sink_;
  std::unique_ptr<CMerNet> net_;
};

// --- receiving ---

TEST_F(NetTest, FrameSplitAtEveryPositionIsOneMessage) {
  // The body holds the framing characters themselves; six-bit encoding must keep them from showing
  // up as markers. 12 header bytes and 9 body bytes make 21, which encode to 28 characters.
  const std::string message = TestMessage(0x01020304, 4321, 1, 2, 3, "body!#$%*");
  std::string frame = TestFrame(message);
  frame.insert(frame.size() / 2, "*");  // ignored wherever it stands
  // Both ends are included, so one of the two chunks is empty at the first and last cut and must
  // change nothing. The same connection serves all cuts, which also shows that a finished frame
  // leaves nothing behind for the next.
  for (size_t cut = 0; cut <= frame.size(); ++cut) {
    SCOPED_TRACE(cut);
    sink_.messages.clear();
    Feed(frame.substr(0, cut));
    Feed(frame.substr(cut));
    ASSERT_EQ(1u, sink_.messages.size());
    EXPECT_EQ(message, sink_.messages[0]);
  }
}

// Feeds whole streams and compares the full list of queued messages, so an extra message fails a
// case just as a missing one does.
TEST_F(NetTest, HandlesEveryFramingCharacter) {
  const std::string m1 = TestMessage(1, 101);
  const std::string m2 = TestMessage(2, 202, 0, 0, 0, "xyz");
  // A bare 12-byte header encodes to 16 characters, so 15 is one short of the smallest message. An
  // end mark after it neither delivers nor clears the text: when the 16th character and another
  // "!" follow without a new marker, the message is complete.
  const std::string fifteen = TestEncode6(m1).substr(0, 15);
  struct Case {
    const char* name;
    std::string stream;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"plain frame", TestFrame(m1), {m1}},
      {"two frames in one chunk", TestFrame(m1) + TestFrame(m2), {m1, m2}},
      {"dollar frame without a decoder is queued as decoded", TestFrame(m2, '$'), {m2}},
      {"stars are skipped everywhere", "*#*" + TestEncode6(m1).insert(5, "**") + "*!*", {m1}},
      {"a marker restarts the frame", "#garbage" + TestFrame(m2), {m2}},
      {"text before the first marker is dropped by it", "noise" + TestFrame(m1), {m1}},
      {"fifteen characters are ignored", "#" + fifteen + "!", {}},
      {"sixteen characters give a 12-byte message", "#" + TestEncode6(m1) + "!", {m1}},
      {"a short frame's text waits for the next marker", "#" + fifteen + "!" + TestEncode6(m1).substr(15) + "!", {m1}},
      {"an end without a frame", "!!!", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Some streams leave unfinished text in the accumulator; a new connection per case keeps it
    // from completing or spoiling the next one.
    MakeNet();
    sink_.messages.clear();
    Feed(c.stream);
    EXPECT_EQ(c.messages, sink_.messages);
  }
}

TEST_F(NetTest, TextCommandsBecomePseudoMessagesAndReachTheMirror) {
  state_->mirror_present = true;
  MakeNet();
  // Command names are case-sensitive: "+PWR" gives a message and "+pwr" none. FL and G carry two
  // numbers into the message fields, so "+FL/12/34" becomes id 65534 with 12 and 34 and is queued,
  // not taken as a codec setup packet.
  Feed("#+PWR!#+pwr!$+FL/12/34!#+G/5/6!#+NOPE!");
  ASSERT_EQ(3u, sink_.messages.size());
  EXPECT_EQ(TestMessage(0, 65532), sink_.messages[0]);
  EXPECT_EQ(TestMessage(0, 65534, 12, 34), sink_.messages[1]);
  EXPECT_EQ(TestMessage(0, 65535, 5, 6), sink_.messages[2]);
  // The mirror gets the commands that produced no message too, and the "$" frame reaches it with
  // "#" in front.
  EXPECT_EQ((std::vector<std::string>{"#+PWR!", "#+pwr!", "#+FL/12/34!", "#+G/5/6!", "#+NOPE!"}),
            state_->mirror_received);
}

TEST_F(NetTest, MirrorGetsEachReceivedMessageReencoded) {
  state_->mirror_present = true;
  MakeNet();
  const std::string m = TestMessage(7, 700, 0, 0, 0, "abc");
  // The mirror's copy is built from the decoded message, not from the raw characters, so the two
  // stars are gone from what it receives.
  Feed("#*" + TestEncode6(m).insert(3, "*") + "!");
  EXPECT_EQ(std::vector<std::string>{"#" + TestEncode6(m) + "!"}, state_->mirror_received);
}

TEST_F(NetTest, OversizedFramesAreDroppedAndTheNextOneStillArrives) {
  const std::string m = TestMessage(1, 101);
  std::string huge = "#" + std::string(mer_config::kMaxFrameText + 10, 'e') + "!";
  // The cut falls inside the oversized text, so the frame's state must survive from one chunk to
  // the next. The second chunk also brings a normal frame, whose marker has to start clean.
  Feed(huge.substr(0, huge.size() / 2));
  Feed(huge.substr(huge.size() / 2) + TestFrame(m));
  EXPECT_EQ(std::vector<std::string>{m}, sink_.messages);

  // Within the cap but beyond the decode buffer: a "$" message that would need the decoder is dropped.
  InstallTrusted("xor");
  sink_.messages.clear();
  // The limit is inclusive: a message of exactly kDecodeBuffer bytes is decoded and queued, and
  // one byte more is dropped. It concerns messages that go through the decoder, hence the "$"
  // frames and the installed block.
  const std::string big(mer_config::kDecodeBuffer + 1, 'q');
  const std::string ok(mer_config::kDecodeBuffer, 'q');
  Feed(TestFrame(big, '$') + TestFrame(ok, '$'));
  ASSERT_EQ(1u, sink_.messages.size());
  EXPECT_EQ(mer_config::kDecodeBuffer, sink_.messages[0].size());
}

// The marker decides whether the decoder runs, not the codec mode. "shift" lowers each byte by one
// when decoding, so "hi" arrives as "gh" in the "$" frame, while the "#" frame passes unchanged.
TEST_F(NetTest, DollarFramesPassTheDecoderEvenInModeZero) {
  InstallTrusted("shift", 1);
  const std::string wire = TestMessage(5, 500, 1, 2, 3, "hi");
  Feed(TestFrame(wire, '$') + TestFrame(wire, '#'));
  ASSERT_EQ(2u, sink_.messages.size());
  std::string expected = wire;
  for (char& c : expected) --c;
  EXPECT_EQ(expected, sink_.messages[0]);
  EXPECT_EQ(wire, sink_.messages[1]);

  // Mode 0 needs no blob, so null and length 0 succeed. The coders are left installed, and the
  // next "$" frame is therefore still decoded.
  EXPECT_TRUE(net_->SetDynEnDe(0, 0, nullptr, MerCodecSource::kServer));
  EXPECT_EQ(0, net_->GetCodecMode());
  sink_.messages.clear();
  Feed(TestFrame(wire, '$'));
  EXPECT_EQ(std::vector<std::string>{expected}, sink_.messages);
}

// The decoder works in place, so when it faults the message keeps whatever was already changed.
// Here that is the first byte, 5 on the wire and '!' in the queue; the fault costs a log entry,
// not the message.
TEST_F(NetTest, FaultingDecoderIsLoggedAndTheMessageGoesOn) {
  InstallTrusted("coders-throw", 1);
  const std::string wire = TestMessage(5, 500);
  Feed(TestFrame(wire, '$'));
  ASSERT_EQ(1u, sink_.messages.size());
  EXPECT_EQ('!', sink_.messages[0][0]);  // as far as the coder got
  EXPECT_NE(std::string::npos, Log().find(",File:.\\MerNet,Function:CMerNet::ProcessBuffer,Line:465,Msg:coder\r\n"));
}

TEST_F(NetTest, SetupPacketIsHonouredOnlyInModeZero) {
  state_->trusted_server_blobs = {"xor", "shift"};
  // In mode 0 the packet is consumed by the connection: the codec is installed and nothing reaches
  // the hub.
  Feed(TestFrame(SetupPacket(2, 3, "xor")));
  EXPECT_EQ(2, net_->GetCodecMode());
  EXPECT_TRUE(sink_.messages.empty());
  EXPECT_EQ(std::vector<std::string>{"元神分身设置了新的加解密算法\n"}, g_debug_texts);

  // Now in mode 2 the same id is an ordinary message.
  Feed(TestFrame(SetupPacket(2, 5, "shift")));
  EXPECT_EQ(1u, sink_.messages.size());
  // Still the length of "xor": the second packet went to the hub and did not replace the codec,
  // although "shift" is trusted as well.
  EXPECT_EQ(3, net_->GetInstalledLength());
}

TEST_F(NetTest, SetupPacketRequests) {
  state_->trusted_server_blobs = {"xor"};
  // The decoder is checked apart from the mode because they can differ: mode 0 with a decoder is a
  // valid state, though not on a new connection, where there was none to keep.
  struct Case {
    const char* name;
    std::string frame;
    int32_t mode_after;
    bool decoder_after;
  };
  const Case cases[] = {
      {"mode 1 installs", TestFrame(SetupPacket(1, 3, "xor")), 1, true},
      {"mode 0 records mode 0", TestFrame(SetupPacket(0, 0, "")), 0, false},
      {"mode 3 is ignored", TestFrame(SetupPacket(3, 3, "xor")), 0, false},
      {"a negative mode is ignored", TestFrame(SetupPacket(-1, 3, "xor")), 0, false},
      {"the length must match the message", TestFrame(SetupPacket(2, 4, "xor")), 0, false},
      {"a blob of 20,480 bytes is too long", TestFrame(SetupPacket(2, 20480, std::string(20480, 'x'))), 0, false},
      {"an untrusted blob is not installed", TestFrame(SetupPacket(2, 5, "shift")), 0, false},
      {"a dollar frame is no setup packet", TestFrame(SetupPacket(2, 3, "xor"), '$'), 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeNet();
    sink_.messages.clear();
    Feed(c.frame);
    EXPECT_EQ(c.mode_after, net_->GetCodecMode());
    EXPECT_EQ(c.decoder_after, net_->HasDecoder());
  }
}

TEST_F(NetTest, StagedDownloadInstallsTheCollectedBlob) {
  state_->trusted_server_blobs = {"shift:7", "shift"};
  // "sh", "if" and "t:7" add up to these 7 bytes. The number is compared when the final "%%"
  // packet arrives and then goes back to 0, so it has to be set again for another checked
  // download.
  net_->SetExpectedStagedLength(7);
  // The stage character arrives with the next receive after "%".
  Feed("%");
  Feed("1" + TestEncode6("sh") + "!%");
  Feed("2" + TestEncode6("if") + "!");
  Feed("%%" + TestEncode6("t:7") + "!");
  // A numbered stage is acknowledged with its own number, the final packet with -1 once the block
  // is installed.
  EXPECT_EQ((std::vector<std::string>{"ack 1", "ack 2", "ack -1"}), sink_.events);
  EXPECT_EQ(2, net_->GetCodecMode());
  EXPECT_EQ(7, net_->GetInstalledLength());
  EXPECT_EQ(0, net_->GetExpectedStagedLength());
  EXPECT_EQ(std::vector<std::string>{"元神设置了新的分次加解密算法\n"}, g_debug_texts);
  // The next download starts afresh.
  Feed("%1" + TestEncode6("sh") + "!%%" + TestEncode6("ift") + "!");
  // "sh" and "ift" give the 5 bytes of "shift". Had the first download's bytes stayed, the blob
  // would have 12 bytes and match no trusted entry. It also shows that a staged download replaces
  // a codec in mode 2, where a setup packet would not.
  EXPECT_EQ("ack -1", sink_.events.back());
  EXPECT_EQ(5, net_->GetInstalledLength());
}

TEST_F(NetTest, StagedDownloadRefusals) {
  state_->trusted_server_blobs = {"shift"};
  struct Case {
    const char* name;
    int32_t expected_length;
    std::string stream;
    std::vector<std::string> events;
  };
  // Each part is half the cap plus one byte, so one fits and two do not. Both stages are still
  // acknowledged; the refusal is reported at the final packet.
  const std::string big = TestEncode6(std::string(mer_config::kMaxStagedBlob / 2 + 1, 'x'));
  const Case cases[] = {
      {"announced length differs", 4, "%1" + TestEncode6("shi") + "!%%" + TestEncode6("ft") + "!", {"ack 1", "fail"}},
      {"length not checked when 0", 0, "%1" + TestEncode6("shi") + "!%%" + TestEncode6("ft") + "!", {"ack 1", "ack -1"}},
      {"untrusted blob", 0, "%1" + TestEncode6("sho") + "!%%" + TestEncode6("ft") + "!", {"ack 1", "fail"}},
      {"blob beyond its cap", 0, "%1" + big + "!%2" + big + "!%%" + TestEncode6("ab") + "!", {"ack 1", "ack 2", "fail"}},
      {"a packet of three characters only ends the stage", 0, "%2ab!", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeNet();
    sink_.events.clear();
    net_->SetExpectedStagedLength(c.expected_length);
    Feed(c.stream);
    EXPECT_EQ(c.events, sink_.events);
    // The expected length is used up by a refused download as well as by a good one, so a stale
    // number cannot reject the next.
    EXPECT_EQ(0, net_->GetExpectedStagedLength());
    // Whatever happened, ordinary frames flow again.
    sink_.messages.clear();
    Feed(TestFrame(TestMessage(1, 11)));
    EXPECT_EQ(1u, sink_.messages.size());
  }
}

// --- the dynamic codec ---

TEST_F(NetTest, SetDynEnDeChecksWhatItIsGiven) {
  // The 20,480-byte blob is on the trusted list on purpose: its refusal can then come only from
  // the length limit, which lies one byte lower.
  state_->trusted_server_blobs = {"xor", std::string(20479, 'x'), std::string(20480, 'x')};
  const auto offer = [&](int32_t mode, const std::string& blob, MerCodecSource source) {
    return net_->SetDynEnDe(mode, static_cast<int32_t>(blob.size()), reinterpret_cast<const uint8_t*>(blob.data()),
                            source);
  };
  EXPECT_FALSE(offer(2, "", MerCodecSource::kHost));
  EXPECT_FALSE(offer(3, "xor", MerCodecSource::kHost));
  EXPECT_FALSE(offer(2, std::string(20480, 'x'), MerCodecSource::kServer));
  // None of these refusals got as far as placing code; arguments are checked before an area is
  // taken.
  EXPECT_EQ(0, state_->placed_areas);
  EXPECT_FALSE(offer(2, std::string(20479, 'x'), MerCodecSource::kServer));  // trusted but gives no coders
  // This blob passed the checks, so it was placed and entered, but its area was released again
  // when it returned no coders. Comparing placed with live areas is how a leak would show.
  EXPECT_EQ(1, state_->placed_areas);
  EXPECT_EQ(0, state_->live_areas);

  // Taken as a base so that the next lines can tell whether the platform was asked: once for a
  // server blob, not at all for the host's.
  const int32_t checks = state_->trust_checks;
  EXPECT_FALSE(offer(2, "shift-untrusted", MerCodecSource::kServer));
  EXPECT_EQ(checks + 1, state_->trust_checks);
  EXPECT_EQ(1, state_->placed_areas) << "an untrusted blob is never placed";
  EXPECT_TRUE(offer(2, "shift", MerCodecSource::kHost)) << "the host's own blobs are not checked";
  EXPECT_EQ(checks + 1, state_->trust_checks);
  EXPECT_EQ(1, state_->live_areas);
  EXPECT_FALSE(net_->SetDynEnDe(2, 3, nullptr, MerCodecSource::kHost));
}

TEST_F(NetTest, FailedInstallKeepsTheCodersInUse) {
  InstallTrusted("shift");
  const std::string wire = TestMessage(9, 900);
  // Decodes one fixed wire message with whatever decoder is installed, so comparing results shows
  // which coder is really in use. at(0) throws when nothing was queued.
  const auto decoded_dollar = [&] {
    sink_.messages.clear();
    Feed(TestFrame(wire, '$'));
    return sink_.messages.at(0);
  };
  const std::string before = decoded_dollar();

  // One block fails while it is being entered, the other returns without a decoder. Both are
  // offered for mode 1, so a mode recorded too early would show as 1 instead of 2.
  for (const char* failing : {"entry-throws", "no-decoder"}) {
    SCOPED_TRACE(failing);
    state_->trusted_server_blobs.push_back(failing);
    EXPECT_FALSE(net_->SetDynEnDe(1, static_cast<int32_t>(std::strlen(failing)),
                                  reinterpret_cast<const uint8_t*>(failing), MerCodecSource::kServer));
    EXPECT_EQ(2, net_->GetCodecMode());
    EXPECT_EQ(5, net_->GetInstalledLength());
    EXPECT_EQ(1, state_->live_areas) << "the new area is released, the old one stays";
    EXPECT_EQ(before, decoded_dollar());
  }
  EXPECT_NE(std::string::npos, Log().find(",File:.\\MerNet,Function:CMerNet::SetDynEnDe,Line:622,Msg:entry\r\n"));

  // A successful install replaces the area.
  InstallTrusted("xor");
  EXPECT_EQ(1, state_->live_areas);
  // The destructor must give back the last code area; state_ outlives the connection, so the count
  // can still be read.
  net_.reset();
  EXPECT_EQ(0, state_->live_areas);
}

TEST_F(NetTest, SetupReleasesTheCodeAreaWithItsCoders) {
  InstallTrusted("xor");
  net_->Setup(nullptr, 0, 51);
  EXPECT_EQ(0, state_->live_areas);
  EXPECT_FALSE(net_->HasEncoder());
  EXPECT_FALSE(net_->HasDecoder());
  EXPECT_EQ(0, net_->GetCodecMode());
}

// --- sending ---

TEST_F(NetTest, FramesCarryTheCounterDigitWrappingAfterNine) {
  state_->mirror_present = true;
  MakeNet();
  ConnectNow();
  for (int i = 0; i < 11; ++i) Send(TestMessage(i, 3000));
  const std::vector<SentFrame> frames = Sent();
  ASSERT_EQ(11u, frames.size());
  // The digit runs from 1 to 9 and never shows 0: the tenth frame carries 1 again and the eleventh
  // 2. The mirror's copies wrap the same way, so entry 9 below starts with "#1".
  const std::string digits = "12345678912";
  for (int i = 0; i < 11; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(digits[i], frames[i].counter);
    EXPECT_EQ(TestMessage(i, 3000), frames[i].message);
  }
  ASSERT_EQ(11u, state_->mirror_sent.size());
  EXPECT_EQ("#1" + TestEncode6(TestMessage(0, 3000)) + "!", state_->mirror_sent[0]);
  EXPECT_EQ("#1" + TestEncode6(TestMessage(9, 3000)) + "!", state_->mirror_sent[9]);
}

TEST_F(NetTest, EncoderRunsInModeTwoOnlyAndTheMirrorSeesThePlainMessage) {
  state_->mirror_present = true;
  MakeNet();
  ConnectNow();
  // Mode 1 installs an encoder but outgoing messages stay plain; the same block in mode 2 does
  // transform them.
  InstallTrusted("shift", 1);
  Send(TestMessage(1, 3000));
  net_->SetDynEnDe(0, 0, nullptr, MerCodecSource::kHost);
  InstallTrusted("shift", 2);
  std::string message = TestMessage(2, 3000);
  // Calls SendBuf directly because Send passes a copy, which would hide the change made to the
  // caller's buffer.
  net_->SendBuf(reinterpret_cast<uint8_t*>(&message[0]), static_cast<int32_t>(message.size()));
  std::string shifted = TestMessage(2, 3000);
  for (char& c : shifted) ++c;
  EXPECT_EQ(shifted, message) << "the encoder works on the caller's buffer";
  const std::vector<SentFrame> frames = Sent();
  ASSERT_EQ(2u, frames.size());
  EXPECT_EQ(TestMessage(1, 3000), frames[0].message);
  EXPECT_EQ(shifted, frames[1].message);
  EXPECT_EQ("#2" + TestEncode6(TestMessage(2, 3000)) + "!", state_->mirror_sent.at(1));
}

TEST_F(NetTest, FaultingEncoderIsLoggedAndTheFrameStillGoes) {
  ConnectNow();
  // The encoder writes '!' over the first byte and then faults. The buffer is framed as it was
  // left, so the server gets a partly encoded message rather than none.
  InstallTrusted("coders-throw", 2);
  Send(TestMessage(1, 3000));
  ASSERT_EQ(1u, Sent().size());
  EXPECT_EQ('!', Sent()[0].message[0]);
  EXPECT_NE(std::string::npos, Log().find(",File:.\\MerNet,Function:CMerNet::SendBuf,Line:239,Msg:coder\r\n"));
}

TEST_F(NetTest, OutputBeforeConnectIsDroppedAndUntilFdConnectWaits) {
  net_->Setup(reinterpret_cast<void*>(0x1234), 0x0401, 51);
  // There is no socket yet, so this frame waits, and Connect then discards it. Its counter digit
  // is not given back, hence the '2' on the first frame that is written.
  Send(TestMessage(1, 1));
  EXPECT_EQ(0u, state_->written.size());
  EXPECT_FALSE(net_->Connect("127.0.0.1", 7000));
  EXPECT_EQ(0u, net_->PendingOutputSize()) << "Connect empties what waited";
  Send(TestMessage(2, 2));
  Send(TestMessage(3, 3));
  EXPECT_EQ(0u, state_->written.size());
  net_->OnSocketEvent(kSocket, kFdConnect);
  const std::vector<SentFrame> frames = Sent();
  ASSERT_EQ(2u, frames.size());
  EXPECT_EQ(TestMessage(2, 2), frames[0].message);
  EXPECT_EQ('2', frames[0].counter) << "the dropped frame used up its digit";
  EXPECT_EQ((std::vector<std::string>{"open 4660 1025 51", "connect 127.0.0.1:7000"}), state_->calls);
}

TEST_F(NetTest, BlockedOutputWaitsAndGoesOutInOrder) {
  ConnectNow();
  // Each entry answers one write with a result code and a count of bytes taken; once the script is
  // used up, the socket takes all it is offered. Output keeps writing until it is told "would
  // block", so the first entry alone would not stop it.
  state_->write_script = {{0, 5}, {MerNetPlatform::kWouldBlock, 0}};
  Send(TestMessage(1, 1));  // five bytes go, the rest waits
  EXPECT_EQ(5u, state_->written.size());
  Send(TestMessage(2, 2));  // queued behind the rest, not written
  EXPECT_EQ(5u, state_->written.size());
  // The write goes on from the sixth byte, so 5 + 7 gives the 12 checked below. Starting again
  // from the head would repeat bytes and break the frame.
  state_->write_script = {{0, 7}, {MerNetPlatform::kWouldBlock, 0}};
  net_->OnSocketEvent(kSocket, kFdWrite);
  EXPECT_EQ(12u, state_->written.size());
  net_->OnSocketEvent(kSocket, kFdWrite);  // everything else
  Send(TestMessage(3, 3));
  const std::vector<SentFrame> frames = Sent();
  ASSERT_EQ(3u, frames.size());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(TestMessage(i + 1, static_cast<uint16_t>(i + 1)), frames[i].message);
  EXPECT_EQ(0u, net_->PendingOutputSize());
}

// A send error other than "would block" discards the output but does not end the connection by
// itself; the fourth message still goes out at once.
TEST_F(NetTest, SendErrorsDropWhatWasBeingWritten) {
  ConnectNow();
  state_->write_script = {{10054, 0}};
  Send(TestMessage(1, 1));  // dropped
  EXPECT_EQ(0u, net_->PendingOutputSize());
  state_->write_script = {{MerNetPlatform::kWouldBlock, 0}};
  Send(TestMessage(2, 2));
  Send(TestMessage(3, 3));
  EXPECT_GT(net_->PendingOutputSize(), 0u);
  state_->write_script = {{10054, 0}};
  net_->OnSocketEvent(kSocket, kFdWrite);  // drops the whole pending output
  EXPECT_EQ(0u, net_->PendingOutputSize());
  Send(TestMessage(4, 4));
  ASSERT_EQ(1u, Sent().size());
  EXPECT_EQ(TestMessage(4, 4), Sent()[0].message);
}

TEST_F(NetTest, OutputTheSocketCannotTakeYetWaitsWholeAndInOrder) {
  ConnectNow();
  const std::string body(65000, 'b');
  state_->write_script = {{MerNetPlatform::kWouldBlock, 0}};
  // The first send is blocked and the others queue behind it without trying the socket. One
  // message of 65,012 bytes takes about 86,700 characters, so roughly 8.7 million characters wait
  // in the end, still under the cap.
  for (int i = 0; i < 100; ++i) Send(TestMessage(i, 3030, 0, 0, 0, body));
  EXPECT_EQ(0u, state_->written.size());
  EXPECT_GT(net_->PendingOutputSize(), 100u * 65000u);
  net_->OnSocketEvent(kSocket, kFdWrite);
  const std::vector<SentFrame> frames = Sent();
  ASSERT_EQ(100u, frames.size());
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ("123456789"[i % 9], frames[i].counter) << i;
    ASSERT_EQ(TestMessage(i, 3030, 0, 0, 0, body), frames[i].message) << i;
  }
  EXPECT_TRUE(net_->IsConnected());
  EXPECT_EQ(0, sink_.lost);
}

TEST_F(NetTest, OutputBeyondTheCapEndsTheConnectionOnce) {
  ConnectNow();
  const std::string body(65000, 'b');
  state_->write_script = {{MerNetPlatform::kWouldBlock, 0}};
  int sent = 0;
  // The count is a stop for the loop in case the cap never takes effect. Within the cap the
  // waiting output is measured after each send; once the connection has ended it is empty, so that
  // check is left out.
  while (net_->IsConnected() && sent < 1000) {
    Send(TestMessage(sent++, 3030, 0, 0, 0, body));
    if (net_->IsConnected()) {
      ASSERT_LE(net_->PendingOutputSize(), mer_config::kMaxPendingOutput);
    }
  }
  EXPECT_GT(sent, 150) << "the cap holds a realistic burst";
  EXPECT_FALSE(net_->IsConnected());
  EXPECT_FALSE(net_->HasSocket());
  EXPECT_EQ("close 100", state_->calls.back());
  EXPECT_EQ(0u, net_->PendingOutputSize());
  EXPECT_EQ(std::vector<std::string>{"lost"}, sink_.events);
  // What comes after changes nothing: no frame reaches the old socket, no second loss.
  Send(TestMessage(1, 1));
  net_->OnSocketEvent(kSocket, kFdWrite);
  // The socket was given up when the cap was passed, so its own late close is stale and must not
  // queue a second lost message.
  net_->OnSocketEvent(kSocket, kFdClose | 10054u << 16);
  EXPECT_EQ(0u, state_->written.size());
  EXPECT_EQ(1, sink_.lost);
}

// --- socket events ---

TEST_F(NetTest, SocketEventsDriveTheConnectedFlagAndTheLostMessage) {
  struct Case {
    const char* name;
    uint32_t socket;
    uint32_t event;
    bool connected_after;
    int32_t lost;
  };
  const Case cases[] = {
      {"connect with an error", kSocket, kFdConnect | 10061u << 16, false, 1},
      {"close", kSocket, kFdClose, false, 1},
      {"close after an abort", kSocket, kFdClose | 10053u << 16, false, 1},
      {"close with a reset", kSocket, kFdClose | 10054u << 16, false, 1},
      {"error on another socket", 7, kFdRead | 10054u << 16, true, 0},
      {"another socket's close", 7, kFdClose, true, 0},
      {"write", kSocket, kFdWrite, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeNet();
    sink_.lost = 0;
    net_->Setup(nullptr, 1, 51);
    net_->Connect("127.0.0.1", 1);
    // Most cases start from an established connection. The failed connect is itself the outcome
    // being tested, so it must not be preceded by a successful one.
    if (c.connected_after || (c.event & 0xFFFF) != kFdConnect) net_->OnSocketEvent(kSocket, kFdConnect);
    net_->OnSocketEvent(c.socket, c.event);
    EXPECT_EQ(c.connected_after, net_->IsConnected());
    EXPECT_EQ(c.lost, sink_.lost);
  }
}

TEST_F(NetTest, ReadsOncePerNotification) {
  ConnectNow();
  const std::string m = TestMessage(1, 101);
  const std::string frame = TestFrame(m);
  // One FD_READ does one receive: the first takes four characters and queues nothing, although the
  // rest is already there for the second.
  state_->reads = {frame.substr(0, 4), frame.substr(4)};
  net_->OnSocketEvent(kSocket, kFdRead);
  EXPECT_TRUE(sink_.messages.empty());
  net_->OnSocketEvent(kSocket, kFdRead);
  EXPECT_EQ(std::vector<std::string>{m}, sink_.messages);
  net_->OnSocketEvent(kSocket, kFdRead);  // a failed receive delivers nothing
  EXPECT_TRUE(net_->IsConnected());
  // A receive that succeeds with 0 bytes is the peer's orderly end and counts as a lost
  // connection, unlike the failed receive before it.
  state_->reads = {""};  // the peer closed
  net_->OnSocketEvent(kSocket, kFdRead);
  EXPECT_FALSE(net_->IsConnected());
  EXPECT_EQ(1, sink_.lost);
}

TEST_F(NetTest, OneLostConnectionQueuesOneLostMessage) {
  using Event = std::pair<uint32_t, uint32_t>;
  constexpr uint32_t kNext = kSocket + 1;
  struct Case {
    const char* name;
    std::vector<Event> events;
    bool reconnect_after_first;  // the host connects again after the first event (to socket kNext)
    bool disconnect_first;       // the host closes the socket before the events
    int32_t lost;
  };
  // The loss is counted per socket: repeated bad news of one socket gives one message, a new
  // socket can add its own, and a close by the host gives none because it is not a loss.
  const Case cases[] = {
      {"close with an error", {{kSocket, kFdClose | 10054u << 16}, {kSocket, kFdClose}}, false, false, 1},
      {"a read error, then close", {{kSocket, kFdRead | 10054u << 16}, {kSocket, kFdClose | 10054u << 16}}, false,
       false, 1},
      {"a 0-byte read, then close", {{kSocket, kFdRead}, {kSocket, kFdClose}}, false, false, 1},
      {"a refused connect, then close", {{kSocket, kFdConnect | 10061u << 16}, {kSocket, kFdClose | 10061u << 16}},
       false, false, 1},
      {"stale notifications of the replaced socket",
       {{kSocket, kFdClose}, {kSocket, kFdClose | 10054u << 16}, {kSocket, kFdRead | 10054u << 16}}, true, false, 1},
      {"the new socket's own loss counts", {{kSocket, kFdClose}, {kNext, kFdClose | 10054u << 16}}, true, false, 2},
      {"stale notifications after the host closed", {{kSocket, kFdClose | 10054u << 16}, {kSocket, kFdClose}}, false,
       true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeNet();
    sink_ = RecordingNetSink();
    // The scripted state is shared by all cases, and one that reconnects leaves kNext here, so the
    // handle is set back for each.
    state_->next_socket = kSocket;
    state_->reads = {""};  // a read finds the peer's end
    net_->Setup(nullptr, 1, 51);
    net_->Connect("127.0.0.1", 1);
    if ((c.events[0].second & 0xFFFF) != kFdConnect) net_->OnSocketEvent(kSocket, kFdConnect);
    if (c.disconnect_first) net_->Close();
    for (size_t i = 0; i < c.events.size(); ++i) {
      net_->OnSocketEvent(c.events[i].first, c.events[i].second);
      if (i == 0 && c.reconnect_after_first) {
        state_->next_socket = kNext;
        net_->Connect("127.0.0.1", 1);
        net_->OnSocketEvent(kNext, kFdConnect);
      }
    }
    EXPECT_EQ(c.lost, sink_.lost);
  }
}

TEST_F(NetTest, ConnectStartsWithAFreshReceiveStateAndNoCoders) {
  state_->trusted_server_blobs = {"shift"};
  ConnectNow();
  InstallTrusted("xor");
  net_->SetExpectedStagedLength(9);
  // No "!" follows, so the packet is still open when the connection goes. If that state survived,
  // the first frame of the next connection could be swallowed as staged data.
  Feed("%1" + TestEncode6("sh"));  // a staged packet cut off by the lost connection
  net_->OnSocketEvent(kSocket, kFdClose);
  // Connect alone must do the whole cleanup here, coders and code area included, since the host
  // does not call Setup again.
  Reconnect();
  EXPECT_EQ(0, net_->GetCodecMode());
  EXPECT_FALSE(net_->HasEncoder());
  EXPECT_FALSE(net_->HasDecoder());
  EXPECT_EQ(0, state_->live_areas) << "the old code area is released";
  EXPECT_EQ(0, net_->GetExpectedStagedLength());
  const std::string m = TestMessage(5, 505);
  Feed(TestFrame(m));
  EXPECT_EQ(std::vector<std::string>{m}, sink_.messages) << "the next connection's first message arrives";
  EXPECT_EQ((std::vector<std::string>{"lost", "msg 505"}), sink_.events);
  Send(TestMessage(6, 3030));
  ASSERT_EQ(1u, Sent().size());
  EXPECT_EQ(TestMessage(6, 3030), Sent()[0].message) << "sent plain";
}

TEST_F(NetTest, LostConnectionEndsTheDownloadInProgress) {
  state_->trusted_server_blobs = {"shift"};
  ConnectNow();
  net_->SetExpectedStagedLength(5);
  Feed("%1" + TestEncode6("sh") + "!");
  net_->OnSocketEvent(kSocket, kFdClose);
  EXPECT_EQ(0, net_->GetExpectedStagedLength());
  // What the old connection collected is gone: this final packet alone is no trusted block.
  Feed("%%" + TestEncode6("ift") + "!");
  EXPECT_EQ((std::vector<std::string>{"ack 1", "lost", "fail"}), sink_.events);
  EXPECT_EQ(0, net_->GetCodecMode());
}

TEST_F(NetTest, FullHubStopsReadingUntilThereIsRoom) {
  ConnectNow();
  const std::string m1 = TestMessage(1, 101), m2 = TestMessage(2, 102), m3 = TestMessage(3, 103);
  state_->reads = {TestFrame(m1), TestFrame(m2), TestFrame(m3)};
  sink_.full = true;
  net_->OnSocketEvent(kSocket, kFdRead);
  EXPECT_TRUE(net_->IsReceivePaused());
  EXPECT_EQ(3u, state_->reads.size()) << "nothing is taken from the socket";
  net_->ResumeReceive();
  EXPECT_EQ(3u, state_->reads.size()) << "still full";
  // The server closes meanwhile: its last messages still come first.
  net_->OnSocketEvent(kSocket, kFdClose);
  EXPECT_TRUE(sink_.events.empty());
  sink_.full = false;
  // Reads on until the socket is empty, and only then does the noted close become the lost
  // message.
  net_->ResumeReceive();
  EXPECT_FALSE(net_->IsReceivePaused());
  EXPECT_EQ((std::vector<std::string>{"msg 101", "msg 102", "msg 103", "lost"}), sink_.events);
  EXPECT_FALSE(net_->IsConnected());
}

TEST_F(NetTest, ResumedReadingPausesAgainWhenTheHubFills) {
  ConnectNow();
  state_->reads = {TestFrame(TestMessage(1, 101)), TestFrame(TestMessage(2, 102))};
  sink_.full = true;
  net_->OnSocketEvent(kSocket, kFdRead);
  sink_.full = false;
  // A sink that fills up with the first message it takes.
  struct FillingSink : RecordingNetSink {
    bool IsFull() const override { return !messages.empty(); }
  } filling;
  net_->SetSink(&filling);
  // The hub is asked again between receives, so reading stops after the first message and leaves
  // the second in the socket.
  net_->ResumeReceive();
  EXPECT_EQ(1u, filling.messages.size());
  EXPECT_TRUE(net_->IsReceivePaused());
  EXPECT_EQ(1u, state_->reads.size());
  // filling ends with this test body while the connection lives until the fixture goes, so the
  // borrowed pointer has to be put back.
  net_->SetSink(&sink_);
  net_->ResumeReceive();
  EXPECT_EQ(std::vector<std::string>{"msg 102"}, sink_.events);
  EXPECT_TRUE(net_->IsConnected()) << "a socket with nothing more to read is still open";
}

TEST_F(NetTest, ConnectOutcomes) {
  state_->open_fails = true;
  EXPECT_FALSE(net_->Connect("127.0.0.1", 1));
  EXPECT_FALSE(net_->HasSocket());
  state_->open_fails = false;
  state_->connect_result = 0;
  // The return value tells that the platform connected at once, not that the connection is usable:
  // the flag still waits for the notification.
  EXPECT_TRUE(net_->Connect("127.0.0.1", 2));
  EXPECT_FALSE(net_->IsConnected()) << "connected only on FD_CONNECT";
  state_->connect_result = 10061;
  EXPECT_FALSE(net_->Connect("127.0.0.1", 3));
  net_->Close();
  EXPECT_FALSE(net_->HasSocket());
  EXPECT_EQ("close 100", state_->calls.back());
}

TEST_F(NetTest, MirrorIsLoadedOncePerConnection) {
  net_->Setup(nullptr, 0, 51);
  net_->Setup(nullptr, 0, 51);
  // The constructor made this one attempt; neither Setup call repeats it. A new connection object
  // tries again, hence 2 below.
  EXPECT_EQ(1, state_->mirror_loads);
  MakeNet();
  EXPECT_EQ(2, state_->mirror_loads);
}

TEST_F(NetTest, WithoutASinkNothingIsDelivered) {
  net_->SetSink(nullptr);
  // One stream covers an ordinary message, a text command and a staged packet, which would
  // otherwise reach the hub as two messages and an acknowledgement. With a null sink they are
  // dropped, and the sink set earlier must not see them.
  Feed(TestFrame(TestMessage(1, 1)) + "#+PWR!%1abcd!");
  net_->OnSocketEvent(kSocket, kFdClose | 10054u << 16);
  EXPECT_TRUE(sink_.events.empty());
}

}  // namespace
