// The slots that drive the companion, in a scripted game: the host's move order, the recall, the mode key
// and the mode, the equipment statistics, and the clocks a login starts afresh.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "mercenary/host/mer_process.h"
#include "mercenary/movement/mer_sys_mgr.h"
#include "mercenary/testing/mer_scenario.h"
#include "mercenary/world/mer_world.h"

namespace {

using mer_testing::MerScenario;

constexpr uint32_t kMonster = 1001;
constexpr int32_t kChatColour = 14591;

MerScenario::Options StartingAt(uint32_t tick) {
  MerScenario::Options o;
  o.start_tick = tick;
  return o;
}

TEST(CompanionSlots, MoveToWalksTheCompanionThere) {
  MerScenario game;
  game.SetPlayer(11, 10);
  game.LogIn(10, 10);
  game.sys().SetMode(2);
  game.sys().MoveTo(16, 13);
  game.RunFor(5000);
  EXPECT_EQ(16, game.companion().m_nX);
  EXPECT_EQ(13, game.companion().m_nY);
  // While the companion may not act the order is not taken.
  game.sys().SetPaused(1);
  game.sys().MoveTo(10, 10);
  EXPECT_FALSE(game.mgr().HasPath());
}

TEST(CompanionSlots, RecallIfFarRecallsALostCompanionOnly) {
  struct Case {
    const char* name;
    int32_t player_x;
    bool player_target;  // the player has a monster as target
    bool guarding;
    bool logged_in;
    bool recalled;
  } const cases[] = {
      {"near", 20, false, false, true, false},
      {"far, no target", 40, false, false, true, true},
      {"far with a target to fight", 40, true, false, true, false},
      {"far, guarding", 40, false, true, true, false},
      {"not logged in", 40, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MerScenario game;
    game.SetPlayer(11, 10);
    if (c.logged_in) game.LogIn(10, 10);
    game.sys().SetMode(2);
    game.host().player_x = c.player_x;
    if (c.logged_in) game.PlaceActor(kMonster, 12, 12);
    if (c.player_target) game.sys().SetPlayerTarget(static_cast<int32_t>(kMonster));
    if (c.guarding) game.sys().SetGuardMode(1, 10, 10);
    game.world().m_dwAssignedTarget = 777;  // not in the pool
    game.ClearCommands();
    game.sys().RecallIfFar();
    game.Frame();
    EXPECT_EQ(c.recalled ? 1u : 0u, game.CommandsWithId(3079).size());
    if (c.recalled) {
      EXPECT_EQ(0u, game.world().m_dwAssignedTarget) << "targets cleared";
    }
  }
}

TEST(CompanionSlots, TheModeKeyCyclesAnnouncesAndAsksForFollowMode) {
  MerScenario game(StartingAt(400000));  // the first follow-mode request is allowed at once
  game.SetPlayer(11, 10);
  game.LogIn(10, 10);
  ASSERT_TRUE(game.mgr().FindPathTo(20, 10));
  game.world().m_dwOwnTarget = 5;
  game.sys().CycleMode();  // 0 -> 1
  EXPECT_EQ(1, game.companion().m_nMode);
  EXPECT_EQ(0u, game.world().m_dwOwnTarget);
  game.sys().CycleMode();  // 1 -> 2: the path goes too
  EXPECT_EQ(2, game.companion().m_nMode);
  EXPECT_FALSE(game.mgr().HasPath());
  game.sys().CycleMode();  // 2 -> 0
  game.sys().CycleMode();  // 0 -> 1 again, within 300,000 ms: no second request
  game.Frame();
  const std::vector<std::pair<std::string, int32_t>> chats = {
      {"元神分身听到你的召唤，进入跟随模式", kChatColour},
      {"元神分身听到你的召唤，进入停止模式", kChatColour},
      {"元神分身听到你的召唤，进入战斗模式", kChatColour},
      {"元神分身听到你的召唤，进入跟随模式", kChatColour}};
  EXPECT_EQ(chats, game.host().chats);
  EXPECT_EQ(1u, game.CommandsWithId(1826).size());
  // Guarding: no chat line. Far from the player: a recall instead of a mode.
  game.host().chats.clear();
  game.sys().SetGuardMode(1, 10, 10);
  game.sys().CycleMode();
  EXPECT_EQ(2, game.companion().m_nMode);
  EXPECT_TRUE(game.host().chats.empty());
  game.host().player_x = 40;
  game.sys().CycleMode();
  game.Frame();
  EXPECT_EQ(2, game.companion().m_nMode);
  EXPECT_EQ(1u, game.CommandsWithId(3079).size());
  // Riding without the ride-act flag alternates follow and stop.
  game.host().player_x = 11;
  game.companion().m_dwAppearance = 230;
  game.sys().CycleMode();
  EXPECT_EQ(1, game.companion().m_nMode);
  game.sys().CycleMode();
  EXPECT_EQ(2, game.companion().m_nMode);
  game.sys().CycleMode();
  EXPECT_EQ(1, game.companion().m_nMode);
}

TEST(CompanionSlots, SetModeNeedsALoggedInCompanion) {
  MerScenario game;
  game.sys().SetMode(3);
  EXPECT_EQ(0, game.companion().m_nMode);
  game.LogIn(10, 10);
  game.sys().SetMode(3);
  EXPECT_EQ(3, game.companion().m_nMode);
}

TEST(CompanionSlots, CalcEquipStatsColoursTheWorldsAttributes) {
  MerScenario game;
  game.LogIn(10, 10);
  CMerItem& ring = game.companion().m_Equip.GetAt(6);
  ring.m_nMakeIndex = 5;
  ring.m_btValues58[4] = 0x30;
  game.sys().CalcEquipStats();
  const int32_t none = -1, raised = static_cast<int32_t>(0xff00ff00u);
  EXPECT_EQ((std::vector<int32_t>{none, none, none, none, raised}),
            std::vector<int32_t>(game.world().m_nAttrColor, game.world().m_nAttrColor + 5));
}

TEST(CompanionSlots, LoginStartsThePacingClocksAtTheCurrentTick) {
  MerScenario game(StartingAt(0x90000000u));
  game.RunFor(5000);
  game.sys().Login();
  const uint32_t now = game.Now();
  const CMerSysMgr& mgr = game.mgr();
  for (uint32_t clock : {mgr.m_dwLastHitSent, mgr.m_dwLastSpellSent, mgr.m_dwLastMoveSent, mgr.m_dwNextHit,
                         mgr.m_dwNextSpell, mgr.m_dwNextMove}) {
    EXPECT_EQ(now, clock);
  }
  // A dismissal starts the companion afresh, its clocks too.
  game.RunFor(1000);
  game.sys().SetServerVersion(1940);
  game.sys().Dismiss(0);
  EXPECT_EQ(game.Now(), mgr.m_dwNextMove);
}

}  // namespace
