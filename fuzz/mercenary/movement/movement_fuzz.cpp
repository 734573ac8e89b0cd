// Drives the movement manager with a program read from the input: the companion's and the player's cells
// (on, beside and off a 48 x 48 map), blocked cells, actors of every kind (dead or alive, own pets, trees,
// players of camp 0x45) on cells that share the pool's buckets, guard mode, the clock, and calls of every
// cell choice, path search, the follow task, the queue's step and the server's answers. After each call the
// answer must be one the call may give: a free cell for the free-cell searches, a cell of the window around
// the player or of the guard square for the cast cells, -1, -1 for a failure; the scratch grid, put back
// piece by piece after the searches, must equal a full copy of the map; the sanitizers watch every grid read
// and write. Nothing may reach the exception log.
// The map file lies in a temporary folder, the working directory while an input runs.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/mercenary/movement/game_ground.h"
#include "mercenary/control/mer_control.h"
#include "mercenary/host/mer_clock.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/map/mer_map.h"
#include "mercenary/movement/mer_sys_mgr.h"
#include "mercenary/testing/fake_mer_host.h"
#include "mercenary/world/mer_world.h"

namespace {

using game_ground::Check;
using game_ground::Program;

constexpr int32_t kSide = 48;

const char* const kNames[] = {"wolf", "wolf(me)", "树", "rat(other)"};
const uint32_t kLooks[] = {20, 0, 50, 254, 230, 124};

bool Within(int32_t v, int32_t centre, int32_t half) { return v >= centre - half && v <= centre + half; }

void CheckFailureOrInside(bool found, int32_t x, int32_t y) {
  if (!found) Check(x == -1 && y == -1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static game_ground::Harness harness("mer-movement", kSide, std::vector<uint8_t>(kSide * kSide, 0));
  harness.host.calls.clear();  // the fake host records every call; one input's worth is kept
  Program in(data, size);
  harness.map->LoadMap("again");  // the same file: back to the pristine grid
  harness.ticks.now = in.Word();
  harness.host.player_x = in.Coord();
  harness.host.player_y = in.Coord();
  harness.host.mine_direction = static_cast<char>(in.Byte());
  CMerWorld world;
  auto mgr = std::make_unique<CMerSysMgr>();
  MerProcess& p = Mer();
  p.world = &world;
  p.mgr = mgr.get();
  p.control = &harness.control;
  CMerCharacter& me = world.m_Companion;
  me.m_dwId = 500;
  me.m_nX = in.Coord();
  me.m_nY = in.Coord();
  me.m_nHP = me.m_nMaxHP = 100;
  me.m_nMP = 50;
  me.m_wLevel = in.Byte();
  me.m_dwAppearance = kLooks[in.Byte() % 6];
  me.m_nRideRunCells = in.Byte() % 5;
  me.m_btRideAct = in.Byte() & 1;
  world.m_nRunLimit = in.Byte();
  harness.map->set_pass_mask(in.Byte() & 0x80);
  const auto target = [&] { return static_cast<int32_t>(1000 + in.Byte() % 8); };

  while (in.More()) {
    int32_t x = -7, y = -7;
    switch (in.Byte() % 21) {
      case 0:
        harness.map->SetCellFlag(in.Coord(), in.Coord(), (in.Byte() & 1) ? 1 : 128);
        break;
      case 1: {
        const uint32_t id = static_cast<uint32_t>(target());
        const int32_t ax = in.Coord(), ay = in.Coord();
        if (CMerActorNode* actor = world.m_Pool.MoveActor(ax, ay, id)) {
          actor->m_nX = ax;
          actor->m_nY = ay;
          actor->m_dwAppearance = kLooks[in.Byte() % 6];
          actor->m_btDead = in.Byte() & 1;
          actor->m_btCamp = (in.Byte() & 1) ? 0x45 : 0;
          actor->m_nMonsterLevel = in.Byte() % 60;
          actor->SetName(kNames[in.Byte() % 4]);
        }
        break;
      }
      case 2:
        world.m_Pool.RemoveActor(static_cast<uint32_t>(target()));
        break;
      case 3: {
        const int32_t cx = in.Coord(), cy = in.Coord();
        const bool found = mgr->FindFreeCellNear(cx, cy, &x, &y, in.Byte() & 1);
        CheckFailureOrInside(found, x, y);
        if (found) Check(Within(x, cx, 2) && Within(y, cy, 2) && mgr->IsFreeForStep(x, y));
        break;
      }
      case 4: {
        const bool found = mgr->FindFarFreeCell(&x, &y, static_cast<int32_t>(in.Byte() % 10) - 1);
        CheckFailureOrInside(found, x, y);
        if (found) Check(mgr->IsFreeForStep(x, y));
        break;
      }
      case 5: {
        const int32_t cx = in.Coord(), cy = in.Coord();
        const bool found = mgr->FindMineCell(cx, cy, &x, &y);
        CheckFailureOrInside(found, x, y);
        if (found) Check(Within(x, cx, 1) && Within(y, cy, 1) && harness.map->IsBlocked(x, y));
        break;
      }
      case 6:
        CheckFailureOrInside(mgr->FindMineSpot(&x, &y), x, y);
        break;
      case 7: {
        const bool found = mgr->FindCastCell(target(), &x, &y);
        CheckFailureOrInside(found, x, y);
        if (found && mgr->IsGuarding()) {
          Check(Within(x, mgr->GuardX(), 3) && Within(y, mgr->GuardY(), 3));
        } else if (found) {
          Check(Within(x, harness.host.player_x, 12) && Within(y, harness.host.player_y, 12));
        }
        break;
      }
      case 8:
        Check(mgr->FindGuardCastCell(target(), &x, &y));
        Check(Within(x, mgr->GuardX(), 3) && Within(y, mgr->GuardY(), 3));
        break;
      case 9: {
        const int32_t gx = in.Coord(), gy = in.Coord();
        if (mgr->FindPathTo(gx, gy) && mgr->HasPath()) Check(mgr->PathLength() >= 1 && mgr->PathLength() <= 1000);
        break;
      }
      case 10:
        mgr->FindStandPath();
        break;
      case 11:
        mgr->Follow();
        break;
      case 12:
        me.do_action();
        mgr->AutoRunNextStep();
        break;
      case 13: {
        const bool ok = in.Byte() & 1;
        me.m_nX = in.Coord();
        me.m_nY = in.Coord();
        mgr->OnActionAck(ok);
        break;
      }
      case 14:
        harness.ticks.now += in.Byte() * 40u;
        break;
      case 15:
        mgr->SetGuardMode(in.Byte() & 1, in.Coord(), in.Coord());
        break;
      case 16:
        mgr->MoveTo(in.Coord(), in.Coord());
        break;
      case 17:
        mgr->RepathAround();
        break;
      case 18:
        mgr->IsSafeCell(in.Coord(), in.Coord(), static_cast<int32_t>(in.Byte() % 6) - 1);
        break;
      case 19:
        game_ground::CheckScratchIsTheMap(harness.map.get());
        break;
      default:
        game_ground::PlaceCompanionAndPlayer(in, &me, &harness.host);
        break;
    }
    int32_t gx = 0, gy = 0;
    if (mgr->GetPathGoal(&gx, &gy)) Check(mgr->PathLength() >= 0);
  }
  Check(std::fopen("../clientexception.log", "rb") == nullptr);
  p.world = nullptr;
  p.mgr = nullptr;
  p.control = nullptr;
  return 0;
}
