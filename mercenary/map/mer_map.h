// CMerMap: the plug-in's picture of the ground the companion walks on, one byte per cell. It reads the game
// client's map files when the server reports a map change, keeps the map left last so that a return to it
// reads no file, stamps and clears the dynamic obstacles the server announces, and lends a scratch copy of
// the grid to the path search.
// Threads: the host's user-interface thread only (inside host calls); no locking.
// Files: "../Data/map/%s-3d.nmp", "../Data/Map/%s.nmp" and "../Data/config/DynObj.dat", relative to the
// process's current directory; the file base name comes from the host (IMerHost::GetMapFileName).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mercenary/map/dyn_obj_file.h"

// Cell bits of the current grid.
constexpr uint8_t kCellBlocked = 0x01;     // blocked ground
constexpr uint8_t kCellBlocked2 = 0x80;    // second obstacle kind: passable while the pass mask holds 0x80
constexpr uint8_t kCellFrame = 0x04;       // frame of the substitute grid
constexpr uint8_t kCellBlockingBits = 0x85;

constexpr int32_t kScratchSide = 1200;
constexpr size_t kScratchBytes = static_cast<size_t>(kScratchSide) * kScratchSide;
constexpr int32_t kSubstituteSide = 700;

class CMerMap {
 public:
  // Allocates the scratch grid and reads DynObj.dat.
  CMerMap();
  virtual ~CMerMap();
  CMerMap(const CMerMap&) = delete;
  CMerMap& operator=(const CMerMap&) = delete;

  // Makes the named map current. False for a null or empty name (nothing changes), when no map file opens
  // (a 700 x 700 grid of blocked cells stands in), for a header whose size lies outside 3..1200 (no grid),
  // and when a grid cannot be allocated (written to the exception log). A file name from the host that is
  // not a bare file name (a "..", "/", "\" or ":" in it), null, empty or too long opens no file.
  bool LoadMap(const char* map_name);

  // True outside the grid (always, without a grid) and for a cell with a bit of 0x85 outside the pass mask.
  bool IsBlocked(int32_t x, int32_t y) const;

  // The scratch grid holding the current grid (row length = width) followed by zeros up to 1,440,000
  // bytes; null without a current grid. The bytes are the caller's to mark until the next call.
  uint8_t* CopyGrid();
  // The scratch grid as CopyGrid leaves it, made by putting back only what changed since the last
  // CopyGrid or RestoreScratch: the cells noted with NoteScratchWrite, the cells of the grid that changed,
  // and the marks of the last path search on the scratch. A new map, or more notes than are kept, makes it
  // a full copy. The caller must note every byte it writes into the scratch itself; a path search on the
  // scratch may leave its marks (they are undone here), but a caller that searches it more than once undoes
  // every search but the last (UndoPathSearchMarks), and no other grid is searched before this is called.
  uint8_t* RestoreScratch();
  // A cell of the scratch grid (y x width + x) that the caller wrote, for the next RestoreScratch.
  void NoteScratchWrite(size_t cell);

  // Flag 1 sets bit 0x01, flag 128 sets bit 0x80, flag 0x80000000 clears both; other flags and cells
  // outside the grid: nothing.
  void SetCellFlag(int32_t x, int32_t y, int32_t flag);
  // Flag 1 or 0x80000000: bit 0x01 of the cell from the pristine grid; flag 128: bit 0x80 likewise.
  void RestoreCellFlag(int32_t x, int32_t y, int32_t flag);

  // Stamps, or puts back from the pristine grid, the shape of `id` anchored at (x, y); cells of the shape
  // outside the grid and unknown ids: nothing.
  void ApplyDynObj(int32_t id, int32_t x, int32_t y);
  void RemoveDynObj(int32_t id, int32_t x, int32_t y);

  // Reads "../Data/config/DynObj.dat" into the table afresh (a missing file leaves it empty).
  void LoadDynObj();

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  const std::string& map_name() const { return map_name_; }
  const std::string& file_name() const { return file_name_; }
  // Set every tick by the AI loop: 0x80 while the companion's form may cross the second obstacle kind.
  uint32_t pass_mask() const { return pass_mask_; }
  void set_pass_mask(uint32_t mask) { pass_mask_ = mask; }
  const DynObjTable& dyn_objects() const { return dyn_objects_; }

 private:
  bool Inside(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  // Calls fn(x, y, flags) for each cell of the shape of `id` anchored at (x, y) that lies in the grid.
  template <typename Fn>
  void ForEachShapeCell(int32_t id, int32_t x, int32_t y, Fn fn);
  void RetireCurrent();
  void SwapWithPrevious();
  bool BuildSubstitute();
  bool ReadMapFile(std::FILE* file);

  std::unique_ptr<uint8_t[]> grid_;
  std::unique_ptr<uint8_t[]> prev_grid_;
  std::unique_ptr<uint8_t[]> pristine_;
  std::unique_ptr<uint8_t[]> prev_pristine_;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t prev_width_ = 0;
  int32_t prev_height_ = 0;
  std::string map_name_;
  std::string file_name_;
  std::string prev_map_name_;
  std::string prev_file_name_;
  DynObjTable dyn_objects_;
  std::unique_ptr<uint8_t[]> scratch_;  // kScratchBytes, allocated once
  // Cells of the scratch that differ from the grid (written by callers, or changed in the grid since), and
  // whether the scratch must be copied whole (a new grid, or too many notes).
  std::vector<uint32_t> scratch_notes_;
  bool scratch_stale_ = true;
  uint32_t pass_mask_ = 0;
};

// Test seam: the map grids of LoadMap come from `allocate` (null: operator new[]). It must return memory
// from new[] or throw; a throw takes the allocation-failure path.
void SetMerMapGridAllocatorForTest(uint8_t* (*allocate)(size_t size));
