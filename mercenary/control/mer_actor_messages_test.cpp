// The actor and map messages through the message hub: every id at its minimum length and one byte short,
// then the rules of the actor messages (health stamps across the wrap, actors leaving the view, the forms
// of message 10 and 170 with the bytes after the name, riding and modes, states, deaths, ground items).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mercenary/control/world_messages_test_fixture.h"

namespace world_messages {
namespace {

// How a message acts at its minimum length: it changes the world, it needs a body to change anything, or
// what it does goes only to a manager that is not built in yet.
enum class AtMinimum { kActs, kNeedsBody, kManagerOnly };

// One message and the shortest length at which it is accepted. The length counts the 12 header
// bytes, so 16 means a header and four body bytes. The message may be longer than the minimum: the
// ride case of message 12 has 17 bytes but a minimum of 16, because its ride byte is optional.
struct LengthCase {
  const char* name;
  std::string message;
  size_t minimum;
  // Decides what is expected of the message cut to its minimum, and whether the whole message must
  // change the world too.
  AtMinimum at_minimum;
};

// A row marked kActs has to carry values that differ from the fixture's world, or the test sees no
// change and fails. When adding a row, choose a cell, direction or health the subject does not
// have yet. One id may have several rows, as 10 and 170 do, because its forms have different
// minimums.
std::vector<LengthCase> LengthCases() {
  // The fixture's companion and monster already have these appearances, so when such a message is
  // about one of them, the change that proves it acted has to come from another field, such as the
  // cell or the direction.
  const std::string companion_app = I32(0), monster_app = I32(20);
  return {
      {"5 puts the companion back", TestMessage(kCompanion, 5, 101, 99, 2, I32(7)), 16, AtMinimum::kActs},
      {"9 puts the companion back", TestMessage(kCompanion, 9, 101, 99, 2, I32(7)), 16, AtMinimum::kActs},
      {"3053 puts the companion back", TestMessage(kCompanion, 3053, 101, 99, 2, I32(7)), 16, AtMinimum::kActs},
      {"6 rushes an actor", TestMessage(kMonster, 6, 110, 111, 3, monster_app), 16, AtMinimum::kActs},
      {"7 turns an actor", TestMessage(kMonster, 7, 0, 0, 5, monster_app), 16, AtMinimum::kActs},
      {"11 moves an actor", TestMessage(kMonster, 11, 105, 106, 1, monster_app + U16(0) + U16(7)), 20,
       AtMinimum::kActs},
      {"13 moves an actor", TestMessage(kMonster, 13, 105, 106, 1, monster_app + U16(0) + U16(7)), 20,
       AtMinimum::kActs},
      {"12 sets the companion's ride state", TestMessage(kCompanion, 12, 100, 100, 1, companion_app + "\x01"), 16,
       AtMinimum::kActs},
      {"17 reports a spell", TestMessage(kCompanion, 17, 0, 0, 0, "5"), 12, AtMinimum::kManagerOnly},
      {"22 turns a player", TestMessage(kPlayer, 22, 0, 0, 6, companion_app), 16, AtMinimum::kActs},
      {"27 shows an actor", TestMessage(2001, 27, 50, 50, 0, monster_app + U16(0) + U16(3)), 20, AtMinimum::kActs},
      {"30 removes an actor", TestMessage(kMonster, 30), 12, AtMinimum::kActs},
      {"32 removes an actor", TestMessage(kMonster, 32), 12, AtMinimum::kActs},
      {"33 removes an actor", TestMessage(kMonster, 33), 12, AtMinimum::kActs},
      {"31 strikes an actor", TestMessage(kMonster, 31, 40, 0, 0, monster_app + std::string(8, '\0') + I32(9)), 28,
       AtMinimum::kActs},
      {"34 the companion dies", TestMessage(kCompanion, 34, 100, 100, 0, companion_app), 16, AtMinimum::kActs},
      {"41 changes a feature", TestMessage(kMonster, 41, 21, 0, 0x0500, U16(3) + U16(0)), 16, AtMinimum::kActs},
      {"42 names an actor", TestMessage(kMonster, 42, 7, 0, 0, "\xc0\xc7"), 12, AtMinimum::kActs},
      {"47 strikes an actor", TestMessage(kMonster, 47, 30, 0, 0, monster_app + std::string(8, '\0')), 24,
       AtMinimum::kActs},
      {"50 logs the companion on", TestMessage(kCompanion, 50, 10, 11, 2, companion_app + U16(0) + U16(5)), 20,
       AtMinimum::kActs},
      {"51 enters a new map", TestMessage(600, 51, 5, 5, 0, "other"), 12, AtMinimum::kActs},
      {"53 changes health", TestMessage(kCompanion, 53, 40, 20, 90), 12, AtMinimum::kActs},
      {"170 moves a known actor", TestMessage(kMonster, 170, 103, 101, 0x0900), 12, AtMinimum::kActs},
      {"170 brings a new actor", TestMessage(2002, 170, 99, 98, 0, monster_app + std::string(16, '\1') + "x\0" + std::string(6, '\0')),
       32, AtMinimum::kActs},
      {"610 shows a ground item", TestMessage(78, 610, 60, 61, 4, "\xbd\xf0\xb1\xd2"), 12, AtMinimum::kActs},
      {"611 hides a ground item", TestMessage(kItem, 611), 12, AtMinimum::kActs},
      {"633 clears the pool", TestMessage(0, 633), 12, AtMinimum::kActs},
      {"634 changes the map", TestMessage(0, 634, 7, 8, 0, "other"), 12, AtMinimum::kActs},
      {"656 colours a name", TestMessage(kMonster, 656, 9), 12, AtMinimum::kActs},
      {"657 sets a status", TestMessage(kMonster, 657, 0, 0x0400, 3), 12, AtMinimum::kActs},
      {"708 sets the area byte", TestMessage(3, 708), 12, AtMinimum::kManagerOnly},
      {"802 clears the pool and add-ons", TestMessage(0, 802), 12, AtMinimum::kActs},
      {"848 lists objects", TestMessage(0, 848, 0, 0, 0, "1/1/10/10/m"), 12, AtMinimum::kNeedsBody},
      {"866 lists objects", TestMessage(1, 866, 10, 10, 0, "x/m"), 12, AtMinimum::kNeedsBody},
      {"914 shows a dynamic object", TestMessage(kDynObject, 914, 8, 8), 12, AtMinimum::kActs},
      {"915 hides a dynamic object", TestMessage(kDynObject, 915, 5, 5), 12, AtMinimum::kActs},
      {"21292 sets state bits", TestMessage(kMonster, 21292, 0x0001), 12, AtMinimum::kActs},
      {"38229 revives an actor", TestMessage(kDeadMonster, 38229, 0, 0, 1), 12, AtMinimum::kActs},
      {"38406 answers a pick-up", TestMessage(kItem, 38406, 0, 0, 1), 12, AtMinimum::kManagerOnly},
      {"38409 accepts the logon", TestMessage(0, 38409), 12, AtMinimum::kActs},
      {"38416 lists a pet", TestMessage(0, 38416, 0, 0, 0, I32(kMonster)), 16, AtMinimum::kActs},
      {"10 short form", TestMessage(kCompanion, 10, 0, 0, 3, companion_app + U16(4) + U16(0) + U16(0) + U16(0)), 24,
       AtMinimum::kActs},
      {"10 brings a player into view", TestMessage(3003, 10, 7, 8, 1, I32(0x7C) + std::string(8, '\1') + "ab/1"),
       25, AtMinimum::kActs},
  };
}

// Three deliveries for each row: one byte short, exactly the minimum, then the whole message. The
// first two share one world, which works because the short one must leave it untouched. Comparing
// the third with the same snapshot relies on Rebuild() giving an identical world each time.
TEST_F(WorldMessagesTest, EveryIdActsFromItsMinimumLengthAndNotOneByteShort) {
  for (const LengthCase& c : LengthCases()) {
    SCOPED_TRACE(c.name);
    // substr() quietly stops at the end of the string, so a minimum larger than the message would
    // make the cut pieces longer or shorter than the row claims without any error.
    ASSERT_LE(c.minimum, c.message.size());
    Rebuild();
    const std::string start = WorldState();
    // For a minimum of 12 this leaves 11 bytes, so the header itself is incomplete; for the longer
    // forms the header is whole and the last required body byte is missing.
    Dispatch(c.message.substr(0, c.minimum - 1));
    EXPECT_EQ(start, WorldState()) << "one byte short changes nothing";

    Dispatch(c.message.substr(0, c.minimum));
    const std::string at_minimum = WorldState();
    if (c.at_minimum == AtMinimum::kActs) {
      EXPECT_NE(start, at_minimum) << "the minimum length is enough";
    } else {
      // The rows of kNeedsBody arrive here with an empty body: 848 and 866 have a minimum of 12,
      // and their lists start at byte 12.
      EXPECT_EQ(start, at_minimum);
    }

    // A fresh world is needed here. Without it the change made by the minimum-length message would
    // still be there, and the check below would pass even if the whole message did nothing.
    Rebuild();
    Dispatch(c.message);
    // A kManagerOnly message is still dispatched whole, which shows that it can be handled, but
    // nothing is expected of the world.
    if (c.at_minimum != AtMinimum::kManagerOnly) {
      EXPECT_NE(start, WorldState()) << "the whole message acts";
    }
  }
  EXPECT_FALSE(dir_.Exists("clientexception.log"));
}

// Sends one long message for nearly all handled ids in three rounds: without a map, without a
// host, and without a world. The net manager is absent in all three. Apart from the log check
// there are no expectations; the point is that handlers test a manager before they use it. The
// world is not rebuilt between messages, so later handlers also run on what earlier ones left
// behind.
TEST_F(WorldMessagesTest, EveryHandlerCopesWithoutTheManagersItUses) {
  // Twelve characters of slash-separated fields and 40 more bytes give a message of 64 bytes with
  // the header, well over the largest minimum in the table above, 32. The body holds no zero, so a
  // handler that looks for the end of a name has to stop at the end of the message.
  const std::string body = "1/1/10/10/m/" + std::string(40, '\x01');
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    Rebuild();
    Mer().map = round == 0 ? nullptr : map_.get();
    Mer().host = round == 1 ? nullptr : &host_;
    Mer().net = nullptr;
    if (round == 2) Mer().world = nullptr;
    // The counter is wider than an id on purpose: a uint16_t would wrap from 0xFFFF to 0 and the
    // loop would not end.
    for (uint32_t id = 0; id <= 0xFFFF; ++id) {
      if (id == 808 || !control_.HasHandler(static_cast<uint16_t>(id))) continue;
      // The companion, an actor of the pool and an id of 0 take different paths through many
      // handlers, so each id is tried with all three.
      for (uint32_t subject : {kCompanion, kMonster, 0u}) {
        Dispatch(TestMessage(static_cast<int32_t>(subject), static_cast<uint16_t>(id), 1, 2, 3, body));
      }
    }
  }
  Mer().host = &host_;
  EXPECT_FALSE(dir_.Exists("clientexception.log"));
}

// --- health ---

TEST_F(WorldMessagesTest, StruckStampsAreComparedBySubtractionAcrossTheWrap) {
  // old_stamp is what the actor holds before the strike, new_stamp what the message brings. They
  // are written unsigned to keep the wrap values readable, while the actor stores them as int32_t.
  struct Case {
    const char* name;
    uint32_t old_stamp, new_stamp;
    bool accepted;
  };
  // A strike counts as newer when new minus old, taken as a signed 32-bit number, is above 0. From
  // 0xFFFFFFF0 to 0x00000005 the difference is 0x15, or 21, so it is accepted although the plain
  // value is smaller. From 1 to 0x80000001 it is 0x80000000, which is negative, so it is refused.
  // A stored 0 means no stamp and skips the comparison.
  const Case cases[] = {
      {"no stamp yet takes any stamp", 0, 0x90000000u, true},
      {"no stamp yet takes stamp 0", 0, 0, true},
      {"later", 1000, 1001, true},
      {"the same stamp again", 1000, 1000, false},
      {"earlier", 1001, 1000, false},
      {"newer across the sign wrap", 0x7FFFFFF0u, 0x80000005u, true},
      {"older across the sign wrap", 0x80000005u, 0x7FFFFFF0u, false},
      {"newer across the 32-bit wrap", 0xFFFFFFF0u, 0x00000005u, true},
      {"older across the 32-bit wrap", 0x00000005u, 0xFFFFFFF0u, false},
      {"half the range ahead counts as older", 1, 0x80000001u, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rebuild();
    Actor(kMonster)->m_nStruckStamp = static_cast<int32_t>(c.old_stamp);
    // The appearance is at bytes 12-15 and the stamp at 24-27, after eight bytes left at zero.
    // Health is the first argument. The new appearance of 21 differs from the monster's 20, so a
    // partly applied strike would show.
    Dispatch(TestMessage(kMonster, 31, 42, 0, 0, I32(21) + std::string(8, '\0') + I32(c.new_stamp)));
    const CMerActor* actor = Actor(kMonster);
    // An old stamp drops the whole strike: health stays at 50 and the stored stamp and appearance
    // stay too. Moving the stamp back would let strikes already seen be applied again.
    EXPECT_EQ(c.accepted ? 42 : 50, actor->m_nHP);
    EXPECT_EQ(static_cast<int32_t>(c.accepted ? c.new_stamp : c.old_stamp), actor->m_nStruckStamp);
    EXPECT_EQ(c.accepted ? 21u : 20u, actor->m_dwAppearance);
  }
}

// The second message repeats the stamp with a health of 7 and must be ignored. The third brings
// the same 7 with stamp 1, and 1 minus 0xFFFFFFFE is 3, so it is newer and takes effect.
TEST_F(WorldMessagesTest, TheSameStampTwiceChangesTheActorOnce) {
  Dispatch(TestMessage(kMonster, 31, 42, 0, 0, I32(20) + std::string(8, '\0') + I32(0xFFFFFFFEu)));
  Dispatch(TestMessage(kMonster, 31, 7, 0, 0, I32(20) + std::string(8, '\0') + I32(0xFFFFFFFEu)));
  EXPECT_EQ(42, Actor(kMonster)->m_nHP);
  Dispatch(TestMessage(kMonster, 31, 7, 0, 0, I32(20) + std::string(8, '\0') + I32(1)));
  EXPECT_EQ(7, Actor(kMonster)->m_nHP) << "the next stamp after the wrap";
}

// For the companion the second argument is the maximum health and the third the damage, and the
// first is not taken as its health, unlike for other actors. It starts at 300: 300 - 120 leaves
// 180, and 180 - 500 is held at 0. Message 53 then sets health, magic and maximum directly from
// its three arguments.
TEST_F(WorldMessagesTest, StrikesOnTheCompanionTakeRealHealthNotBelowZero) {
  Dispatch(TestMessage(kCompanion, 31, 0, 400, 120, I32(3) + std::string(4, '\0') + I32(kMonster) + I32(0)));
  EXPECT_EQ(180, Companion().m_nHP);
  EXPECT_EQ(400, Companion().m_nMaxHP);
  EXPECT_EQ(3u, Companion().m_dwAppearance);
  Dispatch(TestMessage(kCompanion, 47, 0, 400, 500, I32(3) + std::string(4, '\0') + I32(kMonster)));
  EXPECT_EQ(0, Companion().m_nHP);
  Dispatch(TestMessage(kCompanion, 53, 70, 20, 410));
  EXPECT_EQ(70, Companion().m_nHP);
  EXPECT_EQ(20, Companion().m_nMP);
  EXPECT_EQ(410, Companion().m_nMaxHP);
}

// The strike is the same for both actors, so only the dead flag can explain the difference. A dead
// actor keeps health 0 and its appearance, or a late strike would give it health again.
TEST_F(WorldMessagesTest, Message47LeavesADeadActorAsItIs) {
  Dispatch(TestMessage(kDeadMonster, 47, 30, 0, 0, I32(21) + std::string(8, '\0')));
  EXPECT_EQ(0, Actor(kDeadMonster)->m_nHP);
  EXPECT_EQ(20u, Actor(kDeadMonster)->m_dwAppearance);
  Dispatch(TestMessage(kMonster, 47, 30, 0, 0, I32(21) + std::string(8, '\0')));
  EXPECT_EQ(30, Actor(kMonster)->m_nHP);
  // The second argument is 0 here, and a pool actor does not take it as its maximum.
  EXPECT_EQ(100, Actor(kMonster)->m_nMaxHP);
}

TEST_F(WorldMessagesTest, TheCompanionsDeathStopsItAndTellsThePlayer) {
  // A tick near the end of the 32-bit range shows that the time of death is stored as it is, with
  // no change of value or sign.
  ticks_.now = 0xFFFFFFF0u;
  Companion().m_wStatus = 0x0413;
  Dispatch(TestMessage(kCompanion, 34, 90, 91, 4, I32(9)));
  EXPECT_EQ(1, Companion().m_btDead);
  // Of 0x0413 only bit 0x0010 is cleared; the other status bits survive the death.
  EXPECT_EQ(0x0403, Companion().m_wStatus);
  EXPECT_EQ(90, Companion().m_nX);
  EXPECT_EQ(91, Companion().m_nY);
  EXPECT_EQ(4, Companion().m_btDir);
  EXPECT_EQ(9u, Companion().m_dwAppearance);
  EXPECT_EQ(0xFFFFFFF0u, world_->m_dwDeathTick);
  // "元神分身受到猛烈攻击，回到你的身体开始沉睡！" in GBK, in the plug-in's own colour.
  const std::string text =
      "\xd4\xaa\xc9\xf1\xb7\xd6\xc9\xed\xca\xdc\xb5\xbd\xc3\xcd\xc1\xd2\xb9\xa5\xbb\xf7\xa3\xac\xbb\xd8\xb5\xbd"
      "\xc4\xe3\xb5\xc4\xc9\xed\xcc\xe5\xbf\xaa\xca\xbc\xb3\xc1\xcb\xaf\xa3\xa1";
  // Comparing the whole list also proves that the player is told once and not twice.
  EXPECT_EQ((std::vector<std::pair<std::string, int32_t>>{{text, 14591}}), host_.chats);
}

// Where the companion keeps its record and is marked dead, a pool actor is taken out at once, from
// the id lookup and from its cell at (102, 101), and the player gets no chat line.
TEST_F(WorldMessagesTest, AnotherActorsDeathRemovesIt) {
  world_->SetPlayerTarget(kMonster);
  Dispatch(TestMessage(kMonster, 34, 0, 0, 0, I32(20)));
  EXPECT_EQ(nullptr, Actor(kMonster));
  EXPECT_EQ(nullptr, world_->m_Pool.GetCellActors(102, 101));
  EXPECT_TRUE(host_.chats.empty());
  EXPECT_EQ(kMonster, world_->GetPlayerTargetId()) << "the target id stays; it names no actor any more";
}

// --- actors coming into view and leaving ---

TEST_F(WorldMessagesTest, Message170RemovesAnActorThatLeftTheView) {
  struct Case {
    const char* name;
    uint16_t x, y;
    bool kept;
  };
  // The companion stands at (100, 100), and an actor stays while both its distances are at most
  // 12. The limit is a square: (88, 88) is 12 away on both axes and stays, while 113 or 87 on one
  // axis is enough to leave.
  const Case cases[] = {
      {"12 cells east stays", 112, 100, true},
      {"12 cells west and north stays", 88, 88, true},
      {"13 cells east leaves", 113, 100, false},
      {"13 cells west leaves", 87, 100, false},
      {"13 cells south leaves", 100, 113, false},
      {"13 cells north leaves", 100, 87, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rebuild();
    // The high byte of the third argument is byte 11 of the message, the feature byte: 0x0600
    // gives 6.
    Dispatch(TestMessage(kMonster, 170, c.x, c.y, 0x0600));
    const CMerActorNode* actor = Actor(kMonster);
    ASSERT_EQ(c.kept, actor != nullptr);
    if (c.kept) {
      EXPECT_EQ(c.x, actor->m_nX);
      EXPECT_EQ(6, actor->m_nFeatureByte);
      EXPECT_EQ(actor, world_->m_Pool.GetCellActors(c.x, c.y));
      continue;
    }
    // Gone from every list; later messages about it find nothing (ASan would see a touch of freed memory).
    EXPECT_EQ(0u, world_->m_Pool.Actors().count(kMonster));
    EXPECT_EQ(nullptr, world_->m_Pool.FindActorAt(c.x, c.y));
    // Both the cell named in the message and the old cell are walked, since a removal that happens
    // after the move could leave the actor linked in either one.
    for (const CMerActorNode* a = world_->m_Pool.GetCellActors(c.x, c.y); a; a = a->NextInCell()) {
      EXPECT_NE(kMonster, a->m_dwId);
    }
    for (const CMerActorNode* a = world_->m_Pool.GetCellActors(102, 101); a; a = a->NextInCell()) {
      EXPECT_NE(kMonster, a->m_dwId);
    }
    const std::string after = WorldState();
    Dispatch(TestMessage(kMonster, 53, 1, 2, 3));
    Dispatch(TestMessage(kMonster, 31, 1, 0, 0, I32(20) + std::string(8, '\0') + I32(5)));
    // The cell is in view again, but a 12-byte message 170 cannot create an actor: that needs the
    // fields up to byte 31. The actor therefore stays gone.
    Dispatch(TestMessage(kMonster, 170, 100, 100, 0));
    EXPECT_EQ(after, WorldState());
    // The fixture starts with three pool actors, so the two others must be untouched.
    EXPECT_EQ(2u, world_->m_Pool.Actors().size());
  }
}

// The target cell is 40 cells away, which would remove any other actor, but the view is measured
// from the companion itself. The move also clears the pick-up spell flag. The feature byte of 5 is
// not taken, and no pool actor appears under the companion's id.
TEST_F(WorldMessagesTest, Message170ForTheCompanionMovesOnlyItsCell) {
  Companion().m_btPickupSpellFlag = 1;
  Dispatch(TestMessage(kCompanion, 170, 140, 141, 0x0500));
  EXPECT_EQ(140, Companion().m_nX);
  EXPECT_EQ(141, Companion().m_nY);
  EXPECT_EQ(0, Companion().m_btPickupSpellFlag);
  EXPECT_EQ(0, Companion().m_nFeatureByte);
  EXPECT_EQ(nullptr, Actor(kCompanion));
}

// A message 170 about a new actor: 20 bytes of fields after the header, then the name and what follows it.
std::string NewActor170(uint32_t id, uint32_t appearance, const std::string& after_fields) {
  // The fields lie at fixed places: appearance at 12, hit speed at 16, status at 18, health at 20,
  // the cell at 24-27 and the camp in byte 29, with the name from 32. The four-byte string needs
  // its explicit length, because a plain literal would end at its first zero.
  return TestMessage(id, 170, 60, 61, 0,
                     I32(appearance) + U16(5) + U16(0x0040) + U16(88) + U16(0) + U16(62) + U16(63) +
                         std::string("\0\x09\0\0", 4) + after_fields);
}

TEST_F(WorldMessagesTest, Message170BringsANewActorWithTheCellOfItsBody) {
  // The two extra levels of a player are read only from this server version on.
  Mer().server_version = 1978;
  Dispatch(NewActor170(2002, 0x7C,
                       std::string("\xc0\xc7\\b\0", 5) + U16(200) + std::string(1, '\0') + "\x01\x35\x07"));
  const CMerActorNode* actor = Actor(2002);
  ASSERT_NE(nullptr, actor);
  // The two cells differ on purpose: the pool files the actor under the header's (60, 61), while
  // its own fields hold (62, 63) from the body. Code that looks for it by cell and code that reads
  // its position get different answers until the next move.
  EXPECT_EQ(actor, world_->m_Pool.GetCellActors(60, 61)) << "placed in the pool at (x, y)";
  EXPECT_EQ(62, actor->m_nX) << "with the cell of bytes 24-27";
  EXPECT_EQ(63, actor->m_nY);
  EXPECT_EQ(0x7Cu, actor->m_dwAppearance);
  EXPECT_EQ(5, actor->m_nHitSpeed);
  EXPECT_EQ(0x0040, actor->m_wStatus);
  EXPECT_EQ(88, actor->m_nHP);
  EXPECT_EQ(100, actor->m_nMaxHP);
  EXPECT_EQ(9, actor->m_btCamp);
  // A backslash divides the text into lines and the name is the first of them, so two name lines
  // are kept here.
  EXPECT_EQ("\xc0\xc7", actor->m_strName);
  EXPECT_EQ(2u, actor->m_NameLines.size());
  EXPECT_EQ(16, actor->m_nAppearanceExtra) << "200 is stored as 16";
  EXPECT_EQ(1, actor->m_btRideAct);
  // Ride byte 1 sets the ride-act flag and gives two cells per run; the other values tried in
  // these tests give three.
  EXPECT_EQ(2, actor->m_nRideRunCells);
  EXPECT_EQ(3, actor->m_btExtraLevel) << "low four bits of 0x35, less 2";
  EXPECT_EQ(7, actor->m_btExtraLevel2);

  // Without a zero the name is not set and nothing after it is read.
  Dispatch(NewActor170(2003, 20, "abc"));
  ASSERT_NE(nullptr, Actor(2003));
  EXPECT_EQ("", Actor(2003)->m_strName);
  EXPECT_EQ(3, Actor(2003)->m_nRideRunCells);
}

// Message 10 in its whole form: 12 bytes of fields after the header, then the text.
std::string Appear10(uint32_t id, uint32_t appearance, const std::string& fields_22_to_23, const std::string& text) {
  // Appearance is at 12, hit speed at 16, status at 18, health at 20, and the text starts at 24.
  // The third argument 0xFE05 splits into byte 10, direction 5, and byte 11, 0xFE, which is -2 as
  // a signed byte.
  return TestMessage(id, 10, 70, 71, 0xFE05, I32(appearance) + U16(4) + U16(0x0102) + U16(77) + fields_22_to_23 + text);
}

// The monster is already in the pool, so the message must refill the existing actor and move it to
// (70, 71). The cases differ in server version, appearance and text, which decide where the level
// is read, how name and camp are split at the slash, and which bytes after the zero are used.
TEST_F(WorldMessagesTest, Message10BringsAnActorIntoView) {
  struct Case {
    const char* name;
    int32_t version;
    uint32_t appearance;
    std::string text;
    const char* expect_name;
    int expect_camp, expect_level, expect_extra, expect_ride_act, expect_ride_cells, expect_extra_level,
        expect_extra_level2;
  };
  // What follows the name's zero, in order: the appearance extra as a word, one byte left at 0,
  // the ride byte 3, the first extra level 0x16, whose low four bits less 2 give 4, and the second
  // extra level 2.
  const std::string tail = U16(33) + std::string("\0", 1) + "\x03\x16\x02";
  const std::string name_zero = std::string("name\0", 5);
  // A player's level is taken from byte 26, which lies inside the text that starts at 24. For
  // "ab/7" it is the slash, and for "name" the letter m, so the expected levels are characters.
  // With the one-letter text "n" the message ends at byte 24 and the level reads as 0.
  const Case cases[] = {
      {"a monster's level is byte 22", 0, 20, "\xc0\xc7/12" + std::string(1, '\0') + tail, "\xc0\xc7", 12, -3, 33, 1, 3, 0,
       0},
      {"a player's level is byte 26, its extra levels from 1978", 1978, 0x7C,
       "ab/7" + std::string(1, '\0') + tail, "ab", 7, '/', 33, 1, 3, 4, 2},
      {"below 1978 a player has no extra levels", 1977, 0x7C, "ab/7" + std::string(1, '\0') + tail, "ab", 7,
       '/', 33, 1, 3, 0, 0},
      {"a text without a slash has camp 0", 0, 20, "wolf" + std::string(1, '\0') + tail, "wolf", 0, -3, 33, 1, 3, 0, 0},
      {"a one-byte text leaves name and camp", 0, 20, "w" + std::string(1, '\0') + tail, "old", 255, -3, 33, 1, 3, 0,
       0},
      {"without a zero nothing follows the text", 0, 20, "wolf/2", "wolf", 2, -3, 0, 0, 3, 0, 0},
      {"an appearance extra of 256 or more is not taken", 0, 20,
       "wolf" + std::string(1, '\0') + U16(256) + std::string("\0\x01", 2), "wolf", 0, -3, 0, 1, 2, 0, 0},
      // A message that ends before the bytes it reads after the name reads them as 0.
      {"nothing after the zero", 0, 20, name_zero, "name", 0, -3, 0, 0, 3, 0, 0},
      {"the extra word cut after its low byte", 0, 20, name_zero + "\x21", "name", 0, -3, 33, 0, 3, 0, 0},
      {"ride byte missing", 0, 20, name_zero + U16(33) + std::string(1, '\0'), "name", 0, -3, 33, 0, 3, 0, 0},
      {"a player's second extra level missing", 1978, 0x7C, name_zero + U16(33) + std::string("\0\x01\x05", 3),
       "name", 0, 'm', 33, 1, 2, 3, 0},
      {"a player's level byte 26 missing", 0, 0x7C, "n", "old", 255, 0, 0, 0, 3, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rebuild();
    Mer().server_version = c.version;
    // A known name tells the two outcomes apart: a text of one byte must leave "old" standing, not
    // clear the name.
    Actor(kMonster)->SetName("old");
    // Byte 22 is 0xFD, which is the monster's level of -3 as a signed byte. A player's appearance
    // makes the handler ignore it.
    Dispatch(Appear10(kMonster, c.appearance, std::string("\xfd\0", 2), c.text));
    const CMerActorNode* actor = Actor(kMonster);
    ASSERT_NE(nullptr, actor);
    EXPECT_EQ(actor, world_->m_Pool.GetCellActors(70, 71));
    EXPECT_EQ(70, actor->m_nX);
    EXPECT_EQ(71, actor->m_nY);
    EXPECT_EQ(5, actor->m_btDir);
    EXPECT_EQ(-2, actor->m_nFeatureByte) << "byte 11, sign-extended";
    EXPECT_EQ(4, actor->m_nHitSpeed);
    EXPECT_EQ(0x0102, actor->m_wStatus);
    EXPECT_EQ(77, actor->m_nHP);
    EXPECT_EQ(100, actor->m_nMaxHP);
    EXPECT_EQ(c.expect_level, actor->m_nMonsterLevel);
    EXPECT_EQ(c.expect_name, actor->m_strName);
    EXPECT_EQ(c.expect_camp, actor->m_btCamp);
    EXPECT_EQ(c.expect_extra, actor->m_nAppearanceExtra);
    EXPECT_EQ(c.expect_ride_act, actor->m_btRideAct);
    EXPECT_EQ(c.expect_ride_cells, actor->m_nRideRunCells);
    EXPECT_EQ(c.expect_extra_level, actor->m_btExtraLevel);
    EXPECT_EQ(c.expect_extra_level2, actor->m_btExtraLevel2);
  }
}

TEST_F(WorldMessagesTest, Message170EndingAfterTheNamesZeroStillBringsTheActor) {
  // The bytes it would read after the zero read as 0, as in message 10.
  Dispatch(NewActor170(2004, 20, std::string("x\0", 2)));
  // The message is 34 bytes long, two past its fixed fields. The checks on the name and the cell
  // show that the missing tail does not cost the actor what was already read.
  ASSERT_NE(nullptr, Actor(2004));
  EXPECT_EQ("x", Actor(2004)->m_strName);
  EXPECT_EQ(62, Actor(2004)->m_nX);
  EXPECT_EQ(3, Actor(2004)->m_nRideRunCells);
}

// At exactly 24 bytes there is no text, and the message is taken as the short form; from 25 bytes
// on it is the whole form. The cell, appearance 99, status and health it carries are then ignored.
// The companion takes direction and hit speed, a pool actor the hit speed alone.
TEST_F(WorldMessagesTest, Message10Of24BytesChangesOnlyDirectionAndHitSpeed) {
  Companion().m_nHitSpeed = 1;
  Dispatch(TestMessage(kCompanion, 10, 1, 2, 6, I32(99) + U16(3) + U16(9) + U16(9) + U16(9)));
  EXPECT_EQ(6, Companion().m_btDir);
  EXPECT_EQ(3, Companion().m_nHitSpeed);
  EXPECT_EQ(100, Companion().m_nX);
  EXPECT_EQ(0u, Companion().m_dwAppearance);
  EXPECT_EQ(nullptr, Actor(kCompanion));

  Dispatch(TestMessage(kMonster, 10, 1, 2, 6, I32(99) + U16(8) + U16(9) + U16(9) + U16(9)));
  EXPECT_EQ(8, Actor(kMonster)->m_nHitSpeed);
  EXPECT_EQ(102, Actor(kMonster)->m_nX);
  EXPECT_EQ(0, Actor(kMonster)->m_btDir);

  // The whole form about the companion's id makes a pool actor; the companion's record stays.
  Dispatch(Appear10(kCompanion, 20, std::string(2, '\0'), std::string("me\0", 3) + U16(0) + std::string(2, '\0')));
  ASSERT_NE(nullptr, Actor(kCompanion));
  EXPECT_EQ(70, Actor(kCompanion)->m_nX);
  // Two records now share one id, one in the pool and the companion's own. Code that looks up the
  // companion's id in the pool may find the former, with a different cell.
  EXPECT_EQ(100, Companion().m_nX);
}

// --- position, riding, states ---

TEST_F(WorldMessagesTest, PositionResetMovesTheCompanionAndDropsTheTargets) {
  // Both targets are set first, so the zeros below prove that the reset clears them. That differs
  // from the death of a target, where the player's target id is kept.
  world_->SetPlayerTarget(kMonster);
  world_->SetAssignedTarget(kMonster);
  Dispatch(TestMessage(kCompanion, 9, 98, 97, 3, I32(5)));
  EXPECT_EQ(98, Companion().m_nX);
  EXPECT_EQ(97, Companion().m_nY);
  EXPECT_EQ(3, Companion().m_btDir);
  EXPECT_EQ(5u, Companion().m_dwAppearance);
  EXPECT_EQ(0u, world_->GetPlayerTargetId());
  EXPECT_EQ(0u, world_->GetAssignedTargetId());
  EXPECT_EQ(std::vector<std::string>{"\xb5\xb9\xcd\xcb\xd2\xbb\xb2\xbd\n"}, DebugTexts());  // "倒退一步\n"

  // Another actor moves in the pool and its counter is put back; direction and appearance stay.
  Actor(kMonster)->m_nRelation = 1;
  // For a pool actor the same kind of message is just a move. Appearance 99 and direction 3 differ
  // from what the monster has, so taking either would show; the counter goes from 1 back to -2.
  Dispatch(TestMessage(kMonster, 5, 40, 41, 3, I32(99)));
  EXPECT_EQ(Actor(kMonster), world_->m_Pool.GetCellActors(40, 41));
  EXPECT_EQ(40, Actor(kMonster)->m_nX);
  EXPECT_EQ(-2, Actor(kMonster)->m_nRelation);
  EXPECT_EQ(20u, Actor(kMonster)->m_dwAppearance);
  EXPECT_EQ(0, Actor(kMonster)->m_btDir);
}

TEST_F(WorldMessagesTest, RideStatesOfTheCompanionKeepItsMode) {
  // Race 230 rides (form 6); race 20 does not.
  struct Case {
    const char* name;
    // The mode and the saved mode (m_nRideState) before the message arrives.
    int32_t mode, saved;
    uint32_t appearance;
    std::string ride;  // byte 16, or nothing
    int32_t expect_mode, expect_saved, expect_act, expect_cells;
  };
  // Riding with the flag set copies the saved mode into the mode. Not riding copies the mode into
  // the saved one, so mode 2 with nothing saved gives 2 and 2. Riding without the flag does both
  // halves of a switch: the old mode 0 is saved over the 2, and the mode becomes 1.
  const Case cases[] = {
      {"ride byte 1 restores the saved mode", 2, 1, 230, "\x01", 1, 1, 1, 2},
      {"ride byte 2 restores the saved mode", 0, 2, 230, "\x02", 2, 2, 1, 3},
      {"dismounted: the mode is saved", 2, 0, 20, std::string(1, '\0'), 2, 2, 0, 3},
      {"no ride byte reads as 0", 1, 0, 20, "", 1, 1, 0, 3},
      {"riding without the ride-act flag does not fight", 0, 2, 230, "\x05", 1, 0, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rebuild();
    Companion().m_nMode = c.mode;
    Companion().m_nRideState = c.saved;
    // An empty ride string leaves 16 bytes, which is still the full minimum, so the message acts
    // and the missing ride byte counts as 0.
    Dispatch(TestMessage(kCompanion, 12, 101, 102, 4, I32(c.appearance) + c.ride));
    EXPECT_EQ(c.expect_mode, Companion().m_nMode);
    EXPECT_EQ(c.expect_saved, Companion().m_nRideState);
    EXPECT_EQ(c.expect_act, Companion().m_btRideAct);
    EXPECT_EQ(c.expect_cells, Companion().m_nRideRunCells);
    EXPECT_EQ(101, Companion().m_nX);
    EXPECT_EQ(4, Companion().m_btDir);
  }
  // Another actor: ride byte 2 gives the ride-act flag with three cells.
  Dispatch(TestMessage(kMonster, 12, 50, 51, 2, I32(230) + "\x02"));
  EXPECT_EQ(1, Actor(kMonster)->m_btRideAct);
  EXPECT_EQ(3, Actor(kMonster)->m_nRideRunCells);
  EXPECT_EQ(Actor(kMonster), world_->m_Pool.GetCellActors(50, 51));
}

TEST_F(WorldMessagesTest, FeatureChangeOfTheCompanionRefreshesTheHostWhenTheLevelByteDiffers) {
  // Mode and saved mode differ, and the ride-act flag is set, so that dismounting through a change
  // of appearance has something to undo.
  Companion().m_nMode = 2;
  Companion().m_nRideState = 1;
  Companion().m_btRideAct = 1;
  // Appearance 20 (int32 at 6), feature byte 11 = 7, extra word 200, level byte 5, second level byte 9.
  Dispatch(TestMessage(kCompanion, 41, 20, 0, 0x0700, U16(200) + U16(0) + "\x05\x09"));
  EXPECT_EQ(20u, Companion().m_dwAppearance);
  EXPECT_EQ(7, Companion().m_nFeatureByte);
  // The word 200 is stored as 16, the same mapping as in message 170.
  EXPECT_EQ(16, Companion().m_nAppearanceExtra);
  EXPECT_EQ(0, Companion().m_btRideAct) << "not riding";
  EXPECT_EQ(1, Companion().m_nMode) << "back to the saved mode";
  // The level byte 5 is stored less 2.
  EXPECT_EQ(3, Companion().m_btExtraLevel);
  EXPECT_EQ(9, Companion().m_btExtraLevel2);
  // Refreshing once is enough, however many fields changed.
  EXPECT_EQ(std::vector<std::string>{"Refresh"}, host_.calls);

  // The raw byte is compared with the stored level: 3 again refreshes nothing, 16 bytes refresh nothing.
  host_.calls.clear();
  // The comparison comes before the subtraction: the raw 3 equals the stored 3, so the host is
  // left alone, and yet 3 - 2 = 1 is stored. Comparing after the subtraction would call the host
  // here.
  Dispatch(TestMessage(kCompanion, 41, 20, 0, 0x0700, U16(0) + U16(0) + "\x03"));
  EXPECT_EQ(1, Companion().m_btExtraLevel);
  EXPECT_EQ(0, Companion().m_btExtraLevel2) << "0 when the message ends before it";
  Dispatch(TestMessage(kCompanion, 41, 20, 0, 0x0700, U16(0) + U16(0)));
  EXPECT_TRUE(host_.calls.empty());

  // Riding: the ride fields and the mode stay.
  Companion().m_btRideAct = 1;
  // The saved mode is now 2 while the mode is 1, so a restore by mistake would be visible.
  Companion().m_nRideState = 2;
  Dispatch(TestMessage(kCompanion, 41, 230, 0, 0, U16(0) + U16(0)));
  EXPECT_EQ(1, Companion().m_btRideAct);
  EXPECT_EQ(1, Companion().m_nMode);
}

TEST_F(WorldMessagesTest, ActorStateFlagsTakeTagsOrStateBits) {
  struct Case {
    const char* name;
    uint32_t id;
    uint16_t arg1, arg2, arg3;  // byte 6 the flags, then bytes 7 to 11
    std::string body;
    uint8_t state_before;
    int32_t tag_value, tag_data;
    const char* tag_text;
    uint8_t state_bits;
    int32_t world_tag1, world_tag2;
  };
  // With flag 0x08 the tag value is byte 10 above byte 7: 0x0248 and 0x0001 give 2 and 1, so
  // 0x0102. With 0x40 alone the data is the int32 at byte 8. With neither, the bits 0x01, 0x02,
  // 0x20 and 0x80 are replaced: 0xDD without them is 0x5C, and flags 0xA1 make it 0xFD. The
  // companion's bytes 8 and 9 are read as signed, so 0xFF becomes -1.
  const Case cases[] = {
      {"0x08 over 0x40: tag value and text only", kMonster, 0x0248, 0x0403, 0x0001, std::string("tx\0y", 4), 0x5C,
       0x0102, 0, "tx", 0x5C, 0, 0},
      {"0x40: tag data", kMonster, 0x0040, 0x5678, 0x1234, "", 0x5C, 0, 0x12345678, "", 0x5C, 0, 0},
      {"state bits 0x01, 0x02, 0x20, 0x80 from the flags", kMonster, 0x00A1, 0, 0, "", 0xDD, 0, 0, "", 0xFD, 0, 0},
      {"state bits cleared, the others stay", kMonster, 0x0000, 0, 0, "", 0xDD, 0, 0, "", 0x5C, 0, 0},
      {"the companion's tag also sets the world's tag values", kCompanion, 0x0708, 0xFF02, 0x0003, "c", 0x5C,
       0x0307, 0, "c", 0x5C, 2, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rebuild();
    // The companion is not kept in the pool, so it has to be fetched separately. The cast gives
    // both branches the same pointer type.
    CMerActor* actor = c.id == kCompanion ? static_cast<CMerActor*>(&Companion()) : Actor(c.id);
    actor->m_btStateBits = c.state_before;
    Dispatch(TestMessage(c.id, 21292, c.arg1, c.arg2, c.arg3, c.body));
    EXPECT_EQ(c.tag_value, actor->m_nTagValue);
    EXPECT_EQ(c.tag_data, actor->m_nTagData);
    EXPECT_EQ(c.tag_text, actor->m_strTagText);
    EXPECT_EQ(c.state_bits, actor->m_btStateBits);
    EXPECT_EQ(c.world_tag1, world_->m_nTagValue1);
    EXPECT_EQ(c.world_tag2, world_->m_nTagValue2);
  }
}

TEST_F(WorldMessagesTest, Message22MovesOnlyTheRacesThatWalkThatWay) {
  // The race is the lowest byte of the appearance and the feature race its third byte, so
  // 0x00F3000A gives 10 and 243. Both actors share race 10, and so the feature race alone decides
  // who walks.
  Place(3001, 10, 10, 0x00F3000Au);  // race 10, feature race 243
  Place(3002, 11, 11, 0x0042000Au);  // race 10, feature race 66
  Dispatch(TestMessage(3001, 22, 0, 0, 5, U16(20) + U16(21)));
  Dispatch(TestMessage(3002, 22, 0, 0, 5, U16(20) + U16(21)));
  Dispatch(TestMessage(kPlayer, 22, 0, 0, 5, U16(20) + U16(21)));
  // The new cell comes from the body, (20, 21). The actor with feature race 66 gets neither cell
  // nor direction, and the player turns but stays where it is.
  EXPECT_EQ(20, Actor(3001)->m_nX);
  EXPECT_EQ(21, Actor(3001)->m_nY);
  EXPECT_EQ(Actor(3001), world_->m_Pool.GetCellActors(20, 21));
  EXPECT_EQ(11, Actor(3002)->m_nX);
  EXPECT_EQ(0, Actor(3002)->m_btDir);
  EXPECT_EQ(5, Actor(kPlayer)->m_btDir);
  EXPECT_EQ(103, Actor(kPlayer)->m_nX);
}

// --- ground items and lists ---

TEST_F(WorldMessagesTest, GroundItemsComeAndGo) {
  // The subject is the item's make-index, the first two arguments its cell, the third its looks,
  // and the body its name.
  Dispatch(TestMessage(78, 610, 60, 61, 4, "\xbd\xf0\xb1\xd2"));
  const CMerGroundItem* item = world_->FindGroundItem(78);
  ASSERT_NE(nullptr, item);
  EXPECT_EQ("\xbd\xf0\xb1\xd2", item->m_strName);
  EXPECT_EQ(4, item->m_nLooks);
  EXPECT_EQ(item, world_->m_Pool.GetCellItems(60, 61));
  // A make-index that lies already: the same item, not moved in the pool.
  Dispatch(TestMessage(kItem, 610, 5, 6, 9, "b"));
  // The name is replaced, but the item stays linked in (101, 100) and not in the (5, 6) of the
  // message. Adding it a second time would leave two entries for one make-index.
  EXPECT_EQ(world_->FindGroundItem(kItem), world_->m_Pool.GetCellItems(101, 100));
  EXPECT_EQ("b", world_->FindGroundItem(kItem)->m_strName);
  Dispatch(TestMessage(78, 611));
  Dispatch(TestMessage(kItem, 611));
  // The fixture's item and the new one are the only two, so removing both must empty the list and
  // their cells.
  EXPECT_TRUE(world_->m_Pool.GroundItems().empty());
  EXPECT_EQ(nullptr, world_->m_Pool.GetCellItems(101, 100));
  EXPECT_EQ(nullptr, world_->m_Pool.GetCellItems(60, 61));
}

TEST_F(WorldMessagesTest, ThePetListAddsOnceAndRemoves) {
  // Copies the ids into a vector, so that the comparison checks order as well as content.
  const auto pets = [this] { return std::vector<int32_t>(Companion().m_Pets.begin(), Companion().m_Pets.end()); };
  Dispatch(TestMessage(0, 38416, 0, 0, 0, I32(11)));
  Dispatch(TestMessage(0, 38416, 0, 0, 0, I32(12)));
  Dispatch(TestMessage(0, 38416, 0, 0, 0, I32(11)));
  EXPECT_EQ((std::vector<int32_t>{11, 12}), pets());
  // The third argument chooses the action: 0 adds, 1 removes, and 2 leaves the list alone, which
  // is why 12 is still there at the end. Adding 11 twice keeps one entry, and removing the unknown
  // 13 does nothing.
  Dispatch(TestMessage(0, 38416, 0, 0, 2, I32(12)));
  Dispatch(TestMessage(0, 38416, 0, 0, 1, I32(11)));
  Dispatch(TestMessage(0, 38416, 0, 0, 1, I32(13)));
  EXPECT_EQ((std::vector<int32_t>{12}), pets());
}

TEST_F(WorldMessagesTest, ClearMessagesEmptyThePoolAndEveryWalkAfterwards) {
  world_->AddAddon(5, nullptr, 0);
  // The world is not rebuilt between the two, so 802 also shows that clearing an empty pool works.
  for (uint16_t id : {633, 802}) {
    SCOPED_TRACE(id);
    Dispatch(TestMessage(0, id));
    EXPECT_TRUE(world_->m_Pool.Actors().empty());
    EXPECT_TRUE(world_->m_Pool.GroundItems().empty());
    EXPECT_EQ(nullptr, world_->FindActor(kMonster));
    EXPECT_EQ(nullptr, world_->m_Pool.GetCellActors(102, 101));
    EXPECT_EQ(nullptr, world_->m_Pool.GetCellItems(101, 100));
    // A search that walks the actors must find no stale link after the clear.
    EXPECT_EQ(nullptr, world_->FindNearestMonster());
    // The companion's record lies outside the pool and outlives the clear.
    EXPECT_EQ(kCompanion, Companion().m_dwId);
  }
  EXPECT_TRUE(world_->m_Addons.empty()) << "802 also drops the add-ons";
}

TEST_F(WorldMessagesTest, NamesAndCampsOfMessage42) {
  // The first argument packs two bytes: 0x0107 is camp 7 in byte 6 and the keep flag 1 in byte 7.
  // The name text ends at the zero, so the c is dropped, and the backslash splits the rest into
  // two lines.
  Dispatch(TestMessage(kMonster, 42, 0x0107, 0, 0, std::string("a\\b\0c", 5)));
  EXPECT_EQ(255, Actor(kMonster)->m_btCamp) << "byte 7 = 1 keeps the camp";
  EXPECT_EQ("a", Actor(kMonster)->m_strName);
  EXPECT_EQ(2u, Actor(kMonster)->m_NameLines.size());
  // This text has no zero and is taken up to the end of the message, unlike in message 170, where
  // a name without a zero is not set.
  Dispatch(TestMessage(kCompanion, 42, 0x0003, 0, 0, "me"));
  EXPECT_EQ(3, Companion().m_btCamp);
  EXPECT_EQ("me", Companion().m_strName);
  // The hit speed is a signed byte: 0xFF is -1, not 255.
  Dispatch(TestMessage(kCompanion, 657, 0, 0x0400, 0x00FF));
  EXPECT_EQ(0x0400, Companion().m_wStatus);
  EXPECT_EQ(-1, Companion().m_nHitSpeed);
}

}  // namespace
}  // namespace world_messages
