// The companion's state messages through the message hub, with the AI and the movement manager in place:
// every state, magic, buff and text id at its minimum length and one byte short, the abilities at every
// length of their long form, experience and its progress calls, the level, gold and weights, the state
// block at every length, the state values, and the answers to the companion's actions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mercenary/control/state_messages_test_fixture.h"
#include "mercenary/net/text_commands.h"

namespace world_messages {
namespace {

// --- lengths ---

struct LengthCase {
  const char* name;
  std::string message;
  // Bytes in the shortest message that acts, counting the 12-byte header: 12 is the header alone,
  // while 87 for message 210 adds a 75-byte body. It must not exceed the size of `message`, or the
  // cuts below would not have the lengths they claim.
  size_t minimum;
};

// Each case compares WorldState() snapshots, so its message must carry values that differ from
// what Fresh() sets up; one that rewrote the same values would look ignored. The snapshot also has
// to cover what reaches the host, because 40, 103 and 104 do nothing but show a text.
TEST_F(StateMessagesTest, EveryStateIdActsFromItsMinimumLengthAndNotOneByteShort) {
  const LengthCase cases[] = {
      {"40 shows a text", TestMessage(0, 40, 3, 0, 0, "t"), 12},
      {"103 shows a text", TestMessage(0, 103, 3, 0, 0, "t"), 12},
      {"104 shows a text", TestMessage(0, 104, 3, 0, 0, "t"), 12},
      {"100 shows a system text", TestMessage(0, 100, 3, 0, 0, "t"), 12},
      {"3082 passes the message on", TestMessage(0, 3082, 0, 0, 0, "raw"), 12},
      {"52 sets the abilities", TestMessage(77, 52, 0, 0, 0, std::string(51, '\x05')), 56},
      {"44 sets the experience", TestMessage(700, 44, 5), 12},
      {"45 raises the level", TestMessage(900, 45, 41), 12},
      {"653 sets the gold", TestMessage(66, 653), 12},
      {"622 sets the weights", TestMessage(5, 622, 6, 7), 12},
      {"38417 sets its values", TestMessage(0, 38417, 6, 7), 12},
      {"752 sets the state bytes", TestMessage(1, 752, 2, 3, 4, std::string(20, '\x09')), 12},
      {"510 locks the HP family", TestMessage(0, 510, 1, 0, 1), 12},
      {"851 sets the run limit", TestMessage(0, 851, 8), 12},
      {"211 replaces the magic list", TestMessage(0, 211, 0, 0, 0, Magic(9, "冰")), 12},
      {"210 adds a magic", TestMessage(0, 210, 0, 0, 0, Magic(9, "冰")), 87},
      {"212 removes a magic", TestMessage(7, 212), 12},
      {"640 sets a magic's level", TestMessage(7, 640, 3, 4), 12},
      {"1832 sets a magic's key values", TestMessage(0, 1832, 7, 0x0102), 12},
      {"32896 switches a skill bit", TestMessage(0, 32896, 0, 0, 0, std::string{12, 0}), 14},
      {"34904 sets a skill bit", TestMessage(0, 34904, 0, 0, 0, std::string{7, 0}), 14},
      {"65532 sets a buff bit", TestMessage(0, 65532), 12},
      {"65533 ends the stay", TestMessage(0, 65533), 12},
      {"528 ends the stay", TestMessage(0, 528), 12},
      {"658 is answered", TestMessage(0, 658), 12},
      {"65535 answers the action", TestMessage(0, 65535, 3, 4), 12},
  };
  for (const LengthCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_LE(c.minimum, c.message.size());
    Fresh();
    const std::string start = WorldState();
    Dispatch(c.message.substr(0, c.minimum - 1));
    EXPECT_EQ(start, WorldState()) << "one byte short changes nothing";
    // Sent without another Fresh(), since the check above has just shown that the short message
    // left the state alone.
    Dispatch(c.message.substr(0, c.minimum));
    EXPECT_NE(start, WorldState()) << "the minimum length is enough";
    // Without this, the change made by the minimum-length message would satisfy the next check on
    // its own. Comparing with `start` relies on Fresh() restoring the same state each time.
    Fresh();
    Dispatch(c.message);
    EXPECT_NE(start, WorldState()) << "the whole message acts";
  }
  // These two ids change nothing even with a full header and a 100-byte body, so a short length
  // cannot be the reason.
  for (uint16_t ignored : {8752, 38292}) {
    SCOPED_TRACE(ignored);
    Fresh();
    const std::string start = WorldState();
    Send(kCompanion, ignored, 1, 2, 3, std::string(100, '\x01'));
    EXPECT_EQ(start, WorldState());
  }
  EXPECT_FALSE(dir_.Exists("clientexception.log"));
}

// --- abilities ---

// Message 52 with a distinct value in every field, `length` bytes of it.
std::string Abilities(size_t length, uint8_t byte61 = 7) {
  // Most values repeat their offset or are built from it (byte 48 holds 48, the word at 56 holds
  // 5656), so a field read from the wrong place shows up as a recognisable wrong number.
  RecordBytes r(64);
  r.U32(0, 123456).U16(4, 52).U8(6, 2).U16(12, 47);
  for (size_t i = 14; i < 24; ++i) r.U8(i, static_cast<uint8_t>(i));  // the ability bytes 14-23
  r.U16(24, 240).U16(26, 260).U16(28, 280).U16(30, 300).U8(32, 32).U8(33, 33).U8(34, 34);
  r.U32(36, 3600000).U32(40, 4000000).U16(44, 44).U16(46, 46).U8(48, 48).U8(49, 49).U8(50, 50).U8(51, 51);
  r.U16(52, 5252).U16(54, 5454).U16(56, 5656).U16(58, 5858).U8(60, 60).U8(61, byte61).U8(62, 62).U8(63, 63);
  // Cutting the finished record can split a field: 59 bytes keep just the first half of the word
  // at 58, which must then count as absent.
  return Bytes(r).substr(0, length);
}

TEST_F(StateMessagesTest, AbilitiesSetTheCompanionsNumbers) {
  Dispatch(Abilities(56));
  const CMerCharacter& c = Companion();
  EXPECT_EQ(123456u, c.m_nGold);
  EXPECT_EQ(2, c.m_nJob);
  EXPECT_EQ(47, c.m_wLevel);
  // Bytes 18 and 19 land in elements 2 and 3, bytes 16 and 17 in elements 4 and 5; the other six
  // keep the order of the message.
  EXPECT_EQ((std::vector<int>{14, 15, 18, 19, 16, 17, 20, 21, 22, 23}),
            std::vector<int>(std::begin(c.m_btAbility), std::end(c.m_btAbility)))
      << "the ability order differs from the byte order";
  EXPECT_EQ(240, c.m_nHP);
  EXPECT_EQ(260, c.m_nMP);
  EXPECT_EQ(280, c.m_nMaxHP);
  EXPECT_EQ(300, c.m_nMaxMP);
  EXPECT_EQ((std::vector<int>{32, 33, 34}), std::vector<int>(std::begin(c.m_btAbilityExtra), std::end(c.m_btAbilityExtra)));
  EXPECT_EQ(3600000u, c.m_nExp);
  EXPECT_EQ(4000000u, c.m_nMaxExp);
  EXPECT_EQ(44, c.m_wWeight);
  EXPECT_EQ(46, c.m_wMaxWeight);
  EXPECT_EQ((std::vector<int>{48, 49, 50, 51}), std::vector<int>(std::begin(c.m_btWeight2), std::end(c.m_btWeight2)));
  EXPECT_EQ(5252, c.m_nAbilityWord);
  // The word at 54 goes to the same field that message 38417 sets from its wArg2, so the later of
  // the two messages decides the value.
  EXPECT_EQ(5454, c.m_nValue38417B);
  // The pick-up that waited on the bag is settled.
  EXPECT_EQ(0, ai_->m_btPending);
  EXPECT_EQ(0, ai_->m_nPickupId);
}

TEST_F(StateMessagesTest, TheLongAbilityFormIsReadAsFarAsTheMessageHoldsEachField) {
  struct Case {
    size_t length;
    // Expected values afterwards; 1 is what the test stores beforehand and so means untouched. The
    // level is kept less 2 (byte 61 as 7 gives 5), while byte 62 is kept as it comes.
    int weight_b, max_weight_b, extra_byte, extra_level, extra_level2;
    bool refresh;
  } const cases[] = {
      {56, 1, 1, 1, 1, 1, false},          // the short form: the long fields keep their values
      {58, 1, 1, 1, 1, 1, false},          // 58 bytes hold the field at 56, but only a longer message has it
      {59, 5656, 1, 1, 1, 1, false},       // the field at 58 needs 60 bytes
      {60, 5656, 5858, 1, 1, 1, false},
      {61, 5656, 5858, 60, 1, 1, false},
      {62, 5656, 5858, 60, 5, 1, true},    // byte 61 (7) against the stored level (1): Refresh
      {63, 5656, 5858, 60, 5, 62, true},
      {64, 5656, 5858, 60, 5, 62, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    Fresh();
    CMerCharacter& me = Companion();
    me.m_wWeightB = me.m_wMaxWeightB = 1;
    me.m_btExtraByte = me.m_btExtraLevel = me.m_btExtraLevel2 = 1;
    Dispatch(Abilities(c.length));
    EXPECT_EQ(c.weight_b, me.m_wWeightB);
    EXPECT_EQ(c.max_weight_b, me.m_wMaxWeightB);
    EXPECT_EQ(c.extra_byte, me.m_btExtraByte);
    EXPECT_EQ(c.extra_level, me.m_btExtraLevel);
    EXPECT_EQ(c.extra_level2, me.m_btExtraLevel2);
    // Either one refresh with the argument 1 or none. Below 62 bytes there is no byte 61 to
    // compare with the stored level, so no refresh may happen.
    EXPECT_EQ(c.refresh ? std::vector<int32_t>{1} : std::vector<int32_t>{}, host_.refreshes);
    EXPECT_EQ(5454, me.m_nValue38417B);
  }
  // The raw byte is compared with the stored level, which keeps the byte less 2: a level sent again as 7
  // (stored 5) refreshes every time, a byte equal to the stored level does not, though it lowers it.
  Fresh();
  Dispatch(Abilities(63, 7));
  Dispatch(Abilities(63, 7));
  EXPECT_EQ((std::vector<int32_t>{1, 1}), host_.refreshes);
  // The stored level is 5 by now, so a raw 5 matches it and the count stays at 2; storing it then
  // gives 5 - 2 = 3.
  Dispatch(Abilities(63, 5));
  EXPECT_EQ(2u, host_.refreshes.size());
  EXPECT_EQ(3, Companion().m_btExtraLevel);
}

// --- experience and level ---

TEST_F(StateMessagesTest, ExperienceGainedCallsTheHostsProgressAtItsSteps) {
  struct Case {
    const char* name;
    // The level decides the step: 32 and 34 call at 20 % and 30 %, 35 calls at 15 %, and 45 at a
    // new whole percent. The percentage reached counts, not one passed on the way: at level 32,
    // going from 150 to 250 of 1000 passes 20 % but ends at 25 %, so no call follows.
    uint16_t level;
    // Totals use the full unsigned range. 0xF0000000 of 0xFFFFFFFF is 93.75 %, so 93 as a whole
    // percent, and multiplying such a total by 100 needs more than 32 bits. With `needed` at 0
    // there is no percentage, and no call is expected.
    uint32_t old_exp, new_exp, needed;
    bool progress;
  } const cases[] = {
      {"below level 30 never", 29, 100, 900, 1000, false},
      {"level 32: 19.9 % to 20.0 %", 32, 199, 200, 1000, true},
      {"level 32: 20.0 % to 20.5 %", 32, 200, 205, 1000, false},
      {"level 32: 15 % to 25 % is no multiple of 10", 32, 150, 250, 1000, false},
      {"level 34: 29.5 % to 30.0 %", 34, 295, 300, 1000, true},
      {"level 35: 14 % to 15 %", 35, 140, 150, 1000, true},
      {"level 39: 11 % to 14 %", 39, 110, 140, 1000, false},
      {"level 45: any whole percent", 45, 200, 210, 1000, true},
      {"level 45: less than a whole percent", 45, 200, 209, 1000, false},
      {"level 45: 28 % to 290 of 1000 is 29 % in every build", 45, 280, 290, 1000, true},
      {"level 45: a fall", 45, 500, 100, 1000, false},
      {"level 45: nothing needed", 45, 0, 500, 0, false},
      {"level 45: all 32 bits", 45, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, true},
      {"level 45: 93 % to 100 % of the largest", 45, 0xF0000000u, 0xFFFFFFFFu, 0xFFFFFFFFu, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    CMerCharacter& me = Companion();
    me.m_wLevel = c.level;
    me.m_nExp = c.old_exp;
    me.m_nMaxExp = c.needed;
    // The new total travels in the int32 at 0, and the cast keeps all its bits. The gain of 1234
    // deliberately does not match the difference between the totals: the stored value must be the
    // total sent, not the old one plus the gain.
    Send(static_cast<int32_t>(c.new_exp), 44, 1234 & 0xFFFF, 0, 0);
    EXPECT_EQ(c.new_exp, me.m_nExp);
    EXPECT_EQ(c.needed, me.m_nMaxExp);
    // Counted by name, so other host calls recorded for the same message do not disturb the
    // result.
    EXPECT_EQ(c.progress ? 1 : 0, std::count(host_.calls.begin(), host_.calls.end(), "OnExpProgress"));
  }
}

TEST_F(StateMessagesTest, ExperienceGainedIsShownUnlessTheMessageSilencesIt) {
  // The amount gained is the int32 at 6 (wArg1 and wArg2).
  Send(600, 44, 0x0001, 0x0000);
  // Both words set make the int32 -1. The gain is signed and is shown with its minus sign, not as
  // 4294967295.
  Send(700, 44, 0xFFFF, 0xFFFF);
  Send(800, 44, 50, 0, /*silenced=*/1);
  ASSERT_EQ(2u, host_.notices.size());
  EXPECT_EQ("1经验值增加", host_.notices[0].first);
  EXPECT_EQ("-1经验值增加", host_.notices[1].first);
  EXPECT_EQ(128, host_.notices[0].second);
  EXPECT_EQ((std::vector<int32_t>{kChat, kChat}), host_.notice_colours);
  // The silenced message came last and still set the total; silencing drops the notice alone.
  EXPECT_EQ(800u, Companion().m_nExp);
}

TEST_F(StateMessagesTest, LevelUpOfTheCompanionOnly) {
  struct Case {
    const char* name;
    // The actor's id, split over two header words: the low half in wArg2, the high half in wArg3.
    // 0 names nobody and counts as the companion.
    uint32_t about;
    bool taken;
  } const cases[] = {{"no actor named", 0, true}, {"the companion", kCompanion, true}, {"another actor", kMonster, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Send(4321, 45, 41, static_cast<uint16_t>(c.about), static_cast<uint16_t>(c.about >> 16));
    if (c.taken) {
      EXPECT_EQ(41, Companion().m_wLevel);
      EXPECT_EQ(4321u, Companion().m_nExp);
      // The pair holds the level before and after; the fixture's companion starts at level 40 with
      // 500 experience, which the other branch expects to find unchanged.
      EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{40, 41}}), host_.level_changes);
    } else {
      EXPECT_EQ(40, Companion().m_wLevel);
      EXPECT_EQ(500u, Companion().m_nExp);
      EXPECT_TRUE(host_.level_changes.empty());
    }
  }
}

TEST_F(StateMessagesTest, GoldWeightsRunLimitAndTheValuesOf38417) {
  Send(-2, 653);
  // Gold is unsigned, so -2 is kept as the same 32 bits instead of being refused or clamped.
  EXPECT_EQ(0xFFFFFFFEu, Companion().m_nGold);
  Send(0x00030102, 622, 0x0405, 0x0607);
  EXPECT_EQ(0x0102, Companion().m_wWeight);
  // Only the low byte of each word is kept: 0x0405 gives 5 and 0x0607 gives 7. Elements 1 and 3
  // become 0, whereas message 52 fills all four from its own bytes.
  EXPECT_EQ((std::vector<int>{5, 0, 7, 0}),
            std::vector<int>(std::begin(Companion().m_btWeight2), std::end(Companion().m_btWeight2)));
  Send(0, 38417, 0xFFFF, 9);
  // 0xFFFF must arrive as 65535: this value is read unsigned, unlike the signed state values of
  // message 752.
  EXPECT_EQ(65535, Companion().m_nValue38417A);
  EXPECT_EQ(9, Companion().m_nValue38417B);
  Send(0, 851, 0x0108);
  EXPECT_EQ(0x0108, world_->m_nRunLimit);
}

// --- the state block and values ---

TEST_F(StateMessagesTest, TheStateBlockIsReadAsFarAsTheMessageHoldsEachByte) {
  // Byte i of the message is 100 + i; bytes 6 and 7 are negative to show the sign extension.
  std::string full(40, '\0');
  // The pattern passes 127 from byte 28 on, so the expected 128 to 130 also show that the block is
  // read as unsigned bytes.
  for (size_t i = 0; i < full.size(); ++i) full[i] = static_cast<char>(100 + i);
  full[4] = static_cast<char>(752 & 0xFF);
  full[5] = static_cast<char>(752 >> 8);
  full[6] = static_cast<char>(0xFE);
  full[7] = 5;
  struct Case {
    // The first four block bytes come in pairs: bytes 21 and 22 need 23 message bytes, 23 and 24
    // need 25. At 24 bytes, byte 23 is present but still not taken.
    size_t length;
    std::vector<int> block;  // world state-block bytes 0-3, then 4-8; 1 = untouched
    // Message byte 25, which sits between the two blocks and goes to the companion instead of the
    // world. It sets the same field as byte 60 of message 52.
    int extra;
  } const cases[] = {
      {12, {1, 1, 1, 1, 1, 1, 1, 1, 1}, 1},
      {22, {1, 1, 1, 1, 1, 1, 1, 1, 1}, 1},  // byte 21 is there, but only with byte 22
      {23, {121, 122, 1, 1, 1, 1, 1, 1, 1}, 1},
      {24, {121, 122, 1, 1, 1, 1, 1, 1, 1}, 1},
      {25, {121, 122, 123, 124, 1, 1, 1, 1, 1}, 1},
      {26, {121, 122, 123, 124, 1, 1, 1, 1, 1}, 125},
      {27, {121, 122, 123, 124, 126, 1, 1, 1, 1}, 125},
      {30, {121, 122, 123, 124, 126, 127, 128, 129, 1}, 125},
      {31, {121, 122, 123, 124, 126, 127, 128, 129, 130}, 125},
      {40, {121, 122, 123, 124, 126, 127, 128, 129, 130}, 125},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    Fresh();
    for (uint8_t& b : world_->m_btStateBlock) b = 1;
    for (uint8_t& b : world_->m_btStateBlock2) b = 1;
    Companion().m_btExtraByte = 1;
    Companion().m_btStateBytes[2] = 1;
    Dispatch(full.substr(0, c.length));
    const CMerCharacter& me = Companion();
    // Elements 0, 1, 3 and 4 come from bytes 0, 8, 10 and 11, all inside the header, so they are
    // set at every length tried.
    EXPECT_EQ((std::vector<int>{100, 108, 1, 110, 111}), std::vector<int>(std::begin(me.m_btStateBytes), std::end(me.m_btStateBytes)))
        << "state byte 2 is not the message's";
    EXPECT_EQ(-2, me.m_nStateValue1);
    EXPECT_EQ(5, me.m_nStateValue2);
    std::vector<int> block(std::begin(world_->m_btStateBlock), std::end(world_->m_btStateBlock));
    block.insert(block.end(), std::begin(world_->m_btStateBlock2), std::end(world_->m_btStateBlock2));
    EXPECT_EQ(c.block, block);
    EXPECT_EQ(c.extra, me.m_btExtraByte);
  }
}

TEST_F(StateMessagesTest, StateValuesByTheirSelector) {
  // A fixed clock lets the ward's time of last use be checked exactly further down.
  ticks_.now = 777000;
  Send(0, 510, 1, 0, 1);
  EXPECT_EQ(1, world_->m_btHPFamilyLock);
  Send(0, 510, 2, 0, 1);
  EXPECT_EQ(0, world_->m_btHPFamilyLock) << "only 1 locks";
  Send(0, 510, 1, 0, 2);
  EXPECT_EQ(1, world_->m_btMPFamilyLock);
  Send(33, 510, 0, 0, 47);
  EXPECT_EQ(33, world_->m_nStateCounter);
  Send(0, 510, 0, 0, 47);
  EXPECT_EQ(33, world_->m_nStateCounter) << "0 leaves the counter";
  // Selector 79 gives the interval in seconds: 65535 * 1000 = 65535000, so the word has to be
  // widened before the multiplication.
  Send(0, 510, 65535, 0, 79);
  EXPECT_EQ(65535000, ai_->m_nWardState) << "the ward's interval in ms";
  EXPECT_EQ(777000u, ai_->m_dwLastWardUse);
  const std::string before = WorldState();
  // Selector 3 has no meaning here; the arguments are ones that would lock under selector 1 or 2,
  // so just the selector can make the message inert.
  Send(5, 510, 1, 1, 3);
  EXPECT_EQ(before, WorldState());
}

// --- the answers to the companion's actions ---

TEST_F(StateMessagesTest, ActionAnswersMoveTheCompanionAndReachTheActionQueue) {
  for (bool accepted : {true, false}) {
    SCOPED_TRACE(accepted);
    Fresh();
    auto hit = std::make_unique<CMerAction>(kMerActionHit);
    hit->SetTarget(static_cast<int32_t>(kMonster));
    // Taken before the move, because PushAction takes ownership. The pointer stays usable while
    // the queue keeps the action, and the checks after the answer depend on that.
    CMerAction* action = hit.get();
    ASSERT_TRUE(Companion().PushAction(std::move(hit)));
    action->Perform();
    ASSERT_TRUE(action->m_btWaiting);
    // What the text commands "+G/10/20" and "+FL/10/20" queue.
    const std::string command = accepted ? "+G/10/20" : "+FL/10/20";
    MerMsgHeader header;
    ASSERT_TRUE(MerTextCommand(command.data(), command.size(), &header));
    uint8_t message[MerMsgHeader::kSize];
    header.Write(message);
    Dispatch(std::string(reinterpret_cast<const char*>(message), sizeof message));
    // The position is taken from a refusal as well as from an acceptance; only the recorded answer
    // differs, and both end the wait and finish the action.
    EXPECT_EQ(10, Companion().m_nX);
    EXPECT_EQ(20, Companion().m_nY);
    EXPECT_EQ(0, action->m_btWaiting);
    EXPECT_EQ(accepted ? 1 : 0, action->m_btAnswer);
    EXPECT_TRUE(action->IsDone());
  }
}

}  // namespace
}  // namespace world_messages
