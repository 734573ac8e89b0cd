// The path's first steps as walk and run actions: when the companion runs and how far, what an answered move
// takes off the path, and the searches around a step that has become blocked.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "mercenary/movement/mer_sys_mgr.h"
#include "mercenary/testing/mer_scenario.h"
#include "mercenary/testing/mer_test_codec.h"
#include "mercenary/world/mer_world.h"

namespace {

using mer_testing::MerScenario;
using mer_testing::ServerAnswer;
using mer_testing::ServerCommand;

constexpr int32_t kSide = 32;
constexpr uint32_t kBlocker = 1001;

// Everything blocked but row 10 (x 1-30), and row 9 for x 11-13: a corridor east with a pocket to step
// around a blocked cell.
std::vector<uint8_t> Corridor() {
  std::vector<uint8_t> cells(kSide * kSide, 0x01);
  for (int32_t x = 1; x <= 30; ++x) cells[10 * kSide + x] = 0;
  for (int32_t x = 11; x <= 13; ++x) cells[9 * kSide + x] = 0;
  return cells;
}

class PathSteps : public ::testing::Test {
 protected:
  static MerScenario::Options Opts() {
    MerScenario::Options o;
    o.width = o.height = kSide;
    o.cells = Corridor();
    return o;
  }
  PathSteps() : game_(Opts()) {
    game_.SetPlayer(-1, -1);  // far away: the follow task has nothing to say
    game_.LogIn(10, 10);
    game_.sys().SetMode(2);  // stop: only the host's orders move the companion
    game_.RunFor(1000);
    game_.ClearCommands();
  }
  // Orders a walk to (20, 10) and runs until the first move is sent (not answered yet); a blocker, when
  // asked for, steps onto (12, 10) once the path is there.
  ServerCommand FirstMove(bool blocker = false) {
    game_.SetAnswer(ServerAnswer::kNone);
    game_.sys().MoveTo(20, 10);
    EXPECT_EQ(10, game_.mgr().PathLength());
    if (blocker) game_.PlaceActor(kBlocker, 12, 10);
    game_.RunFrames(2);
    const auto moves = game_.Moves();
    EXPECT_EQ(1u, moves.size());
    return moves.empty() ? ServerCommand{0, std::string(12, '\0')} : moves[0];
  }
  void Answer(const char* text) {
    game_.ServerSendsText(text);
    game_.Frame();
  }
  CMerCharacter& me() { return game_.companion(); }
  MerScenario game_;
};

TEST_F(PathSteps, TheRunRuleDecidesBetweenAWalkAndARunAndItsLength) {
  struct Case {
    const char* name;
    int32_t hp;
    uint16_t weight;
    uint32_t appearance;  // 230: riding (form 6)
    int32_t ride_cells;
    int32_t run_limit;
    bool blocker;         // a live actor on (12, 10), the run's second cell
    uint16_t id;
    int32_t x, y;
  } const cases[] = {
      {"HP 9 runs two cells", 9, 0, 0, 3, 0, false, 3013, 12, 10},
      {"HP 8 walks", 8, 0, 0, 3, 0, false, 3011, 11, 10},
      {"over its weight it walks", 100, 11, 0, 3, 0, false, 3011, 11, 10},
      {"on foot with the run limit it walks", 100, 0, 0, 3, 0x08, false, 3011, 11, 10},
      {"riding it runs its ride cells", 100, 0, 230, 3, 0, false, 3013, 13, 10},
      {"riding with the run limit one fewer", 100, 0, 230, 3, 0x08, false, 3013, 12, 10},
      {"riding two cells", 100, 0, 230, 2, 0, false, 3013, 12, 10},
      {"riding below two cells walks", 100, 0, 230, 1, 0, false, 3011, 11, 10},
      {"a blocked second cell: around it, walking", 100, 0, 0, 3, 0, true, 3011, 11, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    me().m_nHP = c.hp;
    me().m_wWeight = c.weight;
    me().m_wMaxWeight = 10;
    me().m_dwAppearance = c.appearance;
    me().m_nRideRunCells = c.ride_cells;
    game_.world().m_nRunLimit = c.run_limit;
    const ServerCommand move = FirstMove(c.blocker);
    EXPECT_EQ(c.id, move.id());
    EXPECT_EQ(c.x, move.x());
    EXPECT_EQ(c.y, move.y());
    // Back to the start for the next case.
    me().FrontAction()->Cancel();
    game_.RemoveActor(kBlocker);
    game_.mgr().ClearPath();
    game_.RunFor(1000);
    game_.ClearCommands();
  }
}

TEST_F(PathSteps, AnAcceptedMoveDropsExactlyTheStepsItCovered) {
  struct Case {
    const char* name;
    uint32_t appearance;
    uint8_t ride_act;
    const char* answer;
    int32_t left;
  } const cases[] = {
      {"a run on foot drops 2", 0, 0, "+G/12/10", 8},
      {"a riding run of 3 drops 3", 230, 0, "+G/13/10", 7},
      {"a riding run of 3 with the ride-act flag drops 3", 230, 1, "+G/13/10", 7},
      {"a refused run drops none", 0, 0, "+FL/10/10", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    me().m_dwAppearance = c.appearance;
    me().m_btRideAct = c.ride_act;
    FirstMove();
    Answer(c.answer);
    EXPECT_EQ(c.left, game_.mgr().PathLength());
    me().m_nX = 10;
    me().m_nY = 10;
    game_.mgr().ClearPath();
    game_.RunFor(1000);
    game_.ClearCommands();
  }
}

TEST_F(PathSteps, APathSearchedBeforeTheAnswerStaysWhole) {
  FirstMove();
  // A new path while the run waits for its answer (a retreat or the host's order in the game).
  ASSERT_TRUE(game_.mgr().FindPathTo(25, 10));
  ASSERT_EQ(15, game_.mgr().PathLength());
  Answer("+G/12/10");
  EXPECT_EQ(15, game_.mgr().PathLength()) << "none of the old path's steps comes off the new one";
  // The next answer of a move on the new path takes its steps off again.
  game_.SetAnswer(ServerAnswer::kAccept);
  game_.RunFor(1000);
  EXPECT_EQ(13, game_.mgr().PathLength());
}

TEST_F(PathSteps, WalkingToTheGoalEmptiesThePath) {
  game_.SetAnswer(ServerAnswer::kAccept);
  game_.sys().MoveTo(20, 10);
  game_.RunFor(8000);
  EXPECT_EQ(20, me().m_nX);
  EXPECT_FALSE(game_.mgr().HasPath());
  // Two cells a run, 620 ms apart at least (the answer comes 40 ms after each move).
  const auto moves = game_.Moves();
  ASSERT_EQ(5u, moves.size());
  for (size_t i = 0; i < moves.size(); ++i) {
    EXPECT_EQ(3013, moves[i].id());
    EXPECT_EQ(12 + 2 * static_cast<int32_t>(i), moves[i].x());
    if (i) {
      EXPECT_GE(moves[i].tick - moves[i - 1].tick, 620u);
    }
  }
}

TEST_F(PathSteps, AFirstStepThatBecameBlockedIsSearchedAround) {
  me().m_nHP = 8;  // walking
  game_.sys().MoveTo(20, 10);
  game_.PlaceActor(kBlocker, 11, 10);
  game_.RunFrames(2);
  const auto moves = game_.Moves();
  ASSERT_EQ(1u, moves.size());
  EXPECT_EQ(3011, moves[0].id());
  EXPECT_EQ(11, moves[0].x());
  EXPECT_EQ(9, moves[0].y());
  EXPECT_EQ(1, me().m_btDir) << "north-east";
}

TEST_F(PathSteps, AGoalThatCannotBeReachedLeavesNoPath) {
  game_.PlaceActor(kBlocker, 14, 10);  // the corridor is shut beyond the pocket
  game_.sys().MoveTo(20, 10);
  EXPECT_FALSE(game_.mgr().HasPath());
  game_.RunFrames(3);
  EXPECT_TRUE(game_.Moves().empty());
  int32_t x = 0, y = 0;
  EXPECT_FALSE(game_.mgr().GetPathGoal(&x, &y));
  EXPECT_EQ(-1, x);
  EXPECT_EQ(-1, y);
}

TEST_F(PathSteps, AMoveToTheCompanionsOwnCellKeepsThePath) {
  ASSERT_TRUE(game_.mgr().FindPathTo(20, 10));
  EXPECT_TRUE(game_.mgr().FindPathTo(10, 10));
  EXPECT_EQ(10, game_.mgr().PathLength());
  // The host's order to the goal the path already has searches nothing.
  const uint32_t serial = game_.mgr().PathSerial();
  game_.sys().MoveTo(20, 10);
  EXPECT_EQ(serial, game_.mgr().PathSerial());
}

TEST_F(PathSteps, NoMapGridNoPath) {
  game_.host().map_file_name = "missing";
  game_.ServerSends(mer_testing::TestMessage(static_cast<int32_t>(MerScenario::kCompanionId), 51, 10, 10, 0, "other"));
  game_.Frame();
  EXPECT_FALSE(game_.mgr().FindPathTo(12, 10)) << "the substitute grid blocks every cell";
}

}  // namespace
