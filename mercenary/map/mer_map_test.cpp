// CMerMap against map files in a temporary game folder: the two-map cache, the file names, the header and
// version outcomes, the substitute grid, the grid queries, the stamps and the allocation-failure log lines.
#include "mercenary/map/mer_map.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "mercenary/diag/exception_log.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/map/testing/map_file_builder.h"
#include "mercenary/path/path_search.h"
#include "mercenary/testing/fake_mer_host.h"
#include "testing/temp_dir.h"

namespace {

using namespace map_files;
using testing_support::ScopedCurrentDir;
using testing_support::TempDir;

// A 4 x 3 map whose every cell differs from its neighbours'; `seed` makes maps tell apart.
std::vector<uint8_t> SmallCells(uint8_t seed) {
  // The twelve cells run row by row. Seed 0 gives 01 00 00 80, then 01 00 80 00, then 01 80 00 00.
  // The seed counts modulo 4, so 0 to 3 are the distinct maps and seed 4 would repeat seed 0.
  std::vector<uint8_t> cells;
  for (int i = 0; i < 12; ++i) cells.push_back(static_cast<uint8_t>(((i + seed) % 4 == 0) ? 0x01 : (i % 3 == 0) ? 0x80 : 0x00));
  return cells;
}

// The game folder: the process runs in "client", so "../Data" is the folder's "Data".
class MerMapTest : public ::testing::Test {
 protected:
  // LoadMap reaches the host through the process-wide Mer() object, so the fake has to be
  // installed before a test loads a map.
  MerMapTest() : cwd_(dir_.MakeDir("client")) {
    Mer().host = &host_;
    ResetExceptionLogForTest();
  }
  ~MerMapTest() override {
    Mer().host = nullptr;
    // The allocator hook is process-wide too. It is cleared here, so a test that stops at a failed
    // ASSERT does not hand a throwing allocator to the next one.
    SetMerMapGridAllocatorForTest(nullptr);
    ResetExceptionLogForTest();
  }

  void WriteMap3d(const std::string& file, const std::string& bytes) { dir_.Write("Data/map/" + file + "-3d.nmp", bytes); }
  void WritePlainMap(const std::string& file, const std::string& bytes) { dir_.Write("Data/Map/" + file + ".nmp", bytes); }
  void RemoveMap3d(const std::string& file) { std::filesystem::remove(dir_.path() / "Data" / "map" / (file + "-3d.nmp")); }

  // LoadMap asks the host for the file name during the call, so the name is set first. The cache
  // is keyed by that file name and not by the map name.
  bool Load(CMerMap* map, const char* map_name, const char* file_name) {
    host_.map_file_name = file_name;
    return map->LoadMap(map_name);
  }
  // Goes through CopyGrid, which has side effects: it overwrites the scratch grid and drops the
  // collected notes, so a following RestoreScratch starts from a full copy. An empty vector means
  // there is no current grid.
  static std::vector<uint8_t> Grid(CMerMap* map) {
    const uint8_t* grid = map->CopyGrid();
    if (!grid) return {};
    return std::vector<uint8_t>(grid, grid + static_cast<size_t>(map->width()) * map->height());
  }
  // LoadMap asks for the file name once per call that has a usable map name, cache hits included,
  // so this counts such calls and not file reads.
  int HostLookups() const {
    int n = 0;
    for (const std::string& call : host_.calls) n += call == "GetMapFileName";
    return n;
  }

  // The order of these members matters: the folder must exist before the process moves into it,
  // and as members die in reverse, the process leaves it before the folder object goes.
  TempDir dir_;
  ScopedCurrentDir cwd_;
  FakeMerHost host_;
};

TEST_F(MerMapTest, ReadsTheThreeDFileFirstThenThePlainName) {
  WriteMap3d("both", NmpFile5(4, 3, SmallCells(0)));
  WritePlainMap("both", NmpFile5(4, 3, SmallCells(1)));
  // No "-3d" file exists under this name, so the first open fails and OpenMapFile falls back to
  // the plain pattern.
  WritePlainMap("plain", NmpFile5(4, 3, SmallCells(2)));
  CMerMap map;
  EXPECT_TRUE(Load(&map, "M1", "both"));
  EXPECT_EQ(SmallCells(0), Grid(&map));
  EXPECT_TRUE(Load(&map, "M2", "plain"));
  EXPECT_EQ(SmallCells(2), Grid(&map));
  EXPECT_EQ("M2", map.map_name());
  EXPECT_EQ("plain", map.file_name());
}

TEST_F(MerMapTest, ReturnToThePreviousMapReadsNoFileAndAThirdMapFreesTheOldest) {
  WriteMap3d("a", NmpFile5(4, 3, SmallCells(0)));
  WriteMap3d("b", NmpFile5(4, 3, SmallCells(1)));
  WriteMap3d("c", NmpFile5(4, 3, SmallCells(2)));
  CMerMap map;
  ASSERT_TRUE(Load(&map, "A", "a"));
  // Cell (1, 1) is index 5, which goes from 0x00 to 0x01. Loading B copies the pristine grid back
  // over A before A is put away, which is why the stamp is gone on return.
  map.SetCellFlag(1, 1, 1);
  map.SetCellFlag(2, 1, 128);
  ASSERT_TRUE(Load(&map, "B", "b"));
  EXPECT_EQ(SmallCells(1), Grid(&map));

  RemoveMap3d("a");  // the return to A must not need its file
  EXPECT_TRUE(Load(&map, "A", "a"));
  EXPECT_EQ(SmallCells(0), Grid(&map)) << "A comes back without its stamps";
  EXPECT_EQ("A", map.map_name());

  // Only one map is kept besides the current one: retiring A into the previous slot overwrites B
  // there. The new bytes written for B then prove that its file is opened again.
  ASSERT_TRUE(Load(&map, "C", "c"));  // previous is now A; B is gone
  WriteMap3d("b", NmpFile5(4, 3, SmallCells(3)));
  EXPECT_TRUE(Load(&map, "B", "b"));
  EXPECT_EQ(SmallCells(3), Grid(&map)) << "B was read again";
  EXPECT_TRUE(Load(&map, "C", "c"));
  EXPECT_EQ(SmallCells(2), Grid(&map));
  // Six loads were made with a usable name, in the order A, B, A, C, B, C, and the two returns
  // served from the cache asked the host as well.
  EXPECT_EQ(6, HostLookups());
}

TEST_F(MerMapTest, TheSameFileNameOnlyUndoesTheStamps) {
  WriteMap3d("a", NmpFile5(4, 3, SmallCells(0)));
  CMerMap map;
  ASSERT_TRUE(Load(&map, "A", "a"));
  map.SetCellFlag(0, 0, 1);
  map.SetCellFlag(3, 2, 128);
  RemoveMap3d("a");
  // The pristine copy goes over the grid before the file names are compared, so the stamps vanish
  // even though LoadMap then returns at once, before it stores the new map name.
  EXPECT_TRUE(Load(&map, "A-again", "a"));
  EXPECT_EQ(SmallCells(0), Grid(&map));
  EXPECT_EQ("A", map.map_name()) << "nothing else changes";
}

TEST_F(MerMapTest, ANullOrEmptyMapNameChangesNothing) {
  WriteMap3d("a", NmpFile5(4, 3, SmallCells(0)));
  CMerMap map;
  ASSERT_TRUE(Load(&map, "A", "a"));
  map.SetCellFlag(1, 0, 1);
  const std::vector<uint8_t> stamped = Grid(&map);
  // The name check comes before the undoing of stamps and before the host is asked. So the stamp
  // survives and the lookup count stays at the one from the first load.
  EXPECT_FALSE(Load(&map, nullptr, "a"));
  EXPECT_FALSE(Load(&map, "", "a"));
  EXPECT_EQ(stamped, Grid(&map));
  EXPECT_EQ(1, HostLookups());
}

TEST_F(MerMapTest, WithoutAFileA700By700BlockedGridWithAFrameStandsIn) {
  CMerMap map;
  // False reports the missing file although a usable grid now stands, so a caller cannot take
  // false to mean that there is no grid.
  EXPECT_FALSE(Load(&map, "Lost", "missing"));
  ASSERT_EQ(700, map.width());
  ASSERT_EQ(700, map.height());
  EXPECT_EQ("Lost", map.map_name());
  EXPECT_EQ("missing", map.file_name());
  const std::vector<uint8_t> grid = Grid(&map);
  size_t framed = 0, plain = 0;
  for (int32_t y = 0; y < 700; ++y) {
    for (int32_t x = 0; x < 700; ++x) {
      const bool frame = x < 3 || y < 3 || x >= 697 || y >= 697;
      const uint8_t cell = grid[static_cast<size_t>(y) * 700 + x];
      // A cell with any unexpected value adds to neither counter, so the two totals together check
      // all 490,000 cells.
      if (cell == (frame ? 0x05 : 0x01)) (frame ? framed : plain)++;
    }
  }
  // A frame 3 cells wide leaves 700 - 6 = 694 cells per side inside it: 490,000 - 481,636 = 8,364
  // frame cells.
  EXPECT_EQ(700u * 700u - 694u * 694u, framed);
  EXPECT_EQ(694u * 694u, plain);
  // The mask lifts bit 0x80 only; these cells are blocked by 0x01, and in the frame by 0x04 as
  // well.
  map.set_pass_mask(0x80);
  EXPECT_TRUE(map.IsBlocked(350, 350));
  EXPECT_TRUE(map.IsBlocked(0, 0));
  // The frame is not in the pristine copy: a stamp removed there puts back the plain blocked byte.
  map.SetCellFlag(1, 1, 128);
  // Cell (1, 1) goes 0x05, 0x85 with flag 128, then 0x04 when both obstacle bits are cleared.
  // Restoring flag 1 takes only bit 0x01 from the pristine grid and leaves the frame bit alone,
  // which gives 0x05 at index 1 x 700 + 1.
  map.SetCellFlag(1, 1, 0x80000000);
  map.RestoreCellFlag(1, 1, 1);
  EXPECT_EQ(0x05, Grid(&map)[701]);
}

TEST_F(MerMapTest, FileNamesThatAreNotBareNamesOpenNothing) {
  // Real 4 x 3 maps are planted in and around the map folder, so a name wrongly followed as a path
  // could open one and show a width of 4 instead of 700.
  WriteMap3d("a", NmpFile5(4, 3, SmallCells(0)));
  dir_.Write("Data/map/sub/a-3d.nmp", NmpFile5(4, 3, SmallCells(1)));
  dir_.Write("Data/a-3d.nmp", NmpFile5(4, 3, SmallCells(2)));
  // With 240 characters both patterns overflow the limit of 255: 12 + 240 + 7 = 259 for the "-3d"
  // path and 12 + 240 + 4 = 256 for the plain one. One character less would let the plain path
  // fit.
  const std::string overlong(240, 'a');
  struct NameCase {
    const char* label;
    const char* file;
  };
  const NameCase cases[] = {
      {"parent folder with slashes", "../map/a"},  // would reach Data/map/a-3d.nmp
      {"two dots alone", ".."},
      {"parent folder with backslashes", "..\\map\\a"},
      {"sub folder", "sub/a"},
      {"sub folder with a backslash", "sub\\a"},
      {"two dots inside", "a..b"},
      {"drive", "c:a"},
      {"null", nullptr},
      {"empty", ""},
      {"too long for 255 characters", overlong.c_str()},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.label);
    // A new object per case keeps the cache of an earlier case out of the result.
    CMerMap map;
    EXPECT_FALSE(Load(&map, "X", c.file));
    EXPECT_EQ(700, map.width()) << "the substitute grid";
    EXPECT_EQ("X", map.map_name());
  }
}

TEST_F(MerMapTest, AGbkNameWhoseTrailByteIsABackslashIsABareName) {
  // IsBareFileName sees 0x81 followed by a byte in 0x40..0xFE and steps over both, so the 0x5C is
  // not tested as a separator.
  const char gbk_name[] = "\x81\x5c\xb5\xd8";  // two GBK characters, the first ending in 0x5C
  // fopen creates no folders, so the map folder has to be there before the file is written.
  dir_.MakeDir("Data/map");
  const std::string path = std::string("../Data/map/") + gbk_name + "-3d.nmp";
  std::FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(nullptr, out);
  const std::string bytes = NmpFile5(4, 3, SmallCells(3));
  ASSERT_EQ(bytes.size(), std::fwrite(bytes.data(), 1, bytes.size(), out));
  // Closing flushes the buffered bytes; LoadMap opens the file by itself and must find it
  // complete.
  std::fclose(out);
  CMerMap map;
  EXPECT_TRUE(Load(&map, "G", gbk_name));
  EXPECT_EQ(SmallCells(3), Grid(&map));
}

TEST_F(MerMapTest, HeaderSizesOutside3To1200LeaveNoGrid) {
  WriteMap3d("a", NmpFile5(4, 3, SmallCells(0)));
  struct SizeCase {
    const char* label;
    int32_t width, height;
  };
  // Each case is one step past a limit in one direction, while the other side stays valid.
  const SizeCase cases[] = {{"width 2", 2, 10}, {"width 1201", 1201, 10}, {"height 2", 10, 2}, {"height 1201", 10, 1201}};
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.label);
    WriteMap3d("bad", NmpHeaderBytes(5, c.width, c.height) + std::string(20000, '\0'));
    CMerMap map;
    ASSERT_TRUE(Load(&map, "A", "a"));
    // A has already been retired when the header is refused, so the object is left with the new
    // names, size 0 and no grid.
    EXPECT_FALSE(Load(&map, "Bad", "bad"));
    EXPECT_EQ(0, map.width());
    EXPECT_EQ(0, map.height());
    EXPECT_TRUE(map.IsBlocked(0, 0));
    EXPECT_EQ(nullptr, map.CopyGrid());
    map.SetCellFlag(0, 0, 1);  // nothing to stamp, nothing breaks
    EXPECT_EQ("Bad", map.map_name());
    // A sits in the previous slot, so this is a swap. A failed load does not push it out, because
    // RetireCurrent keeps the previous map whenever there is no current grid to put away.
    EXPECT_TRUE(Load(&map, "A", "a")) << "A is still the previous map";
    EXPECT_EQ(SmallCells(0), Grid(&map));
  }
}

TEST_F(MerMapTest, AHeaderCutShortLeavesNoGrid) {
  // The header takes 20 bytes, so 19 is one short and reading it fails before any grid is
  // allocated.
  WriteMap3d("short", NmpHeaderBytes(5, 4, 3).substr(0, 19));
  CMerMap map;
  EXPECT_FALSE(Load(&map, "S", "short"));
  EXPECT_EQ(nullptr, map.CopyGrid());
}

TEST_F(MerMapTest, EveryVersionLoadsAndUnknownVersionsLeaveEveryCellBlocked) {
  struct VersionCase {
    const char* label;
    int32_t version;
    std::vector<uint8_t> flags;
    std::vector<uint8_t> want;
  };
  // In the rows below, version 1 blocks on bit 0x02, versions 2 and 3 on bit 0x01, and versions 5
  // and 6 keep flag & 0x81, so 0xBE becomes 0x80 and 0xC1 becomes 0x81. The unknown versions carry
  // zero flags, which would read as free if they were decoded; the wanted 0x01 is the fill made
  // before reading.
  const VersionCase cases[] = {
      {"v1: 0x01 free, 0x02 blocked", 1, {0x01, 0x02, 0x00, 0x03, 0x01, 0x02, 0x80, 0x00, 0x02}, {0, 1, 0, 1, 0, 1, 0, 0, 1}},
      {"v2", 2, {0x01, 0x0E, 0x0F, 0x80, 0x00, 0x01, 0x03, 0x05, 0x09}, {1, 0, 1, 0, 0, 1, 1, 1, 1}},
      {"v3", 3, {0x11, 0x10, 0x1F, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01}, {1, 0, 1, 0, 1, 0, 1, 0, 1}},
      {"v5", 5, {0x80, 0x81, 0x3F, 0xBE, 0x00, 0x01, 0x02, 0x40, 0xC1}, {0x80, 0x81, 0x01, 0x80, 0, 1, 0, 0, 0x81}},
      {"v6", 6, {0x80, 0x81, 0x3F, 0xBE, 0x00, 0x01, 0x02, 0x40, 0xC1}, {0x80, 0x81, 0x01, 0x80, 0, 1, 0, 0, 0x81}},
      {"v4 is unknown", 4, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"v7 is unknown", 7, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
  };
  for (const VersionCase& c : cases) {
    SCOPED_TRACE(c.label);
    // The data offset of 24 is the 20-byte header plus the four padding bytes, so a reader that
    // ignored the offset and went on after the header would get shifted cells.
    std::string bytes = NmpHeaderBytes(c.version, 3, 3, 24) + "pad!";
    for (size_t i = 0; i < c.flags.size(); ++i) {
      // Versions 4 and 7 have no record layout of their own here, so they borrow the one of
      // version 5.
      bytes += NmpRecord(c.version == 4 || c.version == 7 ? 5 : c.version, c.flags[i], static_cast<uint16_t>(i));
    }
    WriteMap3d("v", bytes);
    CMerMap map;
    // An unknown version is still a successful load: LoadMap's result depends on the header and
    // the allocations, not on how many cells were decoded.
    EXPECT_TRUE(Load(&map, "V", "v"));
    EXPECT_EQ(3, map.width());
    EXPECT_EQ(c.want, Grid(&map));
  }
}

TEST_F(MerMapTest, ASecondKindCellIsPassableOnlyUnderThePassMask) {
  WriteMap3d("a", NmpFile5(3, 3, {0x80, 0x00, 0x81, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00}));
  CMerMap map;
  ASSERT_TRUE(Load(&map, "A", "a"));
  EXPECT_TRUE(map.IsBlocked(0, 0));
  EXPECT_FALSE(map.IsBlocked(1, 0));
  // IsBlocked drops the masked bits before it tests: 0x80 leaves 0 and is passable, while 0x81
  // leaves 0x01 and stays blocked.
  map.set_pass_mask(0x80);
  EXPECT_FALSE(map.IsBlocked(0, 0));
  EXPECT_TRUE(map.IsBlocked(2, 0)) << "0x81 keeps its ground bit";
  EXPECT_TRUE(map.IsBlocked(0, 1));
}

TEST_F(MerMapTest, QueriesOutsideTheGridAnswerBlocked) {
  WriteMap3d("a", NmpFile5(4, 3, std::vector<uint8_t>(12, 0)));
  CMerMap map;
  ASSERT_TRUE(Load(&map, "A", "a"));
  EXPECT_FALSE(map.IsBlocked(0, 0));
  EXPECT_FALSE(map.IsBlocked(3, 2));
  // The cell (4, 0) would land on index 4, the free cell (0, 1), if only the index were checked,
  // so both coordinates need their own bound. The extreme values must be refused before an index
  // is computed from them.
  for (auto xy : {std::pair<int, int>{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {INT32_MIN, 0}, {INT32_MAX, INT32_MAX}}) {
    SCOPED_TRACE(testing::Message() << xy.first << "," << xy.second);
    EXPECT_TRUE(map.IsBlocked(xy.first, xy.second));
  }
}

TEST_F(MerMapTest, AFileCutInsideARecordKeepsTheCellsBeforeTheCut) {
  std::string bytes = NmpHeaderBytes(5, 3, 3);
  // The third record ends after 5 of its 9 bytes. Its flag 0x0A would decode to a free cell, so
  // the wanted 0x01 shows that a partial record is not used and the cell keeps its blocked fill.
  bytes += NmpRecord(5, 0x00) + NmpRecord(5, 0x80) + NmpRecord(5, 0x0A).substr(0, 5);  // the third needs 9
  WriteMap3d("cut", bytes);
  CMerMap map;
  EXPECT_TRUE(Load(&map, "Cut", "cut"));
  EXPECT_EQ((std::vector<uint8_t>{0x00, 0x80, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01}), Grid(&map));
}

TEST_F(MerMapTest, ADataOffsetOutsideTheFileLeavesEveryCellBlocked) {
  // One offset lies far past the end and the other before the start. Both end in a successful
  // load, since the grid is filled with 0x01 before the seek.
  for (int32_t offset : {1 << 20, -20}) {
    SCOPED_TRACE(offset);
    WriteMap3d("far", NmpHeaderBytes(5, 3, 3, offset) + std::string(9, '\0'));
    CMerMap map;
    EXPECT_TRUE(Load(&map, "Far", "far"));
    EXPECT_EQ(std::vector<uint8_t>(9, 0x01), Grid(&map));
  }
}

TEST_F(MerMapTest, CopyGridClearsEverythingAfterTheGrid) {
  CMerMap map;
  EXPECT_FALSE(Load(&map, "Big", "none"));  // 700 x 700 of 0x01
  uint8_t* scratch = map.CopyGrid();
  ASSERT_NE(nullptr, scratch);
  // Dirties all 1,440,000 bytes, far beyond the 12 cells of the next map. CopyGrid must then zero
  // the remaining 1,439,988, or a search on the small map could meet leftovers.
  std::memset(scratch, 5, kScratchBytes);  // a search's marks everywhere
  WriteMap3d("a", NmpFile5(4, 3, SmallCells(0)));
  ASSERT_TRUE(Load(&map, "A", "a"));
  scratch = map.CopyGrid();
  EXPECT_EQ(SmallCells(0), std::vector<uint8_t>(scratch, scratch + 12));
  size_t nonzero = 0;
  for (size_t i = 12; i < kScratchBytes; ++i) nonzero += scratch[i] != 0;
  EXPECT_EQ(0u, nonzero);
}

// The scratch grid put back piece by piece must equal a full copy, whatever happened in between: cells
// written and noted, path searches left on it, flags and stamps on the grid, maps changed and cached.
TEST_F(MerMapTest, RestoreScratchEqualsAFullCopy) {
  constexpr int32_t kW = 30, kH = 20;
  std::vector<uint8_t> a(kW * kH, 0), b(kW * kH, 0);
  for (size_t i = 0; i < a.size(); i += 7) a[i] = 0x01;
  for (size_t i = 3; i < b.size(); i += 5) b[i] = 0x80;
  WriteMap3d("a", NmpFile5(kW, kH, a));
  WriteMap3d("b", NmpFile5(kW, kH, b));
  // Map C has 108 cells against 600 in the other two, so a map change also changes the row length
  // and the amount of scratch that must be zero.
  std::vector<uint8_t> c = SmallCells(0);
  c.resize(12 * 9, 0x81);
  WriteMap3d("c", NmpFile5(12, 9, c));
  dir_.Write("Data/config/DynObj.dat", DynObjFile({{1, {{0, 0, 0x01}, {1, 1, 0x80}, {-1, 2, 0x80000000u}}}}));
  // Constructed after DynObj.dat is written, because the constructor reads the shape table.
  CMerMap map;
  ASSERT_TRUE(Load(&map, "A", "a"));
  // A fixed seed repeats the same sequence of steps, so a failing round number can be reached
  // again with the same C library.
  std::srand(1978);
  const auto coin = [](int n) { return std::rand() % n; };
  for (int round = 0; round < 3000; ++round) {
    SCOPED_TRACE(round);
    // Read afresh in each round, since a load may have switched maps. The three files all load, so
    // neither size is 0 and the remainder in coin stays defined.
    const int32_t w = map.width(), h = map.height();
    switch (coin(8)) {
      case 0:
      case 1: {  // a caller marks the scratch
        // Every writer starts from a restored scratch, as a caller of CMerMap would, and notes
        // each cell it writes. An unnoted byte would survive the next RestoreScratch.
        uint8_t* scratch = map.RestoreScratch();
        for (int k = coin(6); k > 0; --k) {
          const size_t cell = static_cast<size_t>(coin(w * h));
          scratch[cell] = static_cast<uint8_t>(2 + coin(5));
          map.NoteScratchWrite(cell);
        }
        break;
      }
      case 2: {  // a search left on it
        // The search's marks are not noted: RestoreScratch undoes them itself, but only those of
        // the last search. Restoring before each search keeps to that limit.
        uint8_t* scratch = map.RestoreScratch();
        CMerPathStep* path = PathSearchDefault(scratch, w, h, coin(w), coin(h), coin(w), coin(h), 0);
        FreePath(&path);
        break;
      }
      case 3:
        // Changes the grid and not the scratch. SetCellFlag notes the cell, so the next restore
        // carries the new byte over.
        map.SetCellFlag(coin(w), coin(h), coin(2) ? 1 : static_cast<int32_t>(0x80000000u));
        break;
      case 4:
        map.RestoreCellFlag(coin(w), coin(h), 1);
        break;
      case 5:
        coin(2) ? map.ApplyDynObj(1, coin(w), coin(h)) : map.RemoveDynObj(1, coin(w), coin(h));
        break;
      case 6:
        // The file name alone decides whether this is a reload, a swap or a file read; the map
        // name is drawn separately and may not match it. A load comes in about one round in 80,
        // which leaves room for notes to build up between map changes.
        if (coin(10) == 0) Load(&map, coin(2) ? "A" : coin(2) ? "B" : "C", coin(2) ? "a" : coin(2) ? "b" : "c");
        break;
      default: {  // the check: what the restore gives is what a copy gives
        const uint8_t* restored = map.RestoreScratch();
        ASSERT_NE(nullptr, restored);
        // The bytes are saved before Grid is called, because CopyGrid rewrites the very buffer
        // that RestoreScratch returned.
        const std::vector<uint8_t> pieces(restored, restored + static_cast<size_t>(w) * h);
        EXPECT_EQ(Grid(&map), pieces);
        break;
      }
    }
  }
  // Past the grid the scratch stays clear.
  const uint8_t* scratch = map.RestoreScratch();
  // The rounds compare only the cells of the grid, so the bytes after it are checked once here.
  size_t nonzero = 0;
  for (size_t i = static_cast<size_t>(map.width()) * map.height(); i < kScratchBytes; ++i) nonzero += scratch[i] != 0;
  EXPECT_EQ(0u, nonzero);
}

TEST_F(MerMapTest, SetAndRestoreCellFlags) {
  // Pristine cells 0x00, 0x01, 0x80, 0x81 in a row.
  WriteMap3d("a", NmpFile5(4, 3, {0x00, 0x01, 0x80, 0x81, 0, 0, 0, 0, 0, 0, 0, 0}));
  struct FlagCase {
    const char* label;
    int32_t set_flag;      // applied to all four cells (0: none)
    int32_t restore_flag;  // then restored on all four (0: none)
    std::vector<uint8_t> want;
  };
  // SetCellFlag compares the flag as one value and does not split it into bits, so 0x81 matches no
  // case. Restoring 0x80000000 brings back bit 0x01 only: the pristine 0x81 is cleared to 0x00 and
  // returns as 0x01, and bit 0x80 needs a restore with 128.
  const FlagCase cases[] = {
      {"set 1", 1, 0, {0x01, 0x01, 0x81, 0x81}},
      {"set 128", 128, 0, {0x80, 0x81, 0x80, 0x81}},
      {"clear", INT32_MIN, 0, {0x00, 0x00, 0x00, 0x00}},
      {"other flags do nothing", 2, 0, {0x00, 0x01, 0x80, 0x81}},
      {"0x81 is not a flag", 0x81, 0, {0x00, 0x01, 0x80, 0x81}},
      {"restore 1 after set 1", 1, 1, {0x00, 0x01, 0x80, 0x81}},
      {"restore 0x80000000 after clear", INT32_MIN, INT32_MIN, {0x00, 0x01, 0x00, 0x01}},
      {"restore 128 after clear", INT32_MIN, 128, {0x00, 0x00, 0x80, 0x80}},
      {"restore 128 after set 128", 128, 128, {0x00, 0x01, 0x80, 0x81}},
      {"restore with another flag does nothing", 128, 3, {0x80, 0x81, 0x80, 0x81}},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(c.label);
    CMerMap map;
    ASSERT_TRUE(Load(&map, "A", "a"));
    for (int32_t x = 0; x < 4; ++x) {
      if (c.set_flag) map.SetCellFlag(x, 0, c.set_flag);
      if (c.restore_flag) map.RestoreCellFlag(x, 0, c.restore_flag);
    }
    // These three cells lie just outside. An unchecked (4, 0) would hit index 4, the first cell of
    // the second row, which the last check expects to be 0, and (0, 3) would be index 12, past the
    // end.
    map.SetCellFlag(-1, 0, 1);
    map.SetCellFlag(4, 0, 1);
    map.RestoreCellFlag(0, 3, 1);
    const std::vector<uint8_t> grid = Grid(&map);
    EXPECT_EQ(c.want, std::vector<uint8_t>(grid.begin(), grid.begin() + 4));
    EXPECT_EQ(std::vector<uint8_t>(8, 0), std::vector<uint8_t>(grid.begin() + 4, grid.end()));
  }
}

// Maps with DynObj.dat in place before the map object reads it.
class DynObjTest : public MerMapTest {
 protected:
  static constexpr int32_t kW = 9, kH = 7;
  static std::vector<uint8_t> Pristine() {
    std::vector<uint8_t> cells;
    // The first matching rule wins, so index 0 is 0x81, 3 is 0x01, 7 is 0x80 and 1 is 0x00. All
    // four combinations of the two obstacle bits occur, and a stamp meets cells that already hold
    // its bit.
    for (int i = 0; i < kW * kH; ++i) cells.push_back(static_cast<uint8_t>(i % 5 == 0 ? 0x81 : i % 3 == 0 ? 0x01 : i % 7 == 0 ? 0x80 : 0));
    return cells;
  }
  void SetUp() override {
    std::vector<DynCell> square;  // the 5 x 5 around the anchor
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) square.push_back({static_cast<int8_t>(dx), static_cast<int8_t>(dy), 0x01});
    // The file must be in place before the map object is made below. Shape 200 tries the flag bits
    // alone and combined; shape 300 uses the extreme offsets of a signed byte.
    dir_.Write("Data/config/DynObj.dat",
               DynObjFile({{100, square},
                           {200, {{0, 0, 0x80}, {1, 0, 0x81 | 0x80000000u}, {2, 0, 0x80000000u}, {3, 0, 0x3E}}},
                           {300, {{-128, -128, 0x01}, {127, 127, 0x01}, {-128, 127, 0x80}, {127, -128, 0x80}}}}));
    WriteMap3d("a", NmpFile5(kW, kH, Pristine()));
    map_ = std::make_unique<CMerMap>();
    ASSERT_TRUE(Load(map_.get(), "A", "a"));
  }
  std::unique_ptr<CMerMap> map_;
};

TEST_F(DynObjTest, StampsClipAtEveryEdge) {
  ASSERT_EQ(3u, map_->dyn_objects().size());
  const std::pair<int32_t, int32_t> anchors[] = {{0, 0},   {kW - 1, 0},  {0, kH - 1}, {kW - 1, kH - 1}, {4, 0},   {4, kH - 1},
                                                 {0, 3},   {kW - 1, 3},  {-2, 3},     {kW + 1, 3},      {4, -2},  {4, kH + 1},
                                                 {-3, -3}, {1000, 1000}, {INT32_MIN, 0}, {0, INT32_MAX}};
  // The wanted grid is built from the distance to the anchor and not from the shape table. For the
  // anchor (-2, 3) the square covers x from -4 to 0, so only column 0 in rows 1 to 5 is stamped.
  for (auto anchor : anchors) {
    SCOPED_TRACE(testing::Message() << anchor.first << "," << anchor.second);
    std::vector<uint8_t> want = Pristine();
    for (int32_t y = 0; y < kH; ++y) {
      for (int32_t x = 0; x < kW; ++x) {
        // The subtraction is done in 64 bits because the anchors at the limits of int32_t would
        // overflow it; ForEachShapeCell widens its sums for the same reason.
        if (std::llabs(static_cast<int64_t>(x) - anchor.first) <= 2 && std::llabs(static_cast<int64_t>(y) - anchor.second) <= 2) {
          want[static_cast<size_t>(y) * kW + x] |= 0x01;
        }
      }
    }
    map_->ApplyDynObj(100, anchor.first, anchor.second);
    EXPECT_EQ(want, Grid(map_.get()));
    // Removing after each anchor also resets the grid, so the next anchor starts from pristine
    // cells.
    map_->RemoveDynObj(100, anchor.first, anchor.second);
    EXPECT_EQ(Pristine(), Grid(map_.get()));
  }
  // Around (4, 3) the offsets -128 and 127 give x = -124 or 131 and y = -125 or 130, all outside
  // the 9 x 7 grid.
  map_->ApplyDynObj(300, 4, 3);  // every cell of this shape lies far outside
  EXPECT_EQ(Pristine(), Grid(map_.get()));
}

TEST_F(DynObjTest, FlagsStampInOrderAndBit31ClearsBoth) {
  // Row 1 starts at index 9, so the four cells are indices 12 to 15. ApplyDynObj tests the bits in
  // a fixed order with the clearing bit last, so the second cell runs 0x00, 0x01, 0x81, 0x00; with
  // another order it would end up blocked.
  map_->ApplyDynObj(200, 3, 1);  // cells (3..6, 1): pristine 0x01, 0x00, 0x80, 0x81
  std::vector<uint8_t> want = Pristine();
  ASSERT_EQ((std::vector<uint8_t>{0x01, 0x00, 0x80, 0x81}), std::vector<uint8_t>(want.begin() + 12, want.begin() + 16));
  want[12] |= 0x80;  // 0x80 stamps the second kind
  want[13] = 0x00;   // 0x81 with bit 31: set, set, then cleared
  want[14] = 0x00;   // bit 31 alone clears both bits
  // (6, 1): 0x3E carries no stamp bit
  EXPECT_EQ(want, Grid(map_.get()));
  map_->ApplyDynObj(999, 3, 1);  // unknown id
  map_->RemoveDynObj(999, 3, 1);
  EXPECT_EQ(want, Grid(map_.get()));
}

TEST_F(DynObjTest, RemoveGivesBackThePristineBytesAlsoWhereServerListsChangedThem) {
  map_->SetCellFlag(4, 3, 0x80000000);  // inside the shape
  map_->SetCellFlag(3, 2, 128);         // inside the shape
  map_->SetCellFlag(8, 6, 1);           // outside it
  // The four cells (3..6, 3) of this shape all lie inside the 5 x 5 square around (4, 3), so the
  // removal below wipes this stamp as well.
  map_->ApplyDynObj(200, 3, 3);
  map_->ApplyDynObj(100, 4, 3);
  // Removal copies the whole pristine byte for each cell of the shape. It does not keep track of
  // who set a bit, so other stamps and single flags under the shape are lost with it.
  map_->RemoveDynObj(100, 4, 3);
  std::vector<uint8_t> want = Pristine();
  want[6 * kW + 8] |= 0x01;  // the change outside the shape stays
  EXPECT_EQ(want, Grid(map_.get()));
}

TEST_F(DynObjTest, ReloadingTheTableReadsTheFileAfresh) {
  // The three shapes read by the constructor must give way to this one; the table is replaced, not
  // merged.
  dir_.Write("Data/config/DynObj.dat", DynObjFile({{5, {{0, 0, 0x01}}}}));
  map_->LoadDynObj();
  ASSERT_EQ(1u, map_->dyn_objects().size());
  std::filesystem::remove(dir_.path() / "Data" / "config" / "DynObj.dat");
  // The table is emptied before the file is opened, so a missing file cannot leave old shapes
  // behind.
  map_->LoadDynObj();
  EXPECT_TRUE(map_->dyn_objects().empty());
}

// Throws instead of returning null, since the code that fills the grids does not test the pointer
// it gets.
uint8_t* FailAllocation(size_t) { throw std::bad_alloc(); }

TEST_F(MerMapTest, AllocationFailuresAreLoggedWithTheirLines) {
  WriteMap3d("a", NmpFile5(4, 3, SmallCells(0)));
  CMerMap map;
  SetMerMapGridAllocatorForTest(FailAllocation);
  // The file opens and its header is accepted; the first grid allocation then throws inside the
  // guarded step, which logs it under 224 and turns it into false.
  EXPECT_FALSE(Load(&map, "A", "a"));
  EXPECT_EQ(nullptr, map.CopyGrid());
  // No file opens here, so the failure comes from building the substitute grid and is logged under
  // 173. Members are assigned only after both allocations succeed, so the width stays 0.
  EXPECT_FALSE(Load(&map, "Lost", "missing"));
  EXPECT_EQ(nullptr, map.CopyGrid());
  EXPECT_EQ(0, map.width());
  SetMerMapGridAllocatorForTest(nullptr);
  EXPECT_TRUE(Load(&map, "A2", "a"));
  const std::string log = dir_.Read("clientexception.log");
  const std::string file_line = ",File:MerMap,Function:CMerMap::LoadMap,Line:224,Msg:std::bad_alloc\r\n";
  const std::string substitute_line = ",File:MerMap,Function:CMerMap::LoadMap,Line:173,Msg:std::bad_alloc\r\n";
  const size_t first = log.find(file_line);
  ASSERT_NE(std::string::npos, first) << log;
  // Searching from the first entry onwards also checks the order of the two entries.
  EXPECT_NE(std::string::npos, log.find(substitute_line, first)) << log;
  EXPECT_EQ(0u, log.find("Exception=Time:"));
}

}  // namespace
