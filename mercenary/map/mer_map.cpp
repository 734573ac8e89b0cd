// Map loading with the two-map cache, the grid queries and the dynamic stamps.
#include "mercenary/map/mer_map.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <utility>

#include "mercenary/diag/exception_log.h"
#include "mercenary/diag/se_exception.h"
#include "mercenary/host/mer_host.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/map/nmp_file.h"
#include "mercenary/path/path_search.h"

namespace {

const char kMapPath3d[] = "../Data/map/%s-3d.nmp";
const char kMapPathPlain[] = "../Data/Map/%s.nmp";
const char kDynObjPath[] = "../Data/config/DynObj.dat";
constexpr size_t kMaxPathLength = 255;

const char kLogSource[] = "MerMap";
const char kLogFunction[] = "CMerMap::LoadMap";
constexpr int32_t kLineSubstitute = 173;
constexpr int32_t kLineFile = 224;

constexpr int32_t kFrameWidth = 3;
// More changed cells than this since the last restore: a full copy is as cheap.
constexpr size_t kMaxScratchNotes = 65536;

uint8_t* (*g_allocate_grid)(size_t) = nullptr;

std::unique_ptr<uint8_t[]> AllocateGrid(size_t size) {
  return std::unique_ptr<uint8_t[]>(g_allocate_grid ? g_allocate_grid(size) : new uint8_t[size]);
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// A name that stays inside the map folder: no separator, no drive and no "..". GBK-aware, because a
// trail byte may be 0x5C ("\"), which is then part of the character and not a separator.
bool IsBareFileName(const char* name) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) {
    const unsigned char next = p[1];
    if (*p >= 0x81 && *p <= 0xFE && next >= 0x40 && next <= 0xFE && next != 0x7F) {
      ++p;
      continue;
    }
    if (*p == '/' || *p == '\\' || *p == ':') return false;
    if (*p == '.' && next == '.') return false;
  }
  return true;
}

FilePtr OpenIfFits(const char* format, const char* name) {
  char path[kMaxPathLength + 1];
  const int n = std::snprintf(path, sizeof(path), format, name);
  if (n < 0 || static_cast<size_t>(n) > kMaxPathLength) return nullptr;
  return FilePtr(std::fopen(path, "rb"));
}

FilePtr OpenMapFile(const char* file_name) {
  if (!file_name || !*file_name || !IsBareFileName(file_name)) return nullptr;
  FilePtr file = OpenIfFits(kMapPath3d, file_name);
  if (!file) file = OpenIfFits(kMapPathPlain, file_name);
  return file;
}

// The guard of LoadMap's two allocation steps: platform faults first, then standard exceptions (their text
// is the message), then anything else.
template <typename Step>
bool Guarded(int32_t line, Step step) {
  try {
    return step();
  } catch (CSeException& fault) {
    LogException(kLogSource, kLogFunction, line, &fault, nullptr);
  } catch (const std::exception& e) {
    LogException(kLogSource, kLogFunction, line, nullptr, e.what());
  } catch (...) {
    LogException(kLogSource, kLogFunction, line, nullptr, nullptr);
  }
  return false;
}

}  // namespace

void SetMerMapGridAllocatorForTest(uint8_t* (*allocate)(size_t size)) { g_allocate_grid = allocate; }

CMerMap::CMerMap() : scratch_(new uint8_t[kScratchBytes]) {
  std::memset(scratch_.get(), 0, kScratchBytes);
  LoadDynObj();
}

CMerMap::~CMerMap() = default;

bool CMerMap::LoadMap(const char* map_name) {
  if (!map_name || !*map_name) return false;
  scratch_stale_ = true;  // whatever becomes current, the scratch no longer holds it
  // Leaving a map undoes every dynamic stamp on it.
  if (grid_ && pristine_ && width_ > 0 && height_ > 0) {
    std::memcpy(grid_.get(), pristine_.get(), static_cast<size_t>(width_) * height_);
  }
  IMerHost* host = Mer().host;
  const char* host_file = host ? host->GetMapFileName(map_name) : nullptr;
  // A map without a usable file name never matches the cache: it takes the no-file path below.
  const bool named = host_file && *host_file;
  std::string file_name = named ? host_file : "";
  if (named && file_name == file_name_) return true;
  if (named && file_name == prev_file_name_) {
    SwapWithPrevious();
    return true;
  }

  RetireCurrent();
  map_name_ = map_name;
  file_name_ = std::move(file_name);

  FilePtr file = OpenMapFile(named ? file_name_.c_str() : nullptr);
  if (!file) {
    Guarded(kLineSubstitute, [this] { return BuildSubstitute(); });
    return false;  // also when the substitute grid stands
  }
  std::FILE* raw = file.get();
  return Guarded(kLineFile, [this, raw] { return ReadMapFile(raw); });
}

void CMerMap::RetireCurrent() {
  if (!grid_) return;  // without a current grid the previous map stays
  prev_grid_ = std::move(grid_);
  prev_pristine_ = std::move(pristine_);
  prev_width_ = width_;
  prev_height_ = height_;
  prev_map_name_ = std::move(map_name_);
  prev_file_name_ = std::move(file_name_);
  width_ = height_ = 0;
  map_name_.clear();
  file_name_.clear();
}

void CMerMap::SwapWithPrevious() {
  std::swap(grid_, prev_grid_);
  std::swap(pristine_, prev_pristine_);
  std::swap(width_, prev_width_);
  std::swap(height_, prev_height_);
  std::swap(map_name_, prev_map_name_);
  std::swap(file_name_, prev_file_name_);
}

bool CMerMap::BuildSubstitute() {
  const size_t cells = static_cast<size_t>(kSubstituteSide) * kSubstituteSide;
  std::unique_ptr<uint8_t[]> grid = AllocateGrid(cells);
  std::unique_ptr<uint8_t[]> pristine = AllocateGrid(cells);
  std::memset(grid.get(), kCellBlocked, cells);
  std::memset(pristine.get(), kCellBlocked, cells);
  // The frame is marked on the current grid only.
  for (int32_t y = 0; y < kSubstituteSide; ++y) {
    const bool frame_row = y < kFrameWidth || y >= kSubstituteSide - kFrameWidth;
    uint8_t* row = grid.get() + static_cast<size_t>(y) * kSubstituteSide;
    for (int32_t x = 0; x < kSubstituteSide; ++x) {
      if (frame_row || x < kFrameWidth || x >= kSubstituteSide - kFrameWidth) row[x] |= kCellFrame;
    }
  }
  grid_ = std::move(grid);
  pristine_ = std::move(pristine);
  width_ = height_ = kSubstituteSide;
  return true;
}

bool CMerMap::ReadMapFile(std::FILE* file) {
  MapFileReader reader(file);
  NmpHeader header;
  if (!ReadNmpHeader(&reader, &header) || !NmpSizeIsValid(header)) return false;
  const size_t cells = static_cast<size_t>(header.width) * header.height;
  std::unique_ptr<uint8_t[]> grid = AllocateGrid(cells);
  std::unique_ptr<uint8_t[]> pristine = AllocateGrid(cells);
  std::memset(grid.get(), kCellBlocked, cells);
  // A data offset the file cannot seek to reads nothing: every cell stays blocked.
  if (reader.SeekTo(header.data_offset)) {
    ReadNmpCells(&reader, header.version, header.width, header.height, grid.get());
  }
  std::memcpy(pristine.get(), grid.get(), cells);
  grid_ = std::move(grid);
  pristine_ = std::move(pristine);
  width_ = header.width;
  height_ = header.height;
  return true;
}

bool CMerMap::IsBlocked(int32_t x, int32_t y) const {
  if (!Inside(x, y)) return true;
  return (grid_[static_cast<size_t>(y) * width_ + x] & kCellBlockingBits & ~pass_mask_) != 0;
}

uint8_t* CMerMap::CopyGrid() {
  if (!grid_) return nullptr;
  const size_t cells = static_cast<size_t>(width_) * height_;
  // The last search's marks are overwritten here: forgotten, so that no later restore puts them back.
  UndoPathSearchMarks(scratch_.get());
  // The bytes the copy overwrites need no clearing first: the result is the same as clearing all and
  // copying, at one pass over the scratch grid instead of two.
  std::memcpy(scratch_.get(), grid_.get(), cells);
  std::memset(scratch_.get() + cells, 0, kScratchBytes - cells);
  scratch_notes_.clear();
  scratch_stale_ = false;
  return scratch_.get();
}

uint8_t* CMerMap::RestoreScratch() {
  if (!grid_) return nullptr;
  if (scratch_stale_) return CopyGrid();
  // The search's marks first: the bytes it saved are those of the marked scratch, which the notes then
  // put back to the grid's.
  UndoPathSearchMarks(scratch_.get());
  const size_t cells = static_cast<size_t>(width_) * height_;
  for (uint32_t cell : scratch_notes_) {
    if (cell < cells) scratch_[cell] = grid_[cell];
  }
  scratch_notes_.clear();
  return scratch_.get();
}

void CMerMap::NoteScratchWrite(size_t cell) {
  if (scratch_stale_) return;
  if (scratch_notes_.size() >= kMaxScratchNotes || cell >= kScratchBytes) {
    scratch_stale_ = true;
    scratch_notes_.clear();
    return;
  }
  scratch_notes_.push_back(static_cast<uint32_t>(cell));
}

void CMerMap::SetCellFlag(int32_t x, int32_t y, int32_t flag) {
  if (!Inside(x, y)) return;
  NoteScratchWrite(static_cast<size_t>(y) * width_ + x);
  uint8_t& cell = grid_[static_cast<size_t>(y) * width_ + x];
  switch (static_cast<uint32_t>(flag)) {
    case kDynObjBlock:
      cell |= kCellBlocked;
      break;
    case kDynObjBlock2:
      cell |= kCellBlocked2;
      break;
    case kDynObjClear:
      cell &= static_cast<uint8_t>(~(kCellBlocked | kCellBlocked2));
      break;
    default:
      break;
  }
}

void CMerMap::RestoreCellFlag(int32_t x, int32_t y, int32_t flag) {
  if (!Inside(x, y)) return;
  const size_t at = static_cast<size_t>(y) * width_ + x;
  uint8_t bit;
  switch (static_cast<uint32_t>(flag)) {
    case kDynObjBlock:
    case kDynObjClear:
      bit = kCellBlocked;
      break;
    case kDynObjBlock2:
      bit = kCellBlocked2;
      break;
    default:
      return;
  }
  grid_[at] = static_cast<uint8_t>((grid_[at] & ~bit) | (pristine_[at] & bit));
  NoteScratchWrite(at);
}

template <typename Fn>
void CMerMap::ForEachShapeCell(int32_t id, int32_t x, int32_t y, Fn fn) {
  const auto shape = dyn_objects_.find(id);
  if (shape == dyn_objects_.end()) return;
  for (const DynObjCell& cell : shape->second) {
    const int64_t cx = static_cast<int64_t>(x) + cell.dx;
    const int64_t cy = static_cast<int64_t>(y) + cell.dy;
    if (Inside(cx, cy)) fn(static_cast<int32_t>(cx), static_cast<int32_t>(cy), static_cast<uint32_t>(cell.flags));
  }
}

void CMerMap::ApplyDynObj(int32_t id, int32_t x, int32_t y) {
  ForEachShapeCell(id, x, y, [this](int32_t cx, int32_t cy, uint32_t flags) {
    if (flags & kDynObjBlock) SetCellFlag(cx, cy, static_cast<int32_t>(kDynObjBlock));
    if (flags & kDynObjBlock2) SetCellFlag(cx, cy, static_cast<int32_t>(kDynObjBlock2));
    if (flags & kDynObjClear) SetCellFlag(cx, cy, static_cast<int32_t>(kDynObjClear));
  });
}

void CMerMap::RemoveDynObj(int32_t id, int32_t x, int32_t y) {
  ForEachShapeCell(id, x, y, [this](int32_t cx, int32_t cy, uint32_t) {
    const size_t at = static_cast<size_t>(cy) * width_ + cx;
    grid_[at] = pristine_[at];
    NoteScratchWrite(at);
  });
}

void CMerMap::LoadDynObj() {
  dyn_objects_.clear();
  FilePtr file(std::fopen(kDynObjPath, "rb"));
  if (!file) return;
  MapFileReader reader(file.get());
  ReadDynObjTable(&reader, &dyn_objects_);
}
