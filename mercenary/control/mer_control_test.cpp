// The message hub: dispatch by id through the guard, the queue during a Tick, its caps, and the codec
// setup message 808 against a connection over the scripted platform.
#include "mercenary/control/mer_control.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "mercenary/control/mer_handler_groups.h"
#include "mercenary/diag/exception_log.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/net/mer_net.h"
#include "mercenary/testing/fake_mer_host.h"
#include "mercenary/testing/fake_net_platform.h"
#include "mercenary/testing/mer_test_codec.h"
#include "mercenary/testing/probe_hub.h"
#include "testing/temp_dir.h"

namespace {

using mer_testing::TestMessage;
using mer_testing::TestMsgId;

// A hub with handlers of the test's own, registered like the real ones.
class TestControl : public CMerControl {
 public:
  // Filled in dispatch order by Record, Throw and QueueAnother, so comparing the whole vector
  // checks which messages ran, their order and that nothing ran twice.
  std::vector<std::string> seen;
  // Pump adds two entries per message: the bytes read through its pointer after the pushes, then
  // the copy it took before them. They differ if the message moved or was overwritten in between.
  std::vector<std::string> seen_after_pushes;

  void Record(const uint8_t* message, int32_t length) {
    // Built from pointer and length, because a message holds zero bytes that would end a C string
    // early.
    seen.emplace_back(reinterpret_cast<const char*>(message), static_cast<size_t>(length));
  }
  void Throw(const uint8_t* message, int32_t length) {
    // Recorded before the throw, so a test can tell that the handler was entered and did not
    // merely fail to be found.
    Record(message, length);
    throw std::runtime_error("bad record");
  }
  // An int does not derive from std::exception, so there is no what() text for the log; this
  // drives the hub's path for unknown exceptions.
  void ThrowOther(const uint8_t*, int32_t) { throw 42; }
  // Queues a fourth message, as a handler does that makes the connection read.
  void QueueAnother(const uint8_t* message, int32_t length) {
    Record(message, length);
    const std::string more = TestMessage(4, 900);
    PushMsg(reinterpret_cast<const uint8_t*>(more.data()), more.size());
  }
  // Queues many messages (moving the queue's storage) and looks at its own message afterwards.
  void Pump(const uint8_t* message, int32_t length) {
    const std::string before(reinterpret_cast<const char*>(message), static_cast<size_t>(length));
    for (int i = 0; i < 500; ++i) {
      const std::string more = TestMessage(i, 901);
      PushMsg(reinterpret_cast<const uint8_t*>(more.data()), more.size());
    }
    Tick();  // a nested Tick does nothing
    seen_after_pushes.emplace_back(reinterpret_cast<const char*>(message), static_cast<size_t>(length));
    seen_after_pushes.push_back(before);
  }
  void Count(const uint8_t*, int32_t) { ++counted; }
  int counted = 0;

  // Turns a pointer to a TestControl member into the base class's handler type. The static_cast is
  // legal C++, but calling the result is defined only on an object that really is a TestControl,
  // so these handlers must not be registered on a plain CMerControl.
  template <typename Member>
  void On(uint16_t id, Member member) {
    Register(id, static_cast<CMerControl::Handler>(member));
  }
  void Push(const std::string& message) {
    PushMsg(reinterpret_cast<const uint8_t*>(message.data()), message.size());
  }
};

class ControlTest : public ::testing::Test {
 protected:
  // The current directory becomes the client subdirectory, while Log() reads from the temporary
  // directory above it.
  ControlTest() : cwd_(dir_.MakeDir("client")) { ResetExceptionLogForTest(); }
  // Mer() outlives the test, so its pointers are reset here. The members of a derived fixture are
  // already destroyed when this body runs; it may clear the pointers but must not use what they
  // pointed at.
  ~ControlTest() override {
    Mer().host = nullptr;
    Mer().net = nullptr;
    ResetExceptionLogForTest();
  }
  std::string Log() const { return dir_.Read("clientexception.log"); }

  // Must stay declared before cwd_, which is initialised from it; members are built in this order
  // and destroyed in reverse.
  testing_support::TempDir dir_;
  testing_support::ScopedCurrentDir cwd_;
  TestControl control_;
};

TEST_F(ControlTest, TheCodecTheActionAnswersAndTheActorMapAndItemHandlersAreBuiltIn) {
  CMerControl plain;
  EXPECT_TRUE(plain.HasHandler(808));
  EXPECT_TRUE(plain.HasHandler(65534));
  EXPECT_TRUE(plain.HasHandler(65535));
  // The 41 ids of the actor and map messages (5, 9 and 3053 share a handler, as do 11 and 13, 30, 32, 33).
  const uint16_t actor_ids[] = {5,   6,   7,   9,   10,  11,  12,  13,  17,  22,    27,    30,    31,    32,
                                33,  34,  41,  42,  47,  50,  51,  53,  170, 610,   611,   633,   634,   656,
                                657, 708, 802, 848, 866, 914, 915, 3053, 21292, 38229, 38406, 38409, 38416};
  for (uint16_t id : actor_ids) EXPECT_TRUE(plain.HasHandler(id)) << id;
  // The 20 ids of the item, bag and equipment messages.
  const uint16_t item_ids[] = {35,  200, 201, 202, 203, 206, 207, 509, 600, 601,
                               615, 616, 618, 619, 620, 621, 635, 636, 642, 1843};
  for (uint16_t id : item_ids) EXPECT_TRUE(plain.HasHandler(id)) << id;
#if !MER_HANDLERS_STATE
  // 3 + 41 + 20 = 64. The exact total catches an id registered beyond the lists, which the
  // HasHandler checks cannot see. It holds only while the state group is switched off, as that
  // group would add ids of its own.
  EXPECT_EQ(3u + sizeof(actor_ids) / sizeof(actor_ids[0]) + sizeof(item_ids) / sizeof(item_ids[0]),
            plain.HandlerCount());
#endif
  EXPECT_FALSE(plain.HasHandler(65525));  // DIG: queued by the connection, never handled
}

TEST_F(ControlTest, DispatchesByIdAndDropsUnknownIds) {
  control_.On(100, &TestControl::Record);
  control_.On(100, &TestControl::Record);  // registered twice: one entry
  control_.Push(TestMessage(1, 100));
  control_.Push(TestMessage(2, 65525));
  control_.Push(TestMessage(3, 100, 0, 0, 0, "body"));
  control_.Tick();
  EXPECT_EQ((std::vector<std::string>{TestMessage(1, 100), TestMessage(3, 100, 0, 0, 0, "body")}), control_.seen);
  EXPECT_EQ(0u, control_.QueuedCount());
  // An unknown id is dropped without a log entry.
  EXPECT_EQ("", Log());
}

TEST_F(ControlTest, ThrowingHandlerIsLoggedWithItsIdAndTheNextMessageRuns) {
  control_.On(201, &TestControl::Throw);
  control_.On(202, &TestControl::ThrowOther);
  control_.On(100, &TestControl::Record);
  control_.Push(TestMessage(1, 201));
  control_.Push(TestMessage(2, 202));
  control_.Push(TestMessage(3, 100));
  control_.Tick();
  // ThrowOther records nothing, so message 2 is missing here and shows up only in the log.
  EXPECT_EQ((std::vector<std::string>{TestMessage(1, 201), TestMessage(3, 100)}), control_.seen);
  // The log gives the message id as four hex digits: 201 appears as 00c9 and 202 as 00ca.
  const std::string log = Log();
  // "协议号:00c9" in GBK, then the exception's own text; an unknown exception has the id alone.
  EXPECT_NE(std::string::npos,
            log.find(",File:.\\MerControl,Function:CMerControl::DoMsg,Line:157,Msg:\xd0\xad\xd2\xe9\xba\xc5:00c9bad record\r\n"));
  EXPECT_NE(std::string::npos, log.find(",Line:157,Msg:\xd0\xad\xd2\xe9\xba\xc5:00ca\r\n"));
}

TEST_F(ControlTest, MessagesQueuedDuringTickAreDispatchedInTheSameTick) {
  control_.On(100, &TestControl::QueueAnother);
  control_.On(900, &TestControl::Record);
  control_.On(200, &TestControl::Record);
  control_.Push(TestMessage(1, 100));
  control_.Push(TestMessage(2, 200));
  control_.Push(TestMessage(3, 200));
  control_.Tick();
  // Message 4 is pushed while message 1 is being handled, when 2 and 3 are already waiting, so it
  // goes behind them: 1, 2, 3, 4.
  EXPECT_EQ((std::vector<std::string>{TestMessage(1, 100), TestMessage(2, 200), TestMessage(3, 200),
                                      TestMessage(4, 900)}),
            control_.seen);
  EXPECT_EQ(0u, control_.QueuedCount());
}

TEST_F(ControlTest, TheMessageBeingHandledSurvivesQueueGrowth) {
  control_.On(100, &TestControl::Pump);
  control_.On(901, &TestControl::Count);
  // The size matters: a short string keeps its bytes inside the string object, so moving the
  // object moves the bytes and leaves an old pointer behind. A long one keeps them on the heap,
  // where a move usually leaves the address unchanged, and would hide the problem.
  const std::string small = TestMessage(7, 100, 1, 2, 3);  // short enough to live inside its string
  control_.Push(small);
  control_.Tick();
  EXPECT_EQ((std::vector<std::string>{small, small}), control_.seen_after_pushes);
  // The 500 messages Pump queued all ran within the one outer Tick.
  EXPECT_EQ(500, control_.counted);
}

TEST_F(ControlTest, QueueReportsFullAtItsCapsAndKeepsEverything) {
  control_.On(65533, &TestControl::Record);
  control_.On(1, &TestControl::Count);
  const std::string m = TestMessage(0, 1);
  // Pushes kMaxQueued - 1 messages, one short of the cap, so that the next push is the one that
  // makes the hub full.
  for (size_t i = 0; i + 1 < CMerControl::kMaxQueued; ++i) control_.Push(m);
  EXPECT_FALSE(control_.IsFull());
  control_.Push(m);
  EXPECT_TRUE(control_.IsFull());
  for (int i = 0; i < 5; ++i) control_.Push(m);  // what one receive still brings
  control_.PushLostMsg();
  // The cap is a signal to the caller and not a limit on PushMsg: kMaxQueued messages, 5 more and
  // the lost-connection message are all kept.
  EXPECT_EQ(CMerControl::kMaxQueued + 6, control_.QueuedCount());
  control_.Tick();
  EXPECT_FALSE(control_.IsFull());
  EXPECT_EQ(static_cast<int>(CMerControl::kMaxQueued) + 5, control_.counted);
  // PushLostMsg queues id 65533 with its other fields 0, and it is dispatched like a received
  // message.
  EXPECT_EQ(std::vector<std::string>{TestMessage(0, 65533)}, control_.seen);

  // One body of half the byte cap plus its header stays below the cap, and two exceed it by their
  // headers. With just two messages queued, the count cap cannot be what reports full.
  const std::string big(CMerControl::kMaxQueuedBytes / 2, 'x');
  control_.Push(TestMessage(0, 1) + big);
  EXPECT_FALSE(control_.IsFull());
  control_.Push(TestMessage(0, 1) + big);
  EXPECT_TRUE(control_.IsFull()) << "the byte cap";
  EXPECT_EQ(2u, control_.QueuedCount());
}

TEST_F(ControlTest, ShortInputIsNotDispatched) {
  // Id 0 has a handler so that a zero-filled buffer, if it were dispatched by mistake, would leave
  // a trace in seen.
  control_.On(0, &TestControl::Record);
  const uint8_t five[5] = {};
  control_.DoMsg(five, sizeof(five));
  // The length is enough for a header here, so it is the null pointer that must stop the dispatch.
  control_.DoMsg(nullptr, 12);
  EXPECT_TRUE(control_.seen.empty());
}

// --- 808 ---

class CodecSetupTest : public ControlTest {
 protected:
  CodecSetupTest() {
    ResetMerNetProcessStateForTest();
    state_ = std::make_shared<mer_testing::FakeNetState>();
    // The platform goes to the connection, but state_ is shared with it, so the test can still
    // script reads and inspect what was written.
    net_ = std::make_unique<CMerNet>(std::make_unique<mer_testing::FakeNetPlatform>(state_));
    net_->SetSink(&hub_);
    net_->Connect("127.0.0.1", 1);
    net_->OnSocketEvent(100, 16);
    Mer().net = net_.get();
    Mer().host = &host_;
  }
  std::vector<std::string> SentMessages() const {
    // Splits a copy, so state_->written keeps everything sent so far; a test that runs several
    // cases must clear it between them.
    std::string stream = state_->written;
    std::vector<std::string> messages;
    for (const auto& frame : mer_testing::TestSplitSent(&stream)) messages.push_back(frame.message);
    return messages;
  }
  void Dispatch(const std::string& message) {
    hub_.PushMsg(reinterpret_cast<const uint8_t*>(message.data()), message.size());
    hub_.Tick();
  }
  // XOR with 0x5A is what the test codec "xor-host" does to an outgoing message, so this builds
  // the expected bytes of an encoded answer.
  static std::string Xor5A(std::string bytes) {
    for (char& c : bytes) c = static_cast<char>(c ^ 0x5A);
    return bytes;
  }

  std::shared_ptr<mer_testing::FakeNetState> state_;
  std::unique_ptr<CMerNet> net_;
  CMerControl hub_;
  FakeMerHost host_;
};

TEST_F(CodecSetupTest, HostBlobIsInstalledAndAcknowledgedThroughTheNewEncoder) {
  host_.codec_blob = "xor-host";
  host_.codec_blob_length = 8;
  Dispatch(TestMessage(0, 808));
  EXPECT_EQ(2, net_->GetCodecMode());
  EXPECT_EQ(8, net_->GetExpectedStagedLength());
  EXPECT_EQ(0, state_->trust_checks);
  // The answer to the install already passes through the new encoder. Its first field is -1, where
  // an answer to an announcement carries 0.
  EXPECT_EQ(std::vector<std::string>{Xor5A(TestMessage(-1, 1810))}, SentMessages());
  EXPECT_EQ(std::vector<std::string>{"GetCodecBlob"}, host_.calls);
}

TEST_F(CodecSetupTest, SubCommands) {
  struct Case {
    const char* name;
    bool with_host;
    const char* blob;
    int32_t blob_length;
    std::string message;
    // Set before the message is dispatched. A value of 77 shows whether the command wrote the
    // length: it becomes 0 when the announcement has none, and stays 77 for an unknown
    // sub-command.
    int32_t expected_before;
    std::vector<std::string> sent;
    int32_t expected_after;
  };
  // The low byte of the first field picks the sub-command: 0 asks the host, 0x0101 and 0x0201 both
  // announce, 2 is ignored. The announced length is split over the last two header fields, low
  // half first: 300 + 1 * 65536 = 65836. A refused blob still leaves its length, 10, as the
  // expected one.
  const Case cases[] = {
      {"refused host blob", true, "no-decoder", 10, TestMessage(0, 808), 0, {TestMessage(0, 1813)}, 10},
      {"host gives no blob", true, nullptr, 5, TestMessage(0, 808), 0, {}, 0},
      {"host gives length 0", true, "xor", 0, TestMessage(0, 808), 0, {}, 0},
      {"no host", false, "xor", 3, TestMessage(0, 808), 0, {}, 0},
      {"announce with length", true, nullptr, 0, TestMessage(0x0101, 808, 0, 300, 1), 0, {TestMessage(0, 1810)},
       65836},
      {"announce without length", true, nullptr, 0, TestMessage(0x0201, 808, 0, 300, 0), 77, {TestMessage(0, 1810)},
       0},
      {"other sub-command", true, "xor", 3, TestMessage(2, 808), 77, {}, 77},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state_->written.clear();
    net_->SetExpectedStagedLength(c.expected_before);
    host_.codec_blob = c.blob;
    host_.codec_blob_length = c.blob_length;
    Mer().host = c.with_host ? &host_ : nullptr;
    Dispatch(c.message);
    EXPECT_EQ(c.sent, SentMessages());
    EXPECT_EQ(c.expected_after, net_->GetExpectedStagedLength());
    // No case here ends with a codec installed, even the last one, whose host has a usable blob.
    EXPECT_EQ(0, net_->GetCodecMode());
  }
}

TEST_F(CodecSetupTest, HostInstallAnswersWithTheOutcome) {
  // The same for the host's own request as for 808: the answer follows the outcome.
  struct Case {
    const char* name;
    const char* blob;
    std::vector<std::string> sent;
    int32_t mode_after;
  };
  const Case cases[] = {
      {"accepted", "xor-host", {Xor5A(TestMessage(-1, 1810))}, 2},
      {"refused", "no-decoder", {TestMessage(0, 1813)}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state_->written.clear();
    // Drops the codec of the previous case; otherwise the refused case would start in the mode 2
    // that the accepted case ended in.
    net_->SetDynEnDe(0, 0, nullptr, MerCodecSource::kHost);
    host_.codec_blob = c.blob;
    host_.codec_blob_length = static_cast<int32_t>(std::string(c.blob).size());
    hub_.InstallHostCodec();
    EXPECT_EQ(c.sent, SentMessages());
    EXPECT_EQ(c.mode_after, net_->GetCodecMode());
    // The length is stored whatever the outcome: 8 for "xor-host" and 10 for "no-decoder".
    EXPECT_EQ(host_.codec_blob_length, net_->GetExpectedStagedLength());
  }
}

TEST_F(CodecSetupTest, BurstBeyondTheQueueCapIsHandledWholeAndInOrder) {
  mer_testing::ProbeHub hub;
  net_->SetSink(&hub);
  constexpr uint32_t kBurst = 100000;
  std::string stream;
  for (uint32_t i = 0; i < kBurst; ++i) {
    stream += mer_testing::TestFrame(TestMessage(static_cast<int32_t>(i), mer_testing::ProbeHub::kProbe));
  }
  stream += mer_testing::TestFrame(TestMessage(1, 808));  // answered with 1810 once it is handled
  // Cuts the stream every 8192 bytes without regard to frame boundaries, so a frame split over two
  // reads has to be joined again.
  for (size_t at = 0; at < stream.size(); at += 8192) state_->reads.push_back(stream.substr(at, 8192));
  // The host's frames: the notifications that arrived since the last frame, then Tick (as IMSys::Tick does).
  bool paused = false;
  // The limit of 10000 frames makes a stalled receive fail the checks below instead of hanging the
  // test.
  for (int frame = 0; frame < 10000 && !state_->reads.empty(); ++frame) {
    for (int i = 0; i < 300; ++i) net_->OnSocketEvent(100, 1);
    // Sampled before Tick empties the queue and ResumeReceive lifts the pause, and kept once true;
    // after those calls the pause could no longer be seen.
    paused = paused || net_->IsReceivePaused();
    hub.Tick();
    net_->ResumeReceive();
  }
  // The loop stops as soon as the reads are used up; this handles whatever ResumeReceive brought
  // in after the last Tick.
  hub.Tick();
  EXPECT_TRUE(state_->reads.empty());
  EXPECT_TRUE(paused) << "the burst filled the hub";
  EXPECT_EQ(kBurst, hub.handled);
  EXPECT_EQ(0u, hub.out_of_order);
  // The 808 was sent last, so its single answer shows that the end of the burst arrived too. It is
  // an announcement, so the answer goes out unencoded.
  EXPECT_EQ(std::vector<std::string>{TestMessage(0, 1810)}, SentMessages());
  // The local hub is destroyed at the end of this test while net_ lives on in the fixture, so the
  // sink must be switched back first.
  net_->SetSink(&hub_);
}

TEST_F(CodecSetupTest, WithoutAConnectionNothingHappens) {
  Mer().net = nullptr;
  host_.codec_blob = "xor";
  host_.codec_blob_length = 3;
  Dispatch(TestMessage(0, 808));
  // The host has a blob ready but is not even asked: the connection is checked first.
  EXPECT_TRUE(host_.calls.empty());
}

}  // namespace
