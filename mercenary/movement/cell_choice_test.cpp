// The movement manager's cell choices: free and safe cells, the ring searches, rock to dig, and the cells to
// cast from (scored around the player, or in the guard square), under the sanitizers at the grids' edges.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "mercenary/map/mer_map.h"
#include "mercenary/movement/mer_sys_mgr.h"
#include "mercenary/testing/mer_scenario.h"
#include "mercenary/world/mer_world.h"

namespace {

using mer_testing::MerScenario;

// Each test starts a fresh 64 x 64 map through the fixture, places a few actors and asks the
// manager for a cell directly, so the answers are exact coordinates. Maps are row-major byte
// vectors: cell (x, y) sits at y * kSide + x, 0 is open and 0x01 is blocked. Result cells are
// preset to values that are not the expected answer, which shows that a failing call really writes
// (-1, -1). The cast tests read the manager's score table after a search has filled it and compare
// it with a separate calculation.
constexpr int32_t kSide = 64;
constexpr uint32_t kMonster = 1001;
constexpr uint32_t kOther = 1002;

using Cells = std::vector<uint8_t>;
using Cell = std::pair<int32_t, int32_t>;

MerScenario::Options Opts(Cells cells = {}) {
  MerScenario::Options o;
  o.width = o.height = kSide;
  o.cells = std::move(cells);
  return o;
}

Cells Free() { return Cells(kSide * kSide, 0); }

// A logged-in companion at (x, y); the player is not in the pool unless a test puts him there.
class CellChoice : public ::testing::Test {
 protected:
  // Can be called repeatedly within one test: the table-driven tests restart the game for each
  // case, so no actor or guard mode leaks into the next. The host's player position becomes (-1,
  // -1), the pair FindStandPath takes as no position, before the login and not after it.
  void Start(int32_t x, int32_t y, Cells cells = {}) {
    game_.reset();  // one scenario at a time
    game_ = std::make_unique<MerScenario>(Opts(std::move(cells)));
    game_->SetPlayer(-1, -1);
    game_->LogIn(x, y);
  }
  CMerSysMgr& mgr() { return game_->mgr(); }
  // Drops the bool result, because a failed search shows as (-1, -1); the preset (0, 0) would show
  // through if nothing were written.
  Cell FreeNear(int32_t x, int32_t y, bool safe) {
    Cell out{0, 0};
    mgr().FindFreeCellNear(x, y, &out.first, &out.second, safe);
    return out;
  }
  std::unique_ptr<MerScenario> game_;
};

TEST_F(CellChoice, AStepNeedsAFreeCellWithoutALiveActorOnExactlyIt) {
  Cells cells = Free();
  cells[5 * kSide + 7] = 0x01;
  Start(5, 5, cells);
  game_->PlaceActor(kMonster, 36, 5);  // shares the cell bucket of (6, 5), 31 cells away
  EXPECT_TRUE(mgr().IsFreeForStep(6, 5)) << "an actor 30 cells off is not on this cell";
  EXPECT_FALSE(mgr().IsFreeForStep(7, 5)) << "blocked";
  EXPECT_FALSE(mgr().IsFreeForStep(-1, 5));
  EXPECT_FALSE(mgr().IsFreeForStep(5, kSide)) << "off the map";
  game_->PlaceActor(kOther, 6, 6);
  EXPECT_FALSE(mgr().IsFreeForStep(6, 6));
  game_->world().FindActor(kOther)->m_btDead = 1;
  EXPECT_TRUE(mgr().IsFreeForStep(6, 6)) << "a dead actor is no obstacle";
  // The companion stands at x = 5, so 18 is 13 cells away and 17 is 12: the pair pins the limit as
  // inclusive. Placing the same id again must also give a live actor, or the last check would find
  // no obstacle.
  game_->PlaceActor(kOther, 18, 5);
  EXPECT_TRUE(mgr().IsFreeForStep(18, 5)) << "more than 12 cells from the companion actors are not looked at";
  game_->PlaceActor(kOther, 17, 5);
  EXPECT_FALSE(mgr().IsFreeForStep(17, 5));
}

TEST_F(CellChoice, ASafeCellHasNoEnemyAround) {
  Start(20, 20);
  // The actor stands at (22, 21), diagonal steps included one cell from (21, 21) and two from (20,
  // 21). The pet and the excluded name have the same looks as the wolf in the first row, so only
  // the name turns the answer to safe.
  struct Case {
    const char* name;
    uint32_t appearance;
    const char* actor_name;
    bool safe;
  } const cases[] = {
      {"a monster", MerScenario::kMonsterLooks, "wolf", false},
      {"a special race", 254, "ghost", false},
      {"an own pet", MerScenario::kMonsterLooks, "wolf(me)", true},
      {"an excluded name", MerScenario::kMonsterLooks, "树", true},
      {"an NPC", 50, "trader", true},
      {"a player", MerScenario::kPlayerLooks, "someone", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game_->PlaceActor(kMonster, 22, 21, c.appearance, c.actor_name);
    EXPECT_EQ(c.safe, mgr().IsSafeCell(21, 21, 1));
    EXPECT_TRUE(mgr().IsSafeCell(21, 21, 0)) << "radius 0: free is enough";
    EXPECT_TRUE(mgr().IsSafeCell(20, 21, 1)) << "two cells off";
    game_->RemoveActor(kMonster);
  }
  // At x = 52 the monster is 31 columns from the asked cell; a lookup that trusted the bucket
  // without comparing coordinates would call the cell unsafe.
  game_->PlaceActor(kMonster, 52, 21);  // the cell bucket of (22, 21)
  EXPECT_TRUE(mgr().IsSafeCell(21, 21, 1));
}

TEST_F(CellChoice, TheRingSearchesStartOnTheirSideAndGoClockwise) {
  Cells cells = Free();
  cells[20 * kSide + 19] = 0x01;  // west of (20, 20)
  Start(10, 20, cells);
  // Facing the companion (west): (19, 20) is blocked, so up the west edge to (19, 19).
  EXPECT_EQ(Cell(19, 19), FreeNear(20, 20, false));
  // (19, 19) beside a monster is not safe: on along the north edge.
  game_->PlaceActor(kMonster, 19, 18);
  EXPECT_EQ(Cell(19, 19), FreeNear(20, 20, false));
  // The monster at (19, 18) is within one column and one row of both (19, 19) and (20, 19). (21,
  // 19) is two columns off and so the first safe cell on the way.
  EXPECT_EQ(Cell(21, 19), FreeNear(20, 20, true)) << "(20, 19) has the monster beside it too";
  // Away from the player (east of the companion), from ring 3 inwards.
  game_->SetPlayer(14, 20);
  // The companion is at (10, 20) with the player to its east, so the search begins due west: 10 -
  // 3 = 7 on the same row.
  Cell far{0, 0};
  ASSERT_TRUE(mgr().FindFarFreeCell(&far.first, &far.second, 3));
  EXPECT_EQ(Cell(7, 20), far);
  // Radius 0 leaves no ring to try. The output still holds (7, 20) from the call before, so the
  // next check proves it is overwritten.
  EXPECT_FALSE(mgr().FindFarFreeCell(&far.first, &far.second, 0));
  EXPECT_EQ(Cell(-1, -1), far);
}

TEST_F(CellChoice, NoFreeCellNearGivesMinusOne) {
  // The one open cell is the centre of the search, which is also the companion's own cell; it is
  // not offered as an answer.
  Cells cells(kSide * kSide, 0x01);
  cells[20 * kSide + 20] = 0;
  Start(20, 20, cells);
  EXPECT_EQ(Cell(-1, -1), FreeNear(20, 20, false));
}

TEST_F(CellChoice, RockIsLookedForFromTheHostsDirectionTakenModuloEight) {
  Cells cells = Free();
  cells[19 * kSide + 20] = 0x01;  // north of (20, 20)
  cells[19 * kSide + 19] = 0x01;  // north-west
  Start(30, 30, cells);
  // Direction 0 is north and 7 north-west. -1 and 15 both come down to 7, and -8 to 0; a plain C++
  // remainder would leave -1 negative. Starting at 1, the search counts upwards through 2 to 6 and
  // meets the north-west rock at 7 before it could wrap to the north one, which fixes the turning
  // direction.
  struct Case {
    char direction;
    Cell rock;
  } const cases[] = {{0, {20, 19}}, {7, {19, 19}}, {-1, {19, 19}}, {15, {19, 19}}, {-8, {20, 19}}, {1, {19, 19}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.direction));
    game_->host().mine_direction = c.direction;
    Cell rock{0, 0};
    ASSERT_TRUE(mgr().FindMineCell(20, 20, &rock.first, &rock.second));
    EXPECT_EQ(c.rock, rock);
  }
  Cell rock{0, 0};
  // (19, 19) next to it is rock as well, so the refusal comes from the standing cell and not from
  // a lack of rock.
  EXPECT_FALSE(mgr().FindMineCell(20, 19, &rock.first, &rock.second)) << "the rock itself is no place to stand";
  EXPECT_EQ(Cell(-1, -1), rock);
  EXPECT_FALSE(mgr().FindMineCell(25, 25, &rock.first, &rock.second)) << "no rock around";
}

TEST_F(CellChoice, AMineSpotIsTheCompanionsCellItsGoalOrOneAroundThePlayer) {
  Cells cells = Free();
  cells[19 * kSide + 20] = 0x01;
  Start(30, 30, cells);
  game_->SetPlayer(22, 22);
  Cell spot{0, 0};
  ASSERT_TRUE(mgr().FindMineSpot(&spot.first, &spot.second));
  // Around the player from the side facing the companion (south-east), clockwise: ring 1 has no cell
  // beside the rock; ring 2 reaches (20, 20) on its way up the west edge.
  EXPECT_EQ(Cell(20, 20), spot);
  // Now the companion itself touches the rock at (20, 19), one column and one row off, and its own
  // cell is expected in place of the (20, 20) found before.
  game_->companion().m_nX = 21;
  game_->companion().m_nY = 20;
  ASSERT_TRUE(mgr().FindMineSpot(&spot.first, &spot.second));
  EXPECT_EQ(Cell(21, 20), spot);
}

// The cast scores of the Part's first two steps, computed apart: distance from the 25 x 25 window's
// border, then each live non-player's rings.
int32_t ExpectedScore(int32_t i, int32_t k, const std::vector<Cell>& rings) {
  // Folds an index into its distance from the nearer border: 12 stays 12, 16 becomes 8 and 24
  // becomes 0. The centre therefore scores 144 + 144 = 288 and each corner 0.
  const int32_t a = i <= 12 ? i : 24 - i;
  const int32_t b = k <= 12 ? k : 24 - k;
  int32_t score = a * a + b * b;
  for (const Cell& r : rings) {
    const int32_t I = r.first, K = r.second;
    // The squares are nested and their penalties add up, also across actors. They reach one cell
    // further towards lower indices: the actor's own cell loses 20 + 30 + 100 + 1000 = 1150, (I -
    // 1, K - 1) loses 150, but (I + 1, K + 1) only 50.
    if (i >= I - 3 && i <= I + 2 && k >= K - 3 && k <= K + 2) score -= 20;
    if (i >= I - 2 && i <= I + 1 && k >= K - 2 && k <= K + 1) score -= 30;
    if (i >= I - 1 && i <= I && k >= K - 1 && k <= K) score -= 100;
    if (i == I && k == K) score -= 1000;
  }
  return score;
}

TEST_F(CellChoice, CastScoresRingEveryMonsterAroundThePlayer) {
  Start(30, 30);
  game_->SetPlayer(30, 30);
  // Takes the player out of the pool while the host still reports his position, so the window
  // stays centred on him but his actor costs no cell any points.
  game_->RemoveActor(MerScenario::kPlayerId);
  game_->PlaceActor(kMonster, 34, 28);
  game_->PlaceActor(kOther, 20, 41);  // near a corner of the window: its rings are clipped
  Cell out{0, 0};
  // Must come before the CastScore checks, which read the table this search leaves behind.
  ASSERT_TRUE(mgr().FindCastCell(static_cast<int32_t>(kMonster), &out.first, &out.second));
  // Window indices put the player's cell at 12, so the actors land on (16, 10) and (2, 23). The
  // second one's widest square would run from column -1 and to row 25, past the 0 to 24 of the
  // table.
  const std::vector<Cell> rings = {{34 - 30 + 12, 28 - 30 + 12}, {20 - 30 + 12, 41 - 30 + 12}};
  for (int32_t i = 0; i < 25; ++i) {
    for (int32_t k = 0; k < 25; ++k) {
      ASSERT_EQ(ExpectedScore(i, k, rings), mgr().CastScore(i, k)) << i << "," << k;
    }
  }
  // The nearer monster's widest square starts at column 16 - 3 = 13, so column 12 keeps its full
  // score.
  EXPECT_EQ(Cell(30, 30), out) << "the companion's own cell scores 288 of 288";
}

TEST_F(CellChoice, CastCellChoicesAtTheirEdges) {
  // The far companions have window indices outside 0 to 24: 52 - 30 + 12 = 34 and 5 - 30 + 12 =
  // -13. In the corner cases the four open cells tie at 0, the last one scanned wins, and a share
  // of the best score would mean dividing by 0.
  struct Case {
    const char* name;
    bool all_blocked;
    bool only_corners;
    Cell companion;
    Cell player;
    bool found;
    Cell answer;
  } const cases[] = {
      {"on the player's cell it stays", false, false, {30, 30}, {30, 30}, true, {30, 30}},
      {"beside the player it stays", false, false, {31, 30}, {30, 30}, true, {31, 30}},
      {"far from the player no entry outside the grid is read", false, false, {52, 30}, {30, 30}, true, {30, 30}},
      {"far the other way", false, false, {5, 5}, {30, 30}, true, {30, 30}},
      {"every cell blocked: nothing chosen", true, false, {30, 30}, {30, 30}, false, {-1, -1}},
      {"only the corners score 0: the last corner, nothing divided", false, true, {30, 30}, {30, 30}, true, {42, 42}},
      {"on a corner scoring 0 of a best of 0", false, true, {18, 18}, {30, 30}, true, {42, 42}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Cells cells = Free();
    if (c.all_blocked) cells.assign(cells.size(), 0x01);
    if (c.only_corners) {
      cells.assign(cells.size(), 0x01);
      for (int32_t x : {c.player.first - 12, c.player.first + 12}) {
        for (int32_t y : {c.player.second - 12, c.player.second + 12}) cells[y * kSide + x] = 0;
      }
    }
    Start(c.companion.first, c.companion.second, cells);
    game_->SetPlayer(c.player.first, c.player.second);
    game_->RemoveActor(MerScenario::kPlayerId);
    // Window index (12, 22): the widest square covers columns 9 to 14, so the corners at columns 0
    // and 24 keep exactly 0.
    game_->PlaceActor(kMonster, 30, 40);  // its rings reach no corner of the window
    Cell out{7, 7};
    EXPECT_EQ(c.found, mgr().FindCastCell(static_cast<int32_t>(kMonster), &out.first, &out.second));
    EXPECT_EQ(c.answer, out);
  }
}

TEST_F(CellChoice, NoCastCellForAMissingDeadOrPlayerTarget) {
  Start(30, 30);
  game_->SetPlayer(31, 31);
  game_->PlaceActor(kMonster, 35, 35)->m_btDead = 1;
  Cell out{7, 7};
  EXPECT_FALSE(mgr().FindCastCell(static_cast<int32_t>(kMonster), &out.first, &out.second));
  EXPECT_EQ(Cell(-1, -1), out);
  EXPECT_FALSE(mgr().FindCastCell(12345, &out.first, &out.second));
  EXPECT_FALSE(mgr().FindCastCell(static_cast<int32_t>(MerScenario::kPlayerId), &out.first, &out.second));
  // A player in the pool counts against his own cell: the companion on it moves off.
  game_->PlaceActor(kOther, 40, 40);
  // The companion is moved by writing its fields, onto the cell where SetPlayer put the player.
  // The check only asks that it leaves, not where it goes.
  game_->companion().m_nX = game_->companion().m_nY = 31;
  ASSERT_TRUE(mgr().FindCastCell(static_cast<int32_t>(kOther), &out.first, &out.second));
  EXPECT_NE(Cell(31, 31), out);
}

TEST_F(CellChoice, TheGuardCastCellStaysInTheGuardSquareAndOnTheMap) {
  // Around (1, 1) the square runs from -2 to 4 on both axes. Three cells north would be y = -2,
  // off the map, so the answer there is three cells south, y = 4.
  struct Case {
    const char* name;
    Cell centre;
    bool enemy_on_centre;
    bool walled;  // every cell of the 7 x 7 square blocked
    Cell answer;
  } const cases[] = {
      {"no enemy: the centre", {20, 20}, false, false, {20, 20}},
      {"an enemy on the centre: 3 cells off it", {20, 20}, true, false, {20, 17}},
      {"at the map's corner the cells off the map are blocked", {1, 1}, true, false, {1, 4}},
      {"nothing free: the centre", {20, 20}, false, true, {20, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Cells cells = Free();
    if (c.walled) {
      for (int32_t y = c.centre.second - 3; y <= c.centre.second + 3; ++y)
        for (int32_t x = c.centre.first - 3; x <= c.centre.first + 3; ++x) cells[y * kSide + x] = 0x01;
    }
    Start(30, 30, cells);
    // Needs the fresh game of this round: a second call while guarding would switch guard mode off
    // again.
    mgr().SetGuardMode(true, c.centre.first, c.centre.second);
    if (c.enemy_on_centre) {
      game_->PlaceActor(kOther, c.centre.first, c.centre.second, MerScenario::kPlayerLooks, "foe")->m_btCamp = 0x45;
    }
    game_->PlaceActor(kMonster, 40, 40);
    Cell out{7, 7};
    // Unlike the search around the player, this one succeeds even with all cells walled, by
    // falling back to the centre.
    EXPECT_TRUE(mgr().FindCastCell(static_cast<int32_t>(kMonster), &out.first, &out.second));
    EXPECT_EQ(c.answer, out);
    // This tests the leash of 17 cells, which is wider than the 7 x 7 square; the tighter limit is
    // held by the exact answer above.
    EXPECT_TRUE(mgr().InGuardSquare(out.first, out.second));
  }
}

TEST_F(CellChoice, AStandPathLeadsAwayFromAMonster) {
  Start(20, 20);
  game_->SetPlayer(25, 20);
  game_->PlaceActor(kMonster, 21, 20);
  ASSERT_TRUE(mgr().FindStandPath());
  EXPECT_TRUE(mgr().HasStandPath());
  int32_t gx = 0, gy = 0;
  ASSERT_TRUE(mgr().GetPathGoal(&gx, &gy));
  // The distance is the larger of the column and row gaps, so the goal is at least three cells
  // from the monster at (21, 20).
  EXPECT_GT(std::max(std::abs(gx - 21), std::abs(gy - 20)), 2);
  // While it is walked, following does nothing else.
  const uint32_t serial = mgr().PathSerial();
  // The player is now far from the path's goal, so ordinary following would search again, and each
  // path it set would raise the serial.
  game_->SetPlayer(40, 20);
  mgr().Follow();
  EXPECT_EQ(serial, mgr().PathSerial());
  mgr().ClearPath();
  EXPECT_FALSE(mgr().HasStandPath());
}

}  // namespace
