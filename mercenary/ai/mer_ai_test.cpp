// The companion's frame in a scripted game: the dismissal a minute after death, the answer to a strike,
// the hold value and the modes, the pass mask of the companion's form, a pass that throws, and a companion
// catching up with the player at the game's pace.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "mercenary/ai/mer_ai.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/map/mer_map.h"
#include "mercenary/movement/mer_sys_mgr.h"
#include "mercenary/testing/mer_scenario.h"
#include "mercenary/testing/item_lists.h"
#include "mercenary/testing/mer_test_codec.h"
#include "mercenary/world/mer_world.h"

namespace {

using mer_testing::MerScenario;
using mer_testing::TestMessage;

// Signed copy of the scenario's id, because the messages below take it as a signed first argument.
constexpr int32_t kCompanion = static_cast<int32_t>(MerScenario::kCompanionId);
constexpr uint32_t kMonster = 1001;
constexpr uint32_t kRival = 2000;  // another player
const char kDismissChat[] = "元神分身受到猛烈攻击，回到你的身体开始沉睡！";

MerScenario::Options StartingAt(uint32_t tick) {
  MerScenario::Options o;
  o.start_tick = tick;
  return o;
}

size_t Dismissals(const MerScenario& game) { return game.CommandsWithId(24246).size(); }

size_t Hits(const MerScenario& game) { return game.CommandsWithId(3014).size(); }

// Compares whole lines, so a chat that merely contains the text is not counted.
size_t ChatsOf(MerScenario& game, const std::string& text) {
  size_t n = 0;
  for (const auto& chat : game.host().chats) n += chat.first == text ? 1 : 0;
  return n;
}

TEST(CompanionFrame, ADeadCompanionIsDismissedOnceAMinuteAfterItsDeath) {
  // The later starts sit 16 ms before the tick's sign bit and 16 ms before its wrap to 0. OnTick
  // subtracts unsigned ticks, so a death at 0xFFFFFFF0 is still 60,000 ms old when the clock reads
  // 59,984.
  for (uint32_t start : {1000u, 0x7FFFFFF0u, 0xFFFFFFF0u}) {
    SCOPED_TRACE(start);
    MerScenario game(StartingAt(start));
    game.SetPlayer(11, 10);
    game.LogIn(10, 10);
    game.ServerSends(TestMessage(kCompanion, 34, 10, 10, 0, mer_testing::TestU32(0)));
    game.Frame();
    ASSERT_TRUE(game.companion().m_btDead);
    ASSERT_EQ(1u, ChatsOf(game, kDismissChat)) << "the death is told in the chat";
    const uint32_t died = game.world().m_dwDeathTick;
    EXPECT_EQ(game.Now(), died);
    // OnTick compares with >=, so this frame must stay silent and the one a single millisecond
    // later must send.
    game.Frame(59999);
    EXPECT_EQ(0u, Dismissals(game)) << "59,999 ms after the death";
    game.Frame(1);
    EXPECT_EQ(1u, Dismissals(game)) << "60,000 ms after the death";
    // Leaving the active state makes CompanionInGame return null, so OnTick ends before its death
    // check from here on.
    EXPECT_FALSE(game.world().m_btActive);
    // Another full interval passes because OnTick stamps the death tick anew when it dismisses; a
    // companion still counted as in the game would be dismissed a second time here.
    game.Frame(60000);
    game.RunFor(1000);
    EXPECT_EQ(1u, Dismissals(game)) << "once";
    // OnTick sends the dismissal through the control directly; Dismiss, which adds the chat line,
    // returns at once for a dead companion.
    EXPECT_EQ(1u, ChatsOf(game, kDismissChat)) << "the dismissal itself says nothing more";
  }
}

TEST(CompanionFrame, AStrikeMakesTheAttackerTheTargetAndLowHealthSendsTheCompanionHome) {
  enum Assigned { kNobody, kPlayer, kMonsterAssigned };
  // The limit is 0.4 when the assigned enemy is a player and 0.3 otherwise, and the ratio must be
  // strictly below it. A damage of 65 leaves 35 of 100: 0.35 is under 0.4 but not under 0.3.
  // Exactly 40 or 30 left therefore keeps the companion in the game.
  struct Case {
    const char* name;
    Assigned assigned;
    uint16_t max_hp, damage;  // the companion starts at 100 HP
    bool in_game, locked, guarding;
    int32_t attacker_x;
    // In rows that expect a dismissal, the targeted value is not checked.
    bool dismissed, targeted;
  } const cases[] = {
      {"35 % while the host's enemy is a player", kPlayer, 100, 65, true, false, false, 12, true, true},
      {"35 % while the host's enemy is a monster", kMonsterAssigned, 100, 65, true, false, false, 12, false, true},
      {"40 % while the host's enemy is a player", kPlayer, 100, 60, true, false, false, 12, false, true},
      {"39 % while the host's enemy is a player", kPlayer, 100, 61, true, false, false, 12, true, true},
      {"30 % with no enemy of the host", kNobody, 100, 70, true, false, false, 12, false, true},
      {"29 % with no enemy of the host", kNobody, 100, 71, true, false, false, 12, true, true},
      {"a maximum of 0", kNobody, 0, 99, true, false, false, 12, false, false},
      {"out of the game", kPlayer, 100, 90, false, false, false, 12, false, false},
      {"the host forbids the dismissal", kNobody, 100, 90, true, true, false, 12, false, true},
      {"guarding, the attacker inside the square", kNobody, 100, 10, true, false, true, 12, false, true},
      {"guarding, the attacker outside the square", kNobody, 100, 10, true, false, true, 30, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MerScenario::Options wide;
    wide.width = 60;
    MerScenario game(wide);
    game.SetPlayer(11, 10);
    game.LogIn(10, 10);
    game.sys().SetMode(2);  // the strike alone decides
    game.PlaceActor(kMonster, c.attacker_x, 10);
    // The rival's looks decide whether it counts as a player, and with that which of the two
    // health limits OnAttacked applies.
    if (c.assigned == kPlayer) game.PlaceActor(kRival, 30, 30, MerScenario::kPlayerLooks, "rival");
    if (c.assigned == kMonsterAssigned) game.PlaceActor(kRival, 30, 30, 20, "boar");
    if (c.assigned != kNobody) game.sys().SetAssignedTarget(static_cast<int32_t>(kRival));
    // The guard square lies around the companion's own cell: an attacker at x = 12 is inside it,
    // one at x = 30 outside and so must not become the target.
    if (c.guarding) game.sys().SetGuardMode(1, 10, 10);
    // The lock stops Dismiss before both the command and the chat, but OnAttacked has already set
    // the target by then, so that row still expects one.
    game.host().options[30] = c.locked;
    // Cleared after the logon, so that the strike finds a companion with an id but out of the
    // game. CompanionInGame then returns null, as it does for a maximum of 0, which keeps
    // OnAttacked from dividing by zero.
    if (!c.in_game) game.world().m_btActive = 0;
    game.ServerSends(MerScenario::StruckMessage(c.max_hp, c.damage, kMonster));
    game.Frame();
    EXPECT_EQ(c.dismissed ? 1u : 0u, Dismissals(game));
    EXPECT_EQ(c.dismissed ? 1u : 0u, ChatsOf(game, kDismissChat));
    if (!c.dismissed) {
      EXPECT_EQ(c.targeted ? kMonster : 0u, game.world().m_dwOwnTarget);
    }
  }
}

TEST(CompanionFrame, AHoldOnlyFollows) {
  struct Case {
    const char* name;
    int32_t hold;
    uint16_t status;
    bool moves, hits;
  } const cases[] = {
      {"no hold: the monster beside is fought", 0, 0, false, true},
      {"a hold follows the player instead", 1, 0, true, false},
      {"a hold while the companion cannot act: nothing", 1, 0x400, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MerScenario game;
    game.SetPlayer(10, 11);
    game.LogIn(10, 10);
    game.PlaceActor(kMonster, 11, 10);
    game.sys().SetAssignedTarget(static_cast<int32_t>(kMonster));
    // The player moves off only after the setup. Six cells away, following shows up as moves,
    // while fighting the adjacent monster needs none.
    game.SetPlayer(16, 10);
    game.sys().SetHoldValue(c.hold);
    // 0x400 is the bit AbleToAct tests. With it set the hold branch is skipped, and the pass ends
    // after the potion steps without following or fighting.
    game.companion().m_wStatus = c.status;
    game.ClearCommands();
    game.RunFor(2000);
    EXPECT_EQ(c.moves, !game.Moves().empty());
    EXPECT_EQ(c.hits, Hits(game) > 0);
  }
}

TEST(CompanionFrame, EachModeKeepsToItsTasks) {
  struct Case {
    const char* name;
    int32_t mode;
    bool target;  // the host assigns the monster beside the companion
    bool moves, hits, picks, recalls;
  } const cases[] = {
      {"fight, with a target: the fight", 0, true, false, true, false, true},
      {"fight, without: the item", 0, false, true, false, true, true},
      {"follow: after the player, nothing else", 1, true, true, false, false, false},
      {"stop: nothing but the escape check", 2, true, false, false, false, true},
      {"follow only", 3, true, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MerScenario game;
    game.SetPlayer(11, 10);
    game.LogIn(10, 10);
    // Stop mode keeps the companion from going for the item while it is being placed; the mode
    // under test is set afterwards.
    game.sys().SetMode(2);
    game.PlaceActor(kMonster, 9, 10);
    game.host().options[41] = true;
    game.host().item_pick_flags = 4;  // wanted, but not during a fight
    // The item lies two cells from the companion, inside the pick-up range of 5.
    game.ServerSends(TestMessage(7001, 610, 10, 12, 0, "剑"));
    game.Frame();
    game.sys().SetMode(c.mode);
    if (c.target) game.sys().SetAssignedTarget(static_cast<int32_t>(kMonster));
    // Hurt and escaping with the player 25 cells away on both axes: only a recall reaches him, sent by the
    // escape check of the fight and stop modes.
    game.host().options[64] = true;
    // 40 HP against an escape limit of 50 makes the companion want to escape.
    game.host().escape_hp = 50;
    game.companion().m_nHP = 40;
    game.SetPlayer(35, 35);
    game.Frame();
    // Modes 0 and 2 call EscapeToPlayer after choosing the task. Mode 1 chooses a task but skips
    // that call, and mode 3 follows and returns before either.
    EXPECT_EQ(c.recalls ? 1u : 0u, game.CommandsWithId(3079).size());
    // Well again, the player three cells away; the escape cleared the targets.
    game.companion().m_nHP = 100;
    game.SetPlayer(13, 10);
    if (c.target) game.sys().SetAssignedTarget(static_cast<int32_t>(kMonster));
    // Drops what the escape frame sent, so that the checks below see only the three seconds of
    // ordinary play.
    game.ClearCommands();
    game.RunFor(3000);
    EXPECT_EQ(c.moves, !game.Moves().empty());
    EXPECT_EQ(c.hits, Hits(game) > 0);
    // This 1001 is the id of the pick-up command; that the monster's actor id has the same value
    // has no bearing on it.
    EXPECT_EQ(c.picks, !game.CommandsWithId(1001).empty());
  }
}

TEST(CompanionFrame, TheCompanionsFormSetsThePassMask) {
  // The rows bracket the range 124 to 129 on both sides. The last one sets a bit above the low
  // byte and still expects the mask of 125.
  struct Case {
    uint32_t looks;
    uint32_t mask;
  } const cases[] = {{0, 0}, {123, 0}, {124, 0x80}, {129, 0x80}, {130, 0}, {0x100 | 125, 0x80}};
  MerScenario game;
  game.SetPlayer(10, 10);
  game.LogIn(10, 10);
  // One game serves all rows, so the step from 129 to 130 also shows that the mask is taken back
  // and not only set.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.looks);
    game.companion().m_dwAppearance = c.looks;
    game.Frame();
    EXPECT_EQ(c.mask, game.map().pass_mask());
  }
}

// A host whose retreat option throws: the decision pass ends there, the rest of the frame goes on.
class ThrowingHost : public FakeMerHost {
 public:
  bool IsRetreatOn() override { throw std::runtime_error("host fault"); }
};

TEST(CompanionFrame, WhatAPassLetsOutIsLoggedAndTheFrameGoesOn) {
  MerScenario game;
  game.SetPlayer(11, 10);
  game.LogIn(10, 10);
  ThrowingHost host;
  host.player_x = 14;
  host.player_y = 10;
  host.player_name = "me";
  host.options[67] = true;
  game.sys().SetHost(&host);
  // The path is laid before the frames run. OnTick calls AutoRunNextStep after DoRun, so the steps
  // go on although the decision pass throws.
  ASSERT_TRUE(game.mgr().FindPathTo(13, 10));
  game.RunFor(1000);
  EXPECT_FALSE(game.Moves().empty()) << "the path is still walked";
  const std::string log = game.ExceptionLog();
  // The module, function and number come from kDoRunSite, and the last text searched for is the
  // exception's own message.
  EXPECT_NE(std::string::npos, log.find("MerAI")) << log;
  EXPECT_NE(std::string::npos, log.find("CMerAI::DoRun")) << log;
  EXPECT_NE(std::string::npos, log.find("162")) << log;
  EXPECT_NE(std::string::npos, log.find("host fault")) << log;
  // The local host is declared after the game and so destroyed before it; the scenario's own host
  // has to be back in place by then.
  game.sys().SetHost(&game.host());
}

TEST(CompanionFrame, TheHostArmsTheWardWhenTheBagHoldsThePill) {
  MerScenario game;
  game.SetPlayer(11, 10);
  game.LogIn(10, 10);
  CMerAI& ai = *Mer().ai;
  game.sys().ArmWardPill();  // slot 40, no pill
  EXPECT_EQ(0, ai.m_nWardState);
  // The pill is written straight into the slot, with no bag message, so the ward stays disarmed
  // until one of the host's calls arms it.
  CMerItem& pill = game.companion().m_Bag.GetAt(7);
  pill.m_nMakeIndex = 55;
  pill.m_strName = "辟邪丹";
  game.sys().SetHoldValue(2);  // slot 30: only a hold of 0 arms
  EXPECT_EQ(0, ai.m_nWardState);
  game.sys().SetHoldValue(0);
  EXPECT_EQ(1, ai.m_nWardState);
  // Arming applies to a disarmed ward only; overwriting this interval with 1 would cut the wait
  // after a use short.
  ai.m_nWardState = 1200000;  // waiting after a use: not armed again
  game.sys().ArmWardPill();
  EXPECT_EQ(1200000, ai.m_nWardState);
  ai.m_nWardState = 0;
  game.sys().ArmWardPill();
  EXPECT_EQ(1, ai.m_nWardState);
  // The logon starts the supply state afresh: disarmed.
  game.ServerSends(TestMessage(0, 38409));
  game.Frame();
  EXPECT_EQ(0, ai.m_nWardState);
}

TEST(CompanionFrame, TheItemMessagesReachTheAI) {
  MerScenario game;
  game.SetPlayer(11, 10);
  game.LogIn(10, 10);
  CMerAI& ai = *Mer().ai;
  // 200: the ward pill comes into the bag and arms the ward.
  game.ServerSends(TestMessage(0, 200, 0, 0, 0, mer_testing::ItemRecord("辟邪丹", 55)));
  game.Frame();
  EXPECT_EQ(1, ai.m_nWardState);
  // 636: its use was refused; the ward tries again after 1,000 ms.
  const int32_t bag = game.companion().m_Bag.FindIndexByName("辟邪丹");
  // An index of -1 must end the test here, before it is used to read the bag.
  ASSERT_GE(bag, 0);
  // Sets up a use in progress by hand: a copy of the pill, its bag index, and its make-index 55 as
  // the item in use, so that the refusal has an item to refer to.
  game.companion().m_ItemSlotA.CopyFrom(game.companion().m_Bag.GetAt(bag));
  game.companion().m_ItemSlotA.m_nBagIndex = bag;
  game.world().m_nItemInUse = 55;
  game.ServerSends(TestMessage(0, 636));
  game.Frame();
  EXPECT_EQ(1000, ai.m_nWardState);
  // 600: a drop answered settles a pending pick-up.
  ai.m_btPending = 1;
  ai.m_nPickupId = 9;
  game.ServerSends(TestMessage(0, 600));
  game.Frame();
  EXPECT_EQ(0, ai.m_btPending);
  EXPECT_EQ(0, ai.m_nPickupId);
}

TEST(CompanionFrame, TheCompanionCatchesUpAtTheGamesPace) {
  MerScenario game;
  game.SetPlayer(10, 10);
  game.LogIn(10, 10);
  game.SetPlayer(18, 10);  // eight cells away
  game.ClearCommands();
  // This is 3,200 ms. Getting beside the player takes seven cells, for instance three runs of two
  // and one walk; four moves at least 620 ms apart span 1,860 ms, which fits.
  game.RunFrames(200);  // 200 frames of 16 ms
  const auto moves = game.Moves();
  // Without several moves the loop below would compare nothing and pass.
  ASSERT_GE(moves.size(), 3u);
  for (size_t i = 1; i < moves.size(); ++i) EXPECT_GE(moves[i].tick - moves[i - 1].tick, 620u) << "move " << i;
  EXPECT_LE(std::abs(game.companion().m_nX - 18), 1);
  EXPECT_LE(std::abs(game.companion().m_nY - 10), 1);
  // DoRun catches and logs what a pass throws, so a failing pass would show only here.
  EXPECT_EQ("", game.ExceptionLog());
}

}  // namespace
