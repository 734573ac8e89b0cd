// What the server's messages ask of the movement manager: the path cleared on map changes, deaths and clear
// messages; the pacing pushed by a position reset and by the companion's own casts; guard mode ended on a
// map change; the area byte of message 708.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "mercenary/movement/mer_sys_mgr.h"
#include "mercenary/testing/mer_scenario.h"
#include "mercenary/testing/mer_test_codec.h"
#include "mercenary/world/mer_world.h"

namespace {

using mer_testing::MerScenario;
using mer_testing::TestMessage;

// Sends single server messages to a logged-in companion and checks what they leave in the movement
// manager: its path, its time gates, guard mode and the area byte. The fixture puts the companion
// next to the player and switches to stop mode, so a changed path can be put down to the message.
// Handle delivers one message and runs one frame, and the checks then read the state at that
// frame's time.
constexpr int32_t kCompanion = static_cast<int32_t>(MerScenario::kCompanionId);
constexpr uint32_t kMonster = 1001;

// Lowest byte first, whatever the machine's byte order: 20 becomes 14 00 00 00 in hex.
std::string LE32(uint32_t v) {
  std::string out;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
  return out;
}

class Hooks : public ::testing::Test {
 protected:
  Hooks() {
    game_.SetPlayer(11, 10);
    game_.LogIn(10, 10);
    game_.sys().SetMode(2);  // nothing but the messages moves the path
    game_.RunFor(1000);
  }
  // Exactly one frame, because the pacing tests compare gates with Now() plus a fixed delay;
  // further frames would move Now() on and break the equality.
  void Handle(const std::string& message) {
    game_.ServerSends(message);
    game_.Frame();
  }
  MerScenario game_;
};

TEST_F(Hooks, MessagesThatChangeTheGroundClearThePath) {
  struct Case {
    const char* name;
    std::string message;
  } const cases[] = {
      {"51 new map", TestMessage(kCompanion, 51, 10, 10, 0, MerScenario::kMapName)},
      {"634 map change", TestMessage(kCompanion, 634, 10, 10, 0, MerScenario::kMapName)},
      {"633 clear objects", TestMessage(0, 633)},
      {"802 clear all", TestMessage(0, 802)},
      {"34 the player's target dies", TestMessage(static_cast<int32_t>(kMonster), 34, 20, 20, 0, LE32(20))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Placed and targeted anew in each round, since message 34 clears the path only for the
    // player's current target and an earlier message may have removed either.
    game_.PlaceActor(kMonster, 20, 20);
    game_.sys().SetPlayerTarget(static_cast<int32_t>(kMonster));
    // Without a real path the check below would prove nothing. FindPathTo also returns true when
    // the companion already stands on the goal, which (30, 10) rules out here.
    ASSERT_TRUE(game_.mgr().FindPathTo(30, 10));
    Handle(c.message);
    EXPECT_FALSE(game_.mgr().HasPath());
  }
  // Another actor's death leaves the path.
  game_.PlaceActor(kMonster + 1, 22, 20);
  ASSERT_TRUE(game_.mgr().FindPathTo(30, 10));
  Handle(TestMessage(static_cast<int32_t>(kMonster + 1), 34, 22, 20, 0, LE32(20)));
  EXPECT_TRUE(game_.mgr().HasPath());
}

TEST_F(Hooks, APositionResetPacesTheNextMove) {
  CMerSysMgr& mgr = game_.mgr();
  // Set to a nonzero id first, so that the 0 expected at the end shows the reset dropped the
  // target.
  game_.world().m_dwOwnTarget = kMonster;
  Handle(TestMessage(kCompanion, 9, 12, 11, 2, LE32(0)));
  EXPECT_EQ(12, game_.companion().m_nX);
  EXPECT_EQ(game_.Now() + 620, mgr.m_dwNextMove);
  EXPECT_EQ(game_.Now() + 620, mgr.m_dwNextHit);
  EXPECT_EQ(0u, game_.world().m_dwOwnTarget);
}

TEST_F(Hooks, TheCompanionsOwnCastsPaceItsSpells) {
  CMerSysMgr& mgr = game_.mgr();
  CMerMagic& magic = game_.companion().m_Magics.GetAt(0);
  // Message 17 carries the spell's number as text, and the delay comes from the entry with that
  // number: 1500 ms here, while the next move waits a fixed 720 ms.
  magic.m_wMagicId = 20;
  magic.m_wDelay = 1500;
  Handle(TestMessage(kCompanion, 17, 0, 0, 0, "20"));
  EXPECT_EQ(game_.Now(), mgr.m_dwLastSpellSent);
  EXPECT_EQ(game_.Now() + 1500, mgr.m_dwNextSpell);
  EXPECT_EQ(game_.Now() + 720, mgr.m_dwNextMove);
  const uint32_t before = mgr.m_dwNextSpell;
  // Lets the clock move on, so a gate set again would come out later than the saved value and not
  // equal to it by chance.
  game_.RunFor(100);
  Handle(TestMessage(kCompanion, 17, 0, 0, 0, "27"));  // 27 and 62 pace themselves by their answers
  EXPECT_EQ(before, mgr.m_dwNextSpell);
  // The same spell 20 that moved the gate above; only the sender differs.
  Handle(TestMessage(static_cast<int32_t>(kMonster), 17, 0, 0, 0, "20"));  // someone else's cast
  EXPECT_EQ(before, mgr.m_dwNextSpell);
}

TEST_F(Hooks, AMapChangeEndsGuardModeAndMessage708SetsTheAreaByte) {
  game_.sys().SetGuardMode(1, 10, 10);
  // Entering guard mode shows a notice of its own; with that removed, the count below is of the
  // leaving text alone.
  game_.host().notices.clear();
  Handle(TestMessage(kCompanion, 634, 10, 10, 0, MerScenario::kMapName));
  EXPECT_FALSE(game_.mgr().IsGuarding());
  ASSERT_EQ(1u, game_.host().notices.size());
  EXPECT_EQ("退出守护模式", game_.host().notices[0].first);
  Handle(TestMessage(kCompanion, 634, 10, 10, 0, MerScenario::kMapName));
  EXPECT_EQ(1u, game_.host().notices.size()) << "not guarding: nothing to end";
  // The byte travels in the message's first field, where the other messages here carry an actor's
  // id.
  Handle(TestMessage(0x5A, 708));
  EXPECT_EQ(0x5A, game_.mgr().AreaByte());
}

}  // namespace
