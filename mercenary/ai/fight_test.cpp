// The fight task in a scripted game: the companion hits back at an adjacent attacker, walks up to a target
// further away, leaves alone what it must not fight, and turns on a neighbour when it is surrounded; the
// host sees the same choice through GetTargetInfo.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "mercenary/ai/mer_ai.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/testing/mer_scenario.h"
#include "mercenary/testing/mer_test_codec.h"
#include "mercenary/world/mer_world.h"

namespace {

using mer_testing::MerScenario;
using mer_testing::TestMessage;

constexpr uint32_t kMonster = 1001;
constexpr uint32_t kFar = 1100;  // a monster the host assigns, ten cells away

// The actor ids the companion's plain hits (3014) went to, in order.
std::vector<uint32_t> HitTargets(const MerScenario& game) {
  std::vector<uint32_t> ids;
  for (const auto& hit : game.CommandsWithId(3014)) ids.push_back(static_cast<uint32_t>(mer_testing::TestMsgI32(hit.message, 0)));
  return ids;
}

// The id of the target the host sees (IMSys::GetTargetInfo).
int32_t HostTarget(MerScenario& game) {
  char name[1024];
  int32_t x = 0, y = 0;
  float hp = 0;
  return game.sys().GetTargetInfo(name, &x, &y, &hp);
}

TEST(Fight, AnAdjacentAttackerIsHitBack) {
  MerScenario game;
  game.SetPlayer(10, 11);
  game.LogIn(10, 10);
  game.PlaceActor(kMonster, 11, 10);
  game.ServerSends(MerScenario::StruckMessage(100, 10, kMonster));
  game.RunFor(500);
  const auto hits = game.CommandsWithId(3014);
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(static_cast<int32_t>(kMonster), mer_testing::TestMsgI32(hits[0].message, 0));
  EXPECT_EQ(2, mer_testing::TestMsgU16(hits[0].message, 8)) << "east, toward the monster";
  EXPECT_TRUE(game.Moves().empty());
  // Hits are paced by the answers: 1080 - 80 x hit speed 0 between them.
  game.RunFor(3000);
  const auto more = game.CommandsWithId(3014);
  ASSERT_GE(more.size(), 3u);
  for (size_t i = 1; i < more.size(); ++i) EXPECT_GE(more[i].tick - more[i - 1].tick, 1080u);
}

TEST(Fight, ATargetFurtherAwayIsWalkedUpTo) {
  MerScenario game;
  game.SetPlayer(10, 11);
  game.LogIn(10, 10);
  game.PlaceActor(kMonster, 14, 10);
  game.sys().SetAssignedTarget(static_cast<int32_t>(kMonster));
  ASSERT_TRUE(game.RunUntil([&] { return !game.CommandsWithId(3014).empty(); }, 5000));
  EXPECT_FALSE(game.Moves().empty());
  EXPECT_LE(std::abs(game.companion().m_nX - 14), 1);
  EXPECT_LE(std::abs(game.companion().m_nY - 10), 1);
  EXPECT_EQ(kMonster, HitTargets(game).front());
}

TEST(Fight, WhatIsNotFoughtIsFollowedPast) {
  struct Case {
    const char* name;
    uint32_t id;
    uint32_t looks;
    const char* monster;
    bool dead;
  } const cases[] = {
      {"an NPC", kMonster, 50, "trader", false},
      {"the player himself", MerScenario::kPlayerId, 0, "me", false},
      {"a tree without the logging axe", kMonster, 20, "树", false},
      {"a dead monster", kMonster, 20, "wolf", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MerScenario game;
    game.SetPlayer(13, 10);
    game.LogIn(10, 10);
    if (c.id == kMonster) {
      game.PlaceActor(kMonster, 9, 10, c.looks, c.monster)->m_btDead = c.dead ? 1 : 0;
    }
    game.sys().SetAssignedTarget(static_cast<int32_t>(c.id));
    game.RunFor(2000);
    EXPECT_TRUE(game.CommandsWithId(3014).empty());
    EXPECT_FALSE(game.Moves().empty()) << "after the player";
  }
}

// The companion at (10, 10) with monsters on its neighbour cells (each given in the order the scan reads
// them: rows from north to south, each from west to east) and a monster ten cells away that the host assigns.
class Surrounded : public ::testing::Test {
 protected:
  void SetUp() override {
    game_ = std::make_unique<MerScenario>(Wide());
    game_->SetPlayer(10, 10);  // on the companion's cell: nothing moves it
    game_->LogIn(10, 10);
    game_->sys().SetMode(2);
    game_->PlaceActor(kFar, 20, 10);
    game_->sys().SetAssignedTarget(static_cast<int32_t>(kFar));
  }
  static MerScenario::Options Wide() {
    MerScenario::Options o;
    o.width = 60;
    return o;
  }
  // Monster ids 1001.. on the neighbour cells whose mask bit is set (bit 0 north-west, bit 7 south-east).
  void Neighbours(uint8_t mask, const char* last_name = "wolf") {
    int32_t bit = 0;
    for (int32_t y = 9; y <= 11; ++y) {
      for (int32_t x = 9; x <= 11; ++x) {
        if (x == 10 && y == 10) continue;
        if (mask & (1u << bit)) game_->PlaceActor(kMonster + static_cast<uint32_t>(bit), x, y, 20, bit == 7 ? last_name : "wolf");
        ++bit;
      }
    }
  }
  std::unique_ptr<MerScenario> game_;
};

TEST_F(Surrounded, EveryNeighbourTakenTheLastOneIsFought) {
  Neighbours(0xFF);
  EXPECT_EQ(static_cast<int32_t>(kMonster + 7), HostTarget(*game_));
  game_->sys().SetMode(0);
  game_->RunFor(300);
  ASSERT_FALSE(HitTargets(*game_).empty());
  EXPECT_EQ(kMonster + 7, HitTargets(*game_).front()) << "the south-east one";
}

TEST_F(Surrounded, AnOwnPetOrABystanderTakesACellButIsNeverFought) {
  Neighbours(0xFF, "wolf(me)");
  EXPECT_EQ(static_cast<int32_t>(kMonster + 6), HostTarget(*game_)) << "the last enemy";
  game_->RemoveActor(kMonster + 7);
  game_->PlaceActor(kMonster + 7, 11, 11, MerScenario::kPlayerLooks, "someone");
  EXPECT_EQ(static_cast<int32_t>(kMonster + 6), HostTarget(*game_));
}

TEST_F(Surrounded, AFreeNeighbourKeepsTheTarget) {
  Neighbours(0x7F);
  EXPECT_EQ(static_cast<int32_t>(kFar), HostTarget(*game_));
  // A monster on the free cell's bucket, 30 cells away, does not close it.
  game_->PlaceActor(kMonster + 7, 41, 11);
  EXPECT_EQ(static_cast<int32_t>(kFar), HostTarget(*game_));
  // A dead monster on it leaves it free, unless another actor stands there under it.
  game_->PlaceActor(kMonster + 8, 11, 11)->m_btDead = 1;
  EXPECT_EQ(static_cast<int32_t>(kFar), HostTarget(*game_));
  game_->RemoveActor(kMonster + 8);
  game_->PlaceActor(kMonster + 9, 11, 11, MerScenario::kPlayerLooks, "someone");
  game_->PlaceActor(kMonster + 8, 11, 11)->m_btDead = 1;  // placed last: the cell's first actor
  EXPECT_EQ(static_cast<int32_t>(kMonster + 6), HostTarget(*game_)) << "passed over, the others taken";
}

TEST(Fight, AWalledInCompanionKeepsItsTarget) {
  // Every neighbour of (10, 10) is rock: nobody can stand beside the companion, so nothing surrounds it.
  MerScenario::Options walled;
  walled.cells.assign(40 * 40, 0);
  for (int32_t y = 9; y <= 11; ++y) {
    for (int32_t x = 9; x <= 11; ++x) {
      if (x != 10 || y != 10) walled.cells[static_cast<size_t>(y) * 40 + x] = 0x01;
    }
  }
  MerScenario game(walled);
  game.SetPlayer(10, 14);
  game.LogIn(10, 10);
  game.PlaceActor(kFar, 20, 10);
  game.sys().SetAssignedTarget(static_cast<int32_t>(kFar));
  EXPECT_EQ(static_cast<int32_t>(kFar), HostTarget(game));
}

}  // namespace
