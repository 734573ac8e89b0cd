// The map messages through the message hub: map changes by name (letter case aside) with their loads and
// object-list requests, the logon, the dynamic objects, and the shapes of the two server object lists,
// whole and at the edges of the grid.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "mercenary/control/world_messages_test_fixture.h"

namespace world_messages {
namespace {

// Counts the map file lookups the fake host has recorded. The tests use it as the sign that a load
// ran, because LoadMap asks the host for the file name.
int HostLookups(const FakeMerHost& host) {
  int n = 0;
  for (const std::string& call : host.calls) n += call == "GetMapFileName";
  return n;
}

// Messages 51 and 634 share EnterMap, so the cases mix the two: a name equal but for letter case
// ends there, and another name loads the map and may ask for an object list. The name is compared
// whole, which is why "30" asks for nothing although it starts with "3".
TEST_F(WorldMessagesTest, NewMapLoadsOnlyAMapOfAnotherName) {
  struct Case {
    const char* name;
    uint16_t id;
    std::string map_name;
    bool loads;
    std::vector<std::string> requests;
  };
  const Case cases[] = {
      {"51 the current map in other letter case", 51, "M", false, {}},
      {"634 the current map in other letter case", 634, "M", false, {}},
      {"51 another map", 51, "other", true, {}},
      {"51 map 3 asks for the first object list", 51, "3", true, {TestMessage(0, 848)}},
      {"51 map 0 asks for the second object list", 51, "0", true, {TestMessage(0, 866)}},
      {"634 map 88000 asks for the second object list", 634, "88000", true, {TestMessage(0, 866)}},
      {"634 map 30 asks for nothing", 634, "30", true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rebuild();
    world_->m_Companion.m_strMapName = kMapName;
    // The host answers with the same file for whatever map is asked, so each case that loads ends
    // with a grid 5 cells wide while the map keeps the name from the message.
    host_.map_file_name = "other";
    // Message 51 brings the companion's id, here 600; it must not be 0, which would clear the
    // actor fields. Message 634 leaves the id alone, so its 0 has no effect and kCompanion stays.
    Dispatch(TestMessage(c.id == 51 ? 600 : 0, c.id, 7, 8, 0, c.map_name));
    // Either way the pool and the path are cleared and the companion stands on the new cell.
    EXPECT_TRUE(world_->m_Pool.Actors().empty());
    EXPECT_TRUE(world_->m_Pool.GroundItems().empty());
    EXPECT_EQ(7, Companion().m_nX);
    EXPECT_EQ(8, Companion().m_nY);
    EXPECT_EQ(c.id == 51 ? 600u : kCompanion, Companion().m_dwId);
    EXPECT_EQ(c.loads ? 1 : 0, HostLookups(host_));
    // Without a load the old spelling stays: "M" in the message does not replace "m".
    EXPECT_EQ(c.loads ? c.map_name : kMapName, map_->map_name());
    EXPECT_EQ(c.loads ? 5 : kMapSide, map_->width());
    EXPECT_EQ(c.loads ? c.map_name : std::string(kMapName), Companion().m_strMapName);
    EXPECT_EQ(c.requests, Sent());
  }
}

TEST_F(WorldMessagesTest, NewMapWithIdZeroClearsTheCompanionsActorFields) {
  Companion().SetName("me");
  Companion().m_nHP = 30;
  Companion().m_nMode = 2;
  // The body names the current map, so EnterMap returns at once and the changes below come from
  // OnNewMap alone. It clears the actor before it stores the id and the cell; in the other order
  // the new position would be lost.
  Dispatch(TestMessage(0, 51, 3, 4, 0, "m"));
  EXPECT_EQ(0u, Companion().m_dwId);
  EXPECT_EQ("", Companion().m_strName);
  EXPECT_EQ(0, Companion().m_nHP);
  // 255 is the camp a cleared actor has, not 0 like the other numbers.
  EXPECT_EQ(255, Companion().m_btCamp);
  EXPECT_EQ(3, Companion().m_nX);
  EXPECT_EQ(2, Companion().m_nMode) << "the companion's own members stay";
  // A non-zero id keeps the rest.
  Companion().m_nHP = 30;
  Dispatch(TestMessage(9, 51, 3, 4, 0, "m"));
  EXPECT_EQ(9u, Companion().m_dwId);
  EXPECT_EQ(30, Companion().m_nHP);
}

TEST_F(WorldMessagesTest, LogonAcceptedAsksForTheMapsObjectsAndDropsTheTargets) {
  struct Case {
    const char* name;
    const char* map;
    std::vector<std::string> requests;
  };
  const Case cases[] = {
      {"map m", kMapName, {}},
      {"map 3", "3", {TestMessage(0, 848)}},
      {"map 0", "0", {TestMessage(0, 866)}},
      {"map 88000", "88000", {TestMessage(0, 866)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rebuild();
    host_.map_file_name = "other";
    // The logon message carries no map name: the handler picks the request by the name of the map
    // already loaded, so the map has to be loaded before the dispatch.
    map_->LoadMap(c.map);
    // Drops the file lookup that LoadMap has just made; otherwise the exact comparison with
    // "OnLogon" below would fail.
    host_.calls.clear();
    world_->SetPlayerTarget(kMonster);
    world_->SetAssistTarget(kPlayer);
    Dispatch(TestMessage(0, 38409));
    EXPECT_EQ(std::vector<std::string>{"OnLogon"}, host_.calls);
    EXPECT_EQ(1, world_->m_btActive);
    EXPECT_EQ(0u, world_->GetPlayerTargetId());
    EXPECT_EQ(0u, world_->m_dwAssistTarget);
    EXPECT_EQ(c.requests, Sent());
  }
}

TEST_F(WorldMessagesTest, DynamicObjectsStampAndComeOffTheGrid) {
  // The snapshot already holds the object that Rebuild stamps at (5, 5), so the expected grid is
  // this one plus a single cell.
  const std::vector<uint8_t> start = Grid();
  Dispatch(TestMessage(kDynObject, 914, 19, 3));  // the second cell lies past the east edge
  std::vector<uint8_t> expected = start;
  // Cells are stored row by row: x 19, y 3 on a side of 20 is index 3 * 20 + 19 = 79.
  expected[3 * kMapSide + 19] |= 0x01;
  EXPECT_EQ(expected, Grid());
  Dispatch(TestMessage(kDynObject, 915, 19, 3));
  Dispatch(TestMessage(kDynObject, 915, 5, 5));  // the one Rebuild stamped
  Dispatch(TestMessage(99, 914, 1, 1));           // unknown: nothing
  const std::vector<uint8_t> clean(kMapSide * kMapSide, 0);
  EXPECT_EQ(clean, Grid());
}

using Cells = std::set<std::pair<int, int>>;

// The cells of a server object of the first list at (x, y), from its description: the block x - 4 .. x + 3
// by y - 4 .. y + 4 without three corners, and four cells of the column x - 5.
Cells Shape848(int x, int y) {
  // The cells are not clipped here, so an anchor near an edge gives negative or too large
  // coordinates; InsideGrid takes those out.
  Cells cells;
  for (int cx = x - 4; cx <= x + 3; ++cx) {
    for (int cy = y - 4; cy <= y + 4; ++cy) cells.insert({cx, cy});
  }
  // Three corners go after the block is filled; the fourth, (x - 4, y - 4), belongs to the shape.
  cells.erase({x + 3, y - 4});
  cells.erase({x - 4, y + 4});
  cells.erase({x + 3, y + 4});
  for (int cy = y - 2; cy <= y + 1; ++cy) cells.insert({x - 5, cy});
  return cells;
}

// The cells of a server object of the second list at (x, y). The offsets repeat the handler's
// table, so a cell changed in one of the two alone makes the shape test fail. The anchor itself is
// not among them.
Cells Shape866(int x, int y) {
  const int offsets[47][2] = {
      {-5, 0}, {-5, -1}, {-4, -1}, {-3, -1}, {-2, -2}, {-2, -1}, {-2, -3}, {-2, -4}, {-1, -4}, {0, -4},
      {0, -3}, {1, -3},  {1, -2},  {2, -2},  {2, -3},  {3, -3},  {4, -3},  {4, -2},  {4, -1},  {3, 0},
      {4, 0},  {4, 1},   {5, 1},   {5, 2},   {5, 3},   {4, 3},   {3, 3},   {2, 3},   {2, 4},   {2, 5},
      {2, 6},  {1, 6},   {0, 6},   {0, 5},   {-1, 5},  {-2, 5},  {-3, 5},  {-4, 5},  {-4, 4},  {-4, 3},
      {-4, 1}, {-5, 1},  {-4, 2},  {-1, 6},  {-1, 7},  {1, 7},   {0, 7}};
  Cells cells;
  for (const auto& o : offsets) cells.insert({x + o[0], y + o[1]});
  return cells;
}

// The blocked cells of the grid.
Cells Blocked(const std::vector<uint8_t>& grid, int side) {
  Cells cells;
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      // Bit 0x01 is the blocked bit that MarkCell sets and restores; other bits of a cell are
      // ignored.
      if (grid[static_cast<size_t>(y) * side + x] & 0x01) cells.insert({x, y});
    }
  }
  return cells;
}

// Keeps the cells that MarkCell would touch. For a first-list object at (0, 0) the block leaves x
// 0 to 3 and y 0 to 4, 20 cells, less the corner (3, 4): 19.
Cells InsideGrid(const Cells& cells, int side) {
  Cells inside;
  for (const auto& cell : cells) {
    if (cell.first >= 0 && cell.second >= 0 && cell.first < side && cell.second < side) inside.insert(cell);
  }
  return inside;
}

// An anchor off the west edge still counts: at (-3, 5) the block reaches column 0 and blocks y 2
// to 8 there, its corners at y 1 and y 9 being left out.
TEST_F(WorldMessagesTest, ObjectListShapesAtTheEdgesOfTheGrid) {
  // 8 x 9 = 72 cells, less 3 corners, plus 4 of the side column.
  ASSERT_EQ(73u, Shape848(10, 10).size());
  ASSERT_EQ(47u, Shape866(10, 10).size()) << "47 distinct cells";
  struct Case {
    const char* name;
    bool first_list;
    int x, y;
  };
  const Case cases[] = {
      {"848 in the middle", true, 10, 10},   {"848 at the north-west corner", true, 0, 0},
      {"848 at the south-east corner", true, 19, 19}, {"848 at the west edge", true, 2, 10},
      {"848 at the south edge", true, 10, 18}, {"848 anchored off the west edge", true, -3, 5},
      {"866 in the middle", false, 10, 10},  {"866 at the north-west corner", false, 0, 0},
      {"866 at the south-east corner", false, 19, 19}, {"866 at the east edge", false, 18, 7},
      {"866 at the north edge", false, 9, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rebuild();
    Dispatch(TestMessage(kDynObject, 915, 5, 5));  // a clean grid
    const Cells expected = InsideGrid(c.first_list ? Shape848(c.x, c.y) : Shape866(c.x, c.y), kMapSide);
    // The entry that blocks names the map "M" and the one that restores names it "m", so both
    // spellings must match the current map.
    const std::string set_848 = "a/1/" + std::to_string(c.x) + "/" + std::to_string(c.y) + "/M";
    const std::string clear_848 = "a/0/" + std::to_string(c.x) + "/" + std::to_string(c.y) + "/m";
    if (c.first_list) {
      Dispatch(TestMessage(0, 848, 0, 0, 0, set_848));
    } else {
      // The id carries the switch, 1 to block and 0 to restore, and the cell travels in the two
      // arguments. The handler stops after the second field, so the trailing "9" is ignored.
      Dispatch(TestMessage(1, 866, static_cast<uint16_t>(c.x), static_cast<uint16_t>(c.y), 0, "obj/M/9"));
    }
    EXPECT_EQ(expected, Blocked(Grid(), kMapSide));
    if (c.first_list) {
      Dispatch(TestMessage(0, 848, 0, 0, 0, clear_848));
    } else {
      Dispatch(TestMessage(0, 866, static_cast<uint16_t>(c.x), static_cast<uint16_t>(c.y), 0, "obj/m"));
    }
    EXPECT_EQ(Cells(), Blocked(Grid(), kMapSide)) << "put back from the pristine grid";
  }
}

TEST_F(WorldMessagesTest, ObjectListEntriesApplyOnlyToTheCurrentMap) {
  Dispatch(TestMessage(kDynObject, 915, 5, 5));
  struct Case {
    const char* name;
    std::string body;
    Cells blocked;
  };
  // An entry for another map still uses up its five fields, which keeps the next entry aligned.
  // The far negative anchor passes the check against width and height and is dropped cell by cell;
  // the 64-bit sums there keep x - 5 from overflowing.
  const Case cases[] = {
      {"another map's entry", "a/1/10/10/other", {}},
      {"x at the width", "a/1/20/10/m", {}},
      {"y at the height", "a/1/10/20/m", {}},
      {"a value of 0 blocks nothing", "a/0/10/10/m", {}},
      {"a negative value blocks nothing", "a/-1/10/10/m", {}},
      {"an entry cut short", "a/1/10/10", {}},
      {"the second of two entries", "a/1/10/10/x/b/2/4/4/m", InsideGrid(Shape848(4, 4), kMapSide)},
      {"a far negative anchor", "a/1/-2147483648/-2147483648/m", {}},
      {"empty fields read as 0", "a/1///m", InsideGrid(Shape848(0, 0), kMapSide)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dispatch(TestMessage(0, 848, 0, 0, 0, c.body));
    EXPECT_EQ(c.blocked, Blocked(Grid(), kMapSide));
    // The grid is not rebuilt between cases, so three entries with value 0 in one body restore the
    // shapes at the anchors (10, 10), (4, 4) and (0, 0).
    Dispatch(TestMessage(0, 848, 0, 0, 0, "a/0/10/10/m/a/0/4/4/m/a/0/0/0/m"));
  }
  // 866 with another map or no map field changes nothing.
  Dispatch(TestMessage(1, 866, 10, 10, 0, "obj/other"));
  // "m" is the current map, but it stands in the first field; the name is read from the second,
  // which is absent here.
  Dispatch(TestMessage(1, 866, 10, 10, 0, "m"));
  EXPECT_EQ(Cells(), Blocked(Grid(), kMapSide));
}

// If restoring merely cleared the blocked bit, a cell blocked by the map file would become free
// once a server object over it went away.
TEST_F(WorldMessagesTest, RestoringTakesThePristineCellNotAFreeOne) {
  // A map whose cell (10, 10) is blocked in the file.
  std::vector<uint8_t> cells(kMapSide * kMapSide, 0);
  cells[10 * kMapSide + 10] = 0x01;
  // The file must be in place before message 634 is dispatched, since that message loads it.
  dir_.Write("Data/map/rock-3d.nmp", map_files::NmpFile5(kMapSide, kMapSide, cells));
  host_.map_file_name = "rock";
  Dispatch(TestMessage(kCompanion, 634, 1, 1, 0, "rock"));
  ASSERT_EQ("rock", map_->map_name());
  // The anchor (12, 14) with the offset (-2, -4) covers (10, 10), the cell the file blocks.
  // Blocking changes nothing there, and restoring must give back the file's value.
  Dispatch(TestMessage(1, 866, 12, 14, 0, "x/ROCK"));
  Dispatch(TestMessage(0, 866, 12, 14, 0, "x/rock"));
  EXPECT_EQ((Cells{{10, 10}}), Blocked(Grid(), kMapSide));
}

}  // namespace
}  // namespace world_messages
