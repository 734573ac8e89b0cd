// Drives the message hub's DoMsg with every registered message id and random bodies of random lengths,
// over a world model, a movement manager, the AI (which the strike, ground-item, pick-up and logon messages
// call), a 40 x 40 map read from a map file and a table of dynamic objects. After every
// message the object pool's lists must agree with its maps and the actors' marks must fit an exactly sized
// grid; no handler may throw (the dispatch would write the exception log).
// The input is a program of messages: [id choice][actor choice][length L][L bytes]. The id choice picks one
// of the registered ids (written into bytes 4-5); an actor choice below 16 puts one of a few actor ids, or
// the companion's, into bytes 0-3, so messages meet the actors earlier ones created.
// The map files lie in a temporary folder, printed at the start, that is the working directory while an
// input runs (the map reads "../Data/..."): the inputs of crashes inside a handler are written there.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/mercenary/work_folder.h"
#include "fuzz/mercenary/world/pool_consistency.h"
#include "mercenary/ai/mer_ai.h"
#include "mercenary/control/mer_control.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/map/mer_map.h"
#include "mercenary/map/testing/map_file_builder.h"
#include "mercenary/movement/mer_sys_mgr.h"
#include "mercenary/testing/fake_mer_host.h"
#include "mercenary/world/mer_world.h"

namespace {

constexpr uint32_t kCompanion = 500;
constexpr int32_t kMapSide = 40;

void Check(bool condition) {
  if (!condition) std::abort();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  Check(file != nullptr);
  Check(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size());
  std::fclose(file);
}

// A host whose every map name has the same file: after the first load a map change reads no file, and
// each input starts from the pristine grid again.
class Host : public FakeMerHost {
 public:
  const char* GetMapFileName(const char*) override { return "f"; }
  void ShowChat(const char*, int32_t) override {}
  void ShowNotice(const char*, int32_t, int32_t, int32_t) override {}
  void Refresh(int32_t) override {}
  void OnLogon(int32_t) override {}
};

using fuzz_support::ScopedWorkFolder;

struct Harness {
  Harness() {
    const std::string root =
        fuzz_support::MakeGameFolder("mer-world-messages", {"/Data", "/Data/map", "/Data/config", "/client"});
    std::vector<uint8_t> cells(kMapSide * kMapSide, 0);
    for (size_t i = 0; i < cells.size(); i += 7) cells[i] = 0x01;
    WriteFile(root + "/Data/map/f-3d.nmp", map_files::NmpFile5(kMapSide, kMapSide, cells));
    WriteFile(root + "/Data/config/DynObj.dat",
              map_files::DynObjFile({{1, {{0, 0, 0x01}, {-3, 2, 0x80}, {5, -5, 0x80000000u}}},
                                     {2, {{127, 127, 0x01}, {-128, -128, 0x81}}}}));
    work = root + "/client";
    std::fprintf(stderr, "world messages fuzz: working folder %s\n", work.c_str());
    const ScopedWorkFolder in_work(work);

    Mer().host = &host;
    map = new CMerMap();
    Mer().map = map;
    Check(map->LoadMap("start"));
    for (uint32_t id = 0; id <= 0xFFFF; ++id) {
      if (control.HasHandler(static_cast<uint16_t>(id))) ids.push_back(static_cast<uint16_t>(id));
    }
    Check(!ids.empty());
  }

  std::string work;
  Host host;
  CMerMap* map = nullptr;  // lives for the whole run
  CMerControl control;     // holds no state between messages but its scratch buffer
  std::vector<uint16_t> ids;
};

void CheckWorld(const CMerWorld& world, CMerMap* map) {
  pool_consistency::CheckPool(world.m_Pool, /*actors_have_cells=*/true);
  for (const auto& entry : world.m_Pool.Actors()) Check(entry.second->m_strName.size() <= CMerActor::kMaxNameText);
  Check(world.m_Companion.m_strName.size() <= CMerActor::kMaxNameText);
  if (map->width() > 0) {
    std::vector<uint8_t> grid(static_cast<size_t>(map->width()) * map->height());
    world.MarkActors(grid.data(), map->width(), map->height());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Harness harness;
  if (size == 0) return 0;
  harness.host.ClearRecords();  // the fake host records every call; one input's worth is kept
  const ScopedWorkFolder in_work(harness.work);
  harness.map->LoadMap("again");  // the same file: the stamps of the last input are undone
  CMerWorld world;
  CMerSysMgr mgr;
  CMerControl& control = harness.control;
  MerProcess& p = Mer();
  p.world = &world;
  p.mgr = &mgr;
  p.control = &control;
  p.server_version = (data[0] & 1) ? 1978 : 0;
  world.m_Companion.m_dwId = kCompanion;
  world.m_Companion.m_nX = world.m_Companion.m_nY = 20;
  CMerAI ai;
  p.ai = &ai;

  size_t at = 1;
  auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
  std::vector<uint8_t> message;
  while (at < size) {
    const uint16_t id = harness.ids[next() % harness.ids.size()];
    const uint8_t actor = next();
    const size_t length = next();
    message.assign(data + at, data + at + std::min(length, size - at));
    at += message.size();
    if (message.size() >= 4 && actor < 16) {
      const uint32_t chosen = actor < 15 ? 1000u + actor % 5 : kCompanion;
      for (int k = 0; k < 4; ++k) message[k] = static_cast<uint8_t>(chosen >> (8 * k));
    }
    if (message.size() >= 6) {
      message[4] = static_cast<uint8_t>(id);
      message[5] = static_cast<uint8_t>(id >> 8);
    }
    control.DoMsg(message.data(), message.size());
    CheckWorld(world, harness.map);
  }
  // No handler lets anything out for the dispatch to log.
  Check(std::fopen("clientexception.log", "rb") == nullptr);
  p.ai = nullptr;
  p.world = nullptr;
  p.mgr = nullptr;
  p.control = nullptr;
  return 0;
}
