// The outgoing commands byte for byte (decoded by the tests' own codec from the frames the connection
// wrote), with the companion state they read and change, the pending-use clock across the tick wrap, and a
// scratch buffer whose earlier contents never leak into a shorter message.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mercenary/control/mer_control.h"
#include "mercenary/diag/exception_log.h"
#include "mercenary/host/mer_clock.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/net/mer_net.h"
#include "mercenary/testing/fake_mer_host.h"
#include "mercenary/testing/fake_net_platform.h"
#include "mercenary/testing/mer_test_codec.h"
#include "mercenary/world/mer_world.h"
#include "testing/temp_dir.h"

namespace {

using mer_testing::TestMessage;

// Runs CMerControl against a real CMerNet on a fake platform, with a real world model, a fake host
// and a clock set by hand. The SendersTest fixture connects the net and places raw pointers to
// these objects in the process-wide Mer(), where the senders look them up. A test then calls a
// sender and compares the decoded messages from Sent() with ones built by TestMessage, often
// checking the companion's state as well. The destructor undoes the global wiring, so no test sees
// another's objects.
struct ManualTicks : MerTickSource {
  uint32_t now = 0;
  uint32_t NowMs() override { return now; }
};

// Needs no masks, unlike the senders' own version: the arguments are unsigned and the tests pass
// coordinates that fit in 16 bits.
int32_t Cell(uint32_t x, uint32_t y) { return static_cast<int32_t>(x | y << 16); }

class SendersTest : public ::testing::Test {
 protected:
  SendersTest() : cwd_(dir_.MakeDir("client")) {
    // The net and the exception log keep process-wide state, so both are reset before this test's
    // connection is made.
    ResetMerNetProcessStateForTest();
    ResetExceptionLogForTest();
    state_ = std::make_shared<mer_testing::FakeNetState>();
    net_ = std::make_unique<CMerNet>(std::make_unique<mer_testing::FakeNetPlatform>(state_));
    net_->Connect("127.0.0.1", 1);
    // The fake platform raises no events by itself here; the test reports the socket event by hand
    // to finish what Connect began.
    net_->OnSocketEvent(state_->next_socket, 16);
    world_ = std::make_unique<CMerWorld>();
    Mer().net = net_.get();
    Mer().world = world_.get();
    Mer().host = &host_;
    CMerCharacter& companion = world_->m_Companion;
    // A nonzero id lets the dismiss test see that the world reset brought it back to 0.
    companion.m_dwId = 9;
    // The present cell differs from the walk target 11, 12 below, so a sender that used the wrong
    // pair would produce a different message.
    companion.m_nX = 300;
    companion.m_nY = 4660;
    companion.m_wWalkX = 11;
    companion.m_wWalkY = 12;
    companion.m_btDir = 5;
    SetMerTickSource(&ticks_);
  }
  ~SendersTest() override {
    // The tick source is a member of this fixture, so it must be unhooked before the members are
    // destroyed.
    SetMerTickSource(nullptr);
    // Drops the raw pointers to the net, world and host while those objects still exist.
    Mer() = MerProcess();
    ResetExceptionLogForTest();
  }
  // The messages written since the last call.
  std::vector<std::string> Sent() {
    std::vector<std::string> messages;
    for (const auto& frame : mer_testing::TestSplitSent(&state_->written)) messages.push_back(frame.message);
    return messages;
  }
  CMerCharacter& Companion() { return world_->m_Companion; }
  CMerItem& Bag(int index) { return Companion().m_Bag.GetAt(index); }

  // Members are initialised in declaration order, and cwd_ is built from a directory made through
  // dir_, so dir_ has to stay first.
  testing_support::TempDir dir_;
  testing_support::ScopedCurrentDir cwd_;
  std::shared_ptr<mer_testing::FakeNetState> state_;
  std::unique_ptr<CMerNet> net_;
  std::unique_ptr<CMerWorld> world_;
  FakeMerHost host_;
  ManualTicks ticks_;
  CMerControl control_;
};

TEST_F(SendersTest, HeaderOnlyCommandsByteForByte) {
  const int32_t cell = Cell(300, 4660);
  struct Case {
    const char* name;
    std::function<void(CMerControl&)> send;
    std::string message;
  };
  // Arguments with distinct bytes or halves expose a swapped or shifted field: 0x0A0B0C0D must
  // arrive as 0x0C0D and then 0x0A0B, and 'c' and 'd' must share one word in that order.
  const Case cases[] = {
      {"walk carries the walk target and direction", [](CMerControl& c) { c.SendWalk(); },
       TestMessage(Cell(11, 12), 3011, 0, 5)},
      {"run", [](CMerControl& c) { c.SendRun(); }, TestMessage(Cell(11, 12), 3013, 0, 5)},
      {"turn", [](CMerControl& c) { c.SendTurn(3); }, TestMessage(cell, 3010, 0, 3)},
      {"turn to the player", [](CMerControl& c) { c.SendTurnTo(4); }, TestMessage(cell, 3012, 0, 4)},
      {"hit a target", [](CMerControl& c) { c.SendHit(2, 777); }, TestMessage(777, 3014, 0, 2)},
      {"hit without a target sends the own cell", [](CMerControl& c) { c.SendHit(2, 0); },
       TestMessage(cell, 3014, 0, 2)},
      {"hit 3018", [](CMerControl& c) { c.SendHit3018(1); }, TestMessage(cell, 3018, 0, 1)},
      {"hit 3019", [](CMerControl& c) { c.SendHit3019(7); }, TestMessage(cell, 3019, 0, 7)},
      {"hit 3024", [](CMerControl& c) { c.SendHit3024(0); }, TestMessage(cell, 3024, 0, 0)},
      {"hit 3025", [](CMerControl& c) { c.SendHit3025(6); }, TestMessage(cell, 3025, 0, 6)},
      {"hit at the cell", [](CMerControl& c) { c.SendHitAtCell(2); }, TestMessage(cell, 3015, 0, 2)},
      {"hit mode", [](CMerControl& c) { c.SendHitMode(6, 88); }, TestMessage(cell, 3026, 0, 6, 88)},
      {"spell splits the target id", [](CMerControl& c) { c.SendSpell(65541, 5, 7, 20); },
       TestMessage(Cell(5, 7), 3017, 5, 20, 1)},
      {"spell on a cell", [](CMerControl& c) { c.SendSpell(0, 300, 4660, 8); }, TestMessage(cell, 3017, 0, 8, 0)},
      {"work", [](CMerControl& c) { c.SendWork(0x01020304, 0x0506, 0x0708, 9); },
       TestMessage(0x01020304, 1007, 0x0506, 0x0708, 9)},
      {"pick up", [](CMerControl& c) { c.SendPickUp(33, 44); }, TestMessage(0, 1001, 33, 44)},
      {"magic key", [](CMerControl& c) { c.SendMagicKey(20, 'k'); }, TestMessage(20, 1008, 'k')},
      {"1843", [](CMerControl& c) { c.SendCmd1843(-2, 0x11223344, 'c', 'd'); },
       TestMessage(-2, 1843, 0x3344, 0x1122, 'c' | 'd' << 8)},
      {"1825", [](CMerControl& c) { c.SendCmd1825(5, -1, 1, 2); }, TestMessage(5, 1825, 0xFFFF, 0xFFFF, 0x0201)},
      {"1016", [](CMerControl& c) { c.SendCmd1016(-5); }, TestMessage(-5, 1016)},
      {"64", [](CMerControl& c) { c.SendCmd64('z', 0x0A0B0C0D); }, TestMessage(0, 64, 'z' << 8, 0x0C0D, 0x0A0B)},
      {"1018", [](CMerControl& c) { c.SendCmd1018(); }, TestMessage(0, 1018)},
      {"recall", [](CMerControl& c) { c.SendRecall(); }, TestMessage(0, 3079)},
      {"follow mode", [](CMerControl& c) { c.SendFollowMode(); }, TestMessage(0, 1826)},
      {"map objects 848", [](CMerControl& c) { c.RequestMapObjects848(); }, TestMessage(0, 848)},
      {"map objects 866", [](CMerControl& c) { c.RequestMapObjects866(); }, TestMessage(0, 866)},
      {"codec acknowledgement", [](CMerControl& c) { c.SendCodecAck(-1); }, TestMessage(-1, 1810)},
      {"codec stage", [](CMerControl& c) { c.SendCodecAck(3); }, TestMessage(3, 1810)},
      {"codec failure", [](CMerControl& c) { c.SendCodecFail(); }, TestMessage(0, 1813)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.send(control_);
    // Comparing the whole list also catches a sender that writes nothing or writes a second
    // message.
    EXPECT_EQ(std::vector<std::string>{c.message}, Sent());
  }
}

TEST_F(SendersTest, TextBodiesFollowTheHeader) {
  control_.SendTakeOn(5, 1234, "剑");
  // A negative make index must pass through the four-byte field unchanged.
  control_.SendTakeOff(12, -3, "护身符");
  // A null name sends the bare header instead of reading through the pointer.
  control_.SendTakeOn(1, 1, nullptr);
  EXPECT_EQ((std::vector<std::string>{TestMessage(1234, 1003, 5, 0, 0, "剑"), TestMessage(-3, 1004, 12, 0, 0, "护身符"),
                                      TestMessage(1, 1003, 1)}),
            Sent());
  // The text is longer than a body may be, so exactly one message cut to kMaxBody is expected, not
  // a refusal or a split.
  control_.SendSay(std::string(70000, 'y').c_str());
  const std::vector<std::string> said = Sent();
  ASSERT_EQ(1u, said.size());
  EXPECT_EQ(TestMessage(0, 3030, 0, 0, 0, std::string(CMerControl::kMaxBody, 'y')), said[0]);
}

TEST_F(SendersTest, StaleScratchBytesNeverLeak) {
  // Fills the buffer well past the header, so a later message that sent too much or skipped a
  // clear would show 'x' bytes.
  control_.SendSay(std::string(1000, 'x').c_str());
  control_.SendPickUp(1, 2);
  control_.SendSay("ab");
  control_.SendTakeOn(1, 2, "c");
  const std::vector<std::string> sent = Sent();
  ASSERT_EQ(4u, sent.size());
  // SendPickUp sets neither nId nor wArg3, so both must read as zero.
  EXPECT_EQ(TestMessage(0, 1001, 1, 2), sent[1]);
  EXPECT_EQ(TestMessage(0, 3030, 0, 0, 0, "ab"), sent[2]);
  EXPECT_EQ(TestMessage(2, 1003, 1, 0, 0, "c"), sent[3]);
}

TEST_F(SendersTest, SayTurnsLineBreaksIntoBlanksAndDropsBlankText) {
  struct Case {
    const char* text;
    std::vector<std::string> sent;
  };
  // Blanks around real text are kept, as "  x " shows; only text with nothing but blanks and line
  // breaks is dropped, along with empty and null text.
  const Case cases[] = {
      {"a\rb", {TestMessage(0, 3030, 0, 0, 0, "a b")}},
      {"a\r\nb\n", {TestMessage(0, 3030, 0, 0, 0, "a  b ")}},
      {"\r\n \n", {}},
      {"   ", {}},
      {"", {}},
      {nullptr, {}},
      {"  x ", {TestMessage(0, 3030, 0, 0, 0, "  x ")}},
  };
  for (const Case& c : cases) {
    // The trace needs a printable label, so the null case gets one of its own.
    SCOPED_TRACE(c.text ? c.text : "(null)");
    control_.SendSay(c.text);
    EXPECT_EQ(c.sent, Sent());
  }
}

TEST_F(SendersTest, LoginLine) {
  host_.account_name = "acc";
  host_.login_value = 7;
  world_->m_strLoginName = "nm";
  control_.SendLogin();
  EXPECT_EQ(std::vector<std::string>{"&*acc/nm/7/20090925/0"}, Sent());
  // Also fixes that each host getter is asked once, account name first.
  EXPECT_EQ((std::vector<std::string>{"GetAccountName", "GetLoginValue"}), host_.calls);

  // A null account name becomes an empty field, so the line keeps its separators and the later
  // fields keep their places.
  host_.account_name = nullptr;
  host_.login_value = -1;
  control_.SendLogin();
  EXPECT_EQ(std::vector<std::string>{"&*/nm/-1/20090925/0"}, Sent());

  // Without a host the sender returns before it formats anything.
  Mer().host = nullptr;
  control_.SendLogin();
  EXPECT_TRUE(Sent().empty());
}

TEST_F(SendersTest, OverlongLoginIsRefusedNotCut) {
  // The account alone is as long as the buffer, so the line cannot fit whatever the other fields
  // hold.
  const std::string account(CMerControl::kScratchSize, 'a');
  host_.account_name = account.c_str();
  world_->m_strLoginName = "nm";
  control_.SendLogin();
  EXPECT_TRUE(Sent().empty());
  EXPECT_NE(std::string::npos,
            dir_.Read("clientexception.log").find(",File:.\\MerControl,Function:CMerControl::SendLogin,Line:1,Msg:"));
  // The longest line that fits goes.
  const std::string fits(CMerControl::kScratchSize - std::string("&*/nm/0/20090925/0").size() - 1, 'a');
  // The account is sized so that the line is kScratchSize - 1 characters, leaving one byte for the
  // terminator; one more character would be refused.
  host_.account_name = fits.c_str();
  control_.SendLogin();
  ASSERT_EQ(1u, Sent().size());
}

TEST_F(SendersTest, DismissFollowsTheServerVersion) {
  struct Case {
    const char* name;
    int32_t version;
    uint8_t b;
    uint16_t id;
    bool closes;
  };
  // The first two cases sit on either side of the version limit with b at 0; the third is above
  // the limit, so only its b can cause the close.
  const Case cases[] = {
      {"1939 closes", 1939, 0, 1009, true},
      {"1940 keeps the connection", 1940, 0, 24246, false},
      {"a set byte always closes", 1978, 1, 1009, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mer().server_version = c.version;
    world_->m_btActive = 1;
    Companion().m_dwId = 9;
    host_.calls.clear();
    // A closing case leaves the net disconnected, so every case connects afresh.
    net_->Connect("127.0.0.1", 1);
    net_->OnSocketEvent(state_->next_socket, 16);
    // Cleared after connecting, so the platform calls checked below come from SendDismiss alone.
    state_->calls.clear();
    control_.SendDismiss(0, c.b);
    EXPECT_EQ(std::vector<std::string>{TestMessage(0, c.id)}, Sent());
    EXPECT_EQ(c.closes, !net_->IsConnected());
    // The close must be the last platform call, which places it after the write of the message.
    EXPECT_EQ(c.closes, !state_->calls.empty() && state_->calls.back() == "close 100");
    EXPECT_EQ(0, world_->m_btActive);
    EXPECT_EQ(0u, Companion().m_dwId) << "the world model is reset";
    EXPECT_EQ(std::vector<std::string>{"OnLogout"}, host_.calls);
  }
}

TEST_F(SendersTest, UseItemWaitsForTheAnswerUpToThreeSecondsAcrossTheWrap) {
  // Starts 16 ticks before the 32-bit counter wraps.
  ticks_.now = 0xFFFFFFF0u;
  Bag(3).m_nMakeIndex = 501;
  Bag(3).m_strName = "药";
  Bag(3).m_nBagIndex = 3;
  Bag(4).m_nMakeIndex = 502;
  control_.SendUseItem(3, 9);
  // The value 9 spans two argument words, low half first, hence 9 and 0.
  EXPECT_EQ(std::vector<std::string>{TestMessage(501, 1006, 9, 0)}, Sent());
  EXPECT_TRUE(Bag(3).IsEmpty());
  EXPECT_EQ(501, Companion().m_ItemSlotA.m_nMakeIndex);
  EXPECT_EQ(3, Companion().m_ItemSlotA.m_nBagIndex);
  EXPECT_EQ(0xFFFFFFF0u, Companion().m_dwLastItemUse);

  // The clock now reads 2983, far below the stored time, yet the elapsed time comes out as 2999.
  ticks_.now += 2999;  // past the wrap, one short of the wait
  control_.SendUseItem(4, 0);
  EXPECT_TRUE(Sent().empty());
  // A refused use leaves the bag item where it was.
  EXPECT_EQ(502, Bag(4).m_nMakeIndex);
  // At exactly 3000 the wait is over, although the pending slot was never emptied; the new item
  // simply replaces the old one there.
  ticks_.now += 1;
  control_.SendUseItem(4, 0);
  EXPECT_EQ(std::vector<std::string>{TestMessage(502, 1006)}, Sent());

  // Once the answer has emptied the pending slot, the next use goes at once.
  Companion().m_ItemSlotA.Clear();
  Bag(5).m_nMakeIndex = 503;
  Bag(5).m_nKind = 37;
  Bag(5).m_btShape = 206;
  // Differs from the 1 passed to SendUseItem, and its halves differ too, so the expected 8 and 7
  // can only come from this field.
  world_->m_nUseItemParam = 0x00070008;
  control_.SendUseItem(5, 1);
  EXPECT_EQ(std::vector<std::string>{TestMessage(503, 1006, 8, 7)}, Sent()) << "the host's parameter";
}

TEST_F(SendersTest, UseItemOutsideTheBagOrOnAnEmptySlotSendsNothing) {
  // Covers both ends of the range: -1 lies below it and 40 is the first index past the last slot.
  for (int32_t index : {-1, 40, 1000}) {
    SCOPED_TRACE(index);
    control_.SendUseItem(index, 0);
    EXPECT_TRUE(Sent().empty());
  }
  // Index 7 is inside the bag but empty. The request is recorded in the pending slot's index,
  // while no message goes and no use time is set, so it does not hold up a later use.
  control_.SendUseItem(7, 0);
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(Companion().m_ItemSlotA.IsEmpty());
  EXPECT_EQ(7, Companion().m_ItemSlotA.m_nBagIndex);
  EXPECT_EQ(0u, Companion().m_dwLastItemUse);
}

TEST_F(SendersTest, DropMovesTheItemIntoThePendingSlot) {
  CMerItem item;
  item.m_nMakeIndex = 600;
  item.m_strName = "刀";
  EXPECT_TRUE(control_.SendDropItem(&item));
  EXPECT_EQ(std::vector<std::string>{TestMessage(600, 1000, 0, 0, 0, "刀")}, Sent());
  EXPECT_TRUE(item.IsEmpty());
  EXPECT_EQ(600, Companion().m_DropSlot.m_nMakeIndex);
  CMerItem second;
  second.m_nMakeIndex = 601;
  // The first drop still fills m_DropSlot, so the second is refused and its item keeps its make
  // index.
  EXPECT_FALSE(control_.SendDropItem(&second)) << "a drop is pending";
  EXPECT_FALSE(control_.SendDropItem(nullptr));
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(601, second.m_nMakeIndex);
}

TEST_F(SendersTest, MagicKeyIsStoredInTheFirstEntryWithTheId) {
  // Two entries share the id, so the test shows that the lookup stops at the lower index and
  // leaves the other key at 0.
  Companion().m_Magics.GetAt(2).m_wMagicId = 20;
  Companion().m_Magics.GetAt(5).m_wMagicId = 20;
  control_.SendMagicKey(20, 'q');
  // No entry has id 99: nothing is stored, but the server is still told.
  control_.SendMagicKey(99, 'r');
  EXPECT_EQ('q', Companion().m_Magics.GetAt(2).m_btKey);
  EXPECT_EQ(0, Companion().m_Magics.GetAt(5).m_btKey);
  EXPECT_EQ((std::vector<std::string>{TestMessage(20, 1008, 'q'), TestMessage(99, 1008, 'r')}), Sent());
}

TEST_F(SendersTest, Cmd64OnlyWhileAliveAndNotHolding) {
  Companion().m_btDead = 1;
  control_.SendCmd64('a', 1);
  Companion().m_btDead = 0;
  Companion().m_nHoldValue = 1;
  control_.SendCmd64('a', 2);
  Companion().m_nHoldValue = 0;
  control_.SendCmd64('a', 3);
  // Each call passes a different number, so the 3 proves that it was the last one that got
  // through.
  EXPECT_EQ(std::vector<std::string>{TestMessage(0, 64, 'a' << 8, 3)}, Sent());
}

TEST_F(SendersTest, WithoutTheConnectionOrTheWorldNothingBreaks) {
  // With the world still present, the senders do their local work and only the write is skipped.
  Mer().net = nullptr;
  control_.SendWalk();
  control_.SendDismiss(1, 1);
  Mer().world = nullptr;
  control_.SendWalk();
  control_.SendHit(1, 0);
  control_.SendUseItem(0, 0);
  // Here connection and world are both null, so each step of the dismissal has to check its own
  // pointer.
  control_.SendDismiss(0, 0);
  EXPECT_FALSE(control_.SendDropItem(nullptr));
  // The net was detached during both dismissals, so neither could close it and it can still send.
  Mer().net = net_.get();
  control_.SendHit(1, 0);
  // Without a world the companion's cell reads as 0, and the hit goes out with that.
  EXPECT_EQ(std::vector<std::string>{TestMessage(0, 3014, 0, 1)}, Sent());
}

}  // namespace
