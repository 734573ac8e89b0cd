// Drives the companion's AI with a program read from the input: the companion's cell, health, mode, job,
// level, gold, weight, bag and state; actors of every kind (dead or alive, own pets, trees, players,
// low-level monsters) and ground items on cells that share the pool's buckets; the host's options (pick-up,
// flags, retreat, escape, mining, dismissal); the clock; and calls of every decision: the frame, strikes,
// pick-up arrivals, answers and removals, the walk's pick-up, the list's rebuild, the task choice, the enemy
// count and the retarget, and the server's action answers. After each call the answers must be ones the
// call may give; at the end the scratch grid must hold the map again, and nothing may reach the exception
// log.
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
#include "mercenary/ai/mer_ai.h"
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

std::vector<uint8_t> SomeRock() {
  std::vector<uint8_t> cells(kSide * kSide, 0);
  for (size_t i = 0; i < cells.size(); i += 11) cells[i] = 0x01;
  return cells;
}

const char* const kActorNames[] = {"wolf", "wolf(me)", "树", "树(other)", "rat(mate)", "卫士"};
const char* const kItemNames[] = {"金币", "剑", "鹤嘴锄"};
const char* const kTools[] = {"", "鹤嘴锄", "伐木斧"};
const uint32_t kLooks[] = {20, 0, 50, 254, 230, 124};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static game_ground::Harness harness("mer-ai", kSide, SomeRock());
  harness.host.calls.clear();
  Program in(data, size);
  harness.map->LoadMap("again");
  harness.ticks.now = in.Word();
  harness.host.player_x = in.Coord();
  harness.host.player_y = in.Coord();
  CMerWorld world;
  MerProcess& p = Mer();
  p.world = &world;
  auto mgr = std::make_unique<CMerSysMgr>();
  p.mgr = mgr.get();
  p.control = &harness.control;
  p.server_version = (in.Byte() & 1) ? 1978 : 1969;
  auto ai = std::make_unique<CMerAI>();
  p.ai = ai.get();
  CMerCharacter& me = world.m_Companion;
  me.m_dwId = 500;
  me.SetName("mate");
  me.m_nX = in.Coord();
  me.m_nY = in.Coord();
  me.m_nMaxHP = in.Byte() % 3 == 0 ? 0 : 100;
  me.m_nHP = in.Byte() % 101;
  me.m_nMP = in.Byte();
  world.m_btActive = in.Byte() % 4 != 0;
  const auto target = [&] { return 1000u + in.Byte() % 8; };
  const auto item_id = [&] { return static_cast<int32_t>(7000 + in.Byte() % 8); };

  while (in.More()) {
    switch (in.Byte() % 24) {
      case 0:
        harness.map->SetCellFlag(in.Coord(), in.Coord(), 1);
        break;
      case 1: {
        const uint32_t id = target();
        const int32_t x = in.Coord(), y = in.Coord();
        if (CMerActorNode* actor = world.m_Pool.MoveActor(x, y, id)) {
          actor->m_nX = x;
          actor->m_nY = y;
          actor->m_dwAppearance = kLooks[in.Byte() % 6];
          actor->m_btDead = in.Byte() % 4 == 0;
          actor->m_nMonsterLevel = in.Byte() % 60;
          actor->m_nHP = actor->m_nMaxHP = 100;
          actor->SetName(kActorNames[in.Byte() % 6]);
        }
        break;
      }
      case 2:
        world.m_Pool.RemoveActor(target());
        break;
      case 3: {
        const int32_t id = item_id(), x = in.Coord(), y = in.Coord();
        if (CMerGroundItem* item = world.m_Pool.AddGroundItem(x, y, id)) {
          item->m_strName = kItemNames[in.Byte() % 3];
          ai->AddPickupItem(item);
        }
        break;
      }
      case 4: {
        const int32_t id = item_id();
        ai->RemovePickupItem(id);
        world.m_Pool.RemoveGroundItem(id);
        break;
      }
      case 5:
        ai->OnPickupResult(item_id(), in.Byte() % 8);
        break;
      case 6:
        ai->PickUpAt(in.Coord(), in.Coord());
        break;
      case 7:
        ai->RebuildPickupList();
        break;
      case 8: {
        const EMerTask task = ai->ChooseTask();
        Check(task >= kMerTaskFollow && task <= kMerTaskStop);
        break;
      }
      case 9: {
        const int32_t r = static_cast<int32_t>(in.Byte() % 16) - 2;
        const int32_t side = 2 * (r < 0 || r > 12 ? 12 : r) + 1;
        const int32_t n = ai->CountEnemies(r);
        Check(n >= 0 && n <= side * side);
        break;
      }
      case 10: {
        const uint32_t id = target();
        const uint32_t chosen = ai->RetargetWhenSurrounded(id);
        if (chosen != id) {
          // Only an enemy standing beside the companion replaces the candidate.
          const CMerActor* actor = world.FindActor(chosen);
          Check(actor && ai->IsEnemy(*actor));
          Check(std::abs(actor->m_nX - me.m_nX) <= 1 && std::abs(actor->m_nY - me.m_nY) <= 1);
        }
        break;
      }
      case 11:
      case 12:
        ai->OnTick();
        break;
      case 13:
        ai->OnAttacked(target());
        break;
      case 14:
        harness.ticks.now += in.Byte() * 120u;
        break;
      case 15:
        mgr->OnActionAck(in.Byte() & 1);
        break;
      case 16:
        me.m_nMode = in.Byte() % 5;
        me.m_nJob = in.Byte() % 4;
        me.m_nHoldValue = in.Byte() % 3 == 0;
        me.m_wStatus = (in.Byte() & 1) ? 0x400 : 0;
        break;
      case 17:
        me.m_nHP = in.Byte() % 101;
        me.m_nMaxHP = in.Byte() % 4 == 0 ? 0 : 100;
        me.m_btDead = in.Byte() % 8 == 0;
        world.m_dwDeathTick = harness.ticks.now - in.Byte() * 500u;
        break;
      case 18:
        for (int32_t option : {30, 31, 41, 59, 62, 64, 67}) harness.host.options[option] = in.Byte() & 1;
        harness.host.item_pick_flags = static_cast<char>(in.Byte() & 0x0C);
        harness.host.retreat_hp = in.Byte();
        harness.host.escape_hp = in.Byte();
        break;
      case 19: {
        me.m_wLevel = in.Byte();
        me.m_nGold = in.Byte() & 1 ? CMerAI::kGoldCap : 0;
        me.m_wWeight = in.Byte();
        me.m_wMaxWeight = in.Byte();
        const int32_t filled = in.Byte() % 41;
        for (int32_t i = 0; i < 40; ++i) me.m_Bag.GetAt(i).m_nMakeIndex = i < filled ? 100 + i : 0;
        CMerItem& tool = me.m_Equip.GetAt(1);
        tool.m_strName = kTools[in.Byte() % 3];
        tool.m_nMakeIndex = tool.m_strName.empty() ? 0 : 99;
        break;
      }
      case 20:
        world.SetAssignedTarget(target());
        world.SetPlayerTarget(in.Byte() & 1 ? target() : 0);
        world.SetAttackTarget(target());
        break;
      case 21:
        mgr->SetGuardMode(in.Byte() & 1, in.Coord(), in.Coord());
        break;
      case 22: {
        CMerMagic& magic = me.m_Magics.GetAt(in.Byte() % 3);
        static const uint16_t kMagics[] = {77, 35, 75, 0};
        magic.m_wMagicId = kMagics[in.Byte() % 4];
        break;
      }
      default:
        game_ground::PlaceCompanionAndPlayer(in, &me, &harness.host);
        break;
    }
    Check(ai->CountPickups() <= static_cast<int32_t>(ai->m_PickupList.size()));
    // The world may have been reset by a dismissal: the companion's record is then empty.
    if (me.m_dwId == 0) me.m_dwId = 500;
  }
  game_ground::CheckScratchIsTheMap(harness.map.get());
  Check(std::fopen("../clientexception.log", "rb") == nullptr);
  p.ai = nullptr;
  ai.reset();
  p.world = nullptr;
  p.mgr = nullptr;
  p.control = nullptr;
  return 0;
}
