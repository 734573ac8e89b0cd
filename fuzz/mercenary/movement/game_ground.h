// What the fuzz targets of the movement manager and of the AI share: the input read as a program of bytes,
// the plug-in's clock set by it, a quiet fake host, and a temporary game folder with one square map "f" that
// becomes the working directory (the map reads "../Data/..."), printed once so that the inputs of crashes
// can be found, with the map loaded and a message hub without a connection.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "mercenary/control/mer_control.h"
#include "mercenary/host/mer_clock.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/map/mer_map.h"
#include "mercenary/map/testing/map_file_builder.h"
#include "mercenary/testing/fake_mer_host.h"
#include "mercenary/world/mer_actor.h"

namespace game_ground {

inline void Check(bool condition) {
  if (!condition) std::abort();
}

struct Ticks : MerTickSource {
  uint32_t now = 0;
  uint32_t NowMs() override { return now; }
};

class Program {
 public:
  Program(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool More() const { return at_ < size_; }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  int32_t Coord() { return static_cast<int32_t>(Byte() % 84) - 3; }  // off, on and 30 cells past the map
  uint32_t Word() { return Byte() | Byte() << 8 | Byte() << 16 | static_cast<uint32_t>(Byte()) << 24; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// A folder /tmp/<tag>-XXXXXX with Data/map/f-3d.nmp (side x side, `cells` row by row) and client/, which
// becomes the current directory.
inline void EnterGameFolder(const char* tag, int32_t side, const std::vector<uint8_t>& cells) {
  std::string pattern = std::string("/tmp/") + tag + "-XXXXXX";
  std::vector<char> folder(pattern.begin(), pattern.end());
  folder.push_back('\0');
  Check(mkdtemp(folder.data()) != nullptr);
  const std::string root = folder.data();
  for (const char* sub : {"/Data", "/Data/map", "/Data/config", "/client"}) Check(mkdir((root + sub).c_str(), 0700) == 0);
  const std::string bytes = map_files::NmpFile5(side, side, cells);
  std::FILE* file = std::fopen((root + "/Data/map/f-3d.nmp").c_str(), "wb");
  Check(file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size());
  std::fclose(file);
  Check(chdir((root + "/client").c_str()) == 0);
  std::fprintf(stderr, "%s: working folder %s/client\n", tag, root.c_str());
}

// The fake host with every map name on the file "f" and no texts collected over a long input.
class QuietHost : public FakeMerHost {
 public:
  const char* GetMapFileName(const char*) override { return "f"; }
  void ShowNotice(const char*, int32_t, int32_t, int32_t) override {}
  void ShowChat(const char*, int32_t) override {}
  void OnLogout(int32_t, int32_t) override {}
};

// The companion and the player to cells of the program (on, beside and off the map).
inline void PlaceCompanionAndPlayer(Program& in, CMerActor* companion, FakeMerHost* host) {
  companion->m_nX = in.Coord();
  companion->m_nY = in.Coord();
  host->player_x = in.Coord();
  host->player_y = in.Coord();
}

// Whatever was searched and marked on the scratch grid has been put back: it holds the map again.
inline void CheckScratchIsTheMap(CMerMap* map) {
  const size_t cells = static_cast<size_t>(map->width()) * static_cast<size_t>(map->height());
  const uint8_t* restored = map->RestoreScratch();
  const std::vector<uint8_t> pieces(restored, restored + cells);
  const uint8_t* copied = map->CopyGrid();
  for (size_t i = 0; i < cells; ++i) Check(pieces[i] == copied[i]);
}

// The process's host (the player "me", id 900), clock and map, for the whole run.
struct Harness {
  Harness(const char* tag, int32_t side, const std::vector<uint8_t>& cells) {
    EnterGameFolder(tag, side, cells);
    host.player_name = "me";
    host.player_id = 900;
    Mer().host = &host;
    SetMerTickSource(&ticks);
    map = std::make_unique<CMerMap>();
    Mer().map = map.get();
    Check(map->LoadMap("start"));
  }
  QuietHost host;
  Ticks ticks;
  std::unique_ptr<CMerMap> map;
  CMerControl control;  // without a connection: the commands go nowhere
};

}  // namespace game_ground
