// Where the companion can stand: free and safe cells, cells beside rock, and cells to cast from. Every test
// of what occupies a cell asks the pool for the actor standing on exactly that cell (a cell bucket also
// holds actors 30 cells away). Score grids are read and written only inside their bounds.
#include <cstdint>
#include <cstdlib>

#include "mercenary/host/mer_host.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/map/mer_map.h"
#include "mercenary/movement/mer_sys_mgr.h"
#include "mercenary/path/direction.h"
#include "mercenary/path/ring_walk.h"
#include "mercenary/world/mer_world.h"

namespace {

constexpr int32_t kNearCompanion = 12;  // actors farther from the companion are not looked at
constexpr int32_t kCastHalf = 12;       // the cast grid spans the player's cell +- 12
constexpr int32_t kGuardHalf = 3;       // the guard grid spans the guard centre +- 3
constexpr int32_t kScoreBlocked = -1000;
constexpr int32_t kScoreLowest = INT32_MIN;  // what an entry outside the cast grid counts as
constexpr uint8_t kCampEnemy = 0x45;

bool Near(int32_t a, int32_t b, int32_t within) { return std::llabs(static_cast<int64_t>(a) - b) <= within; }

// The player's cell from the host; false without one.
bool PlayerCell(int32_t* x, int32_t* y) {
  *x = *y = -1;
  IMerHost* host = Mer().host;
  if (!host) return false;
  host->GetPlayerPos(x, y);
  return true;
}

}  // namespace

bool CMerSysMgr::IsFreeForStep(int32_t x, int32_t y) const {
  const MerProcess& p = Mer();
  if (x < 0 || y < 0 || !p.map || p.map->IsBlocked(x, y)) return false;
  if (!p.world) return true;
  const CMerCharacter& me = p.world->m_Companion;
  if (Near(x, me.m_nX, kNearCompanion) && Near(y, me.m_nY, kNearCompanion)) {
    const CMerActorNode* actor = p.world->m_Pool.ActorOnCell(x, y);
    if (actor && !actor->m_btDead) return false;
  }
  return true;
}

bool CMerSysMgr::IsEnemyOn(int32_t x, int32_t y) const {
  const CMerWorld& world = *Mer().world;
  const CMerActorNode* actor = world.m_Pool.ActorOnCell(x, y);
  return actor && !actor->m_btDead && actor->IsMonsterOrSpecial() && !world.IsOwnPet(*actor) &&
         !world.IsExcludedName(*actor);
}

bool CMerSysMgr::IsSafeCell(int32_t x, int32_t y, int32_t r) const {
  if (!IsFreeForStep(x, y)) return false;
  if (r <= 0 || !Mer().world) return true;
  const CMerCharacter& me = Mer().world->m_Companion;
  for (int64_t cy = static_cast<int64_t>(y) - r; cy <= static_cast<int64_t>(y) + r; ++cy) {
    for (int64_t cx = static_cast<int64_t>(x) - r; cx <= static_cast<int64_t>(x) + r; ++cx) {
      if (cx < 0 || cy < 0 || cx > INT32_MAX || cy > INT32_MAX) continue;
      const int32_t ix = static_cast<int32_t>(cx), iy = static_cast<int32_t>(cy);
      if (!Near(ix, me.m_nX, kNearCompanion) || !Near(iy, me.m_nY, kNearCompanion)) continue;
      if (IsEnemyOn(ix, iy)) return false;
    }
  }
  return true;
}

bool CMerSysMgr::FindFreeCellNear(int32_t x, int32_t y, int32_t* out_x, int32_t* out_y, bool safe) const {
  if (out_x) *out_x = -1;
  if (out_y) *out_y = -1;
  if (!Mer().world) return false;
  const CMerCharacter& me = Mer().world->m_Companion;
  const int32_t d = DirOfDelta(me.m_nX - x, me.m_nY - y);  // the side facing the companion
  for (int32_t r = 1; r <= 2; ++r) {
    RingWalk ring(r, d);
    for (int32_t i = 0; i < ring.size(); ++i, ring.Next()) {
      const int32_t cx = x + ring.dx(), cy = y + ring.dy();
      if (!IsFreeForStep(cx, cy) || (safe && !IsSafeCell(cx, cy, 1))) continue;
      if (out_x) *out_x = cx;
      if (out_y) *out_y = cy;
      return true;
    }
  }
  return false;
}

bool CMerSysMgr::FindFarFreeCell(int32_t* out_x, int32_t* out_y, int32_t n) const {
  if (out_x) *out_x = -1;
  if (out_y) *out_y = -1;
  if (n < 1 || !Mer().world) return false;
  const CMerCharacter& me = Mer().world->m_Companion;
  int32_t px = -1, py = -1;
  PlayerCell(&px, &py);
  const int32_t d = DirOfDelta(me.m_nX - px, me.m_nY - py);  // away from the player
  for (int32_t r = n; r >= 2; --r) {
    RingWalk ring(r, d);
    for (int32_t i = 0; i < ring.size(); ++i, ring.Next()) {
      const int32_t cx = me.m_nX + ring.dx(), cy = me.m_nY + ring.dy();
      if (!IsFreeForStep(cx, cy)) continue;
      if (out_x) *out_x = cx;
      if (out_y) *out_y = cy;
      return true;
    }
  }
  return false;
}

bool CMerSysMgr::FindMineCell(int32_t x, int32_t y, int32_t* rock_x, int32_t* rock_y) const {
  if (rock_x) *rock_x = -1;
  if (rock_y) *rock_y = -1;
  const MerProcess& p = Mer();
  if (!IsFreeForStep(x, y)) return false;
  // The host's start direction is a char: taken modulo 8 the proper way, negative values included.
  const int32_t start = p.host ? static_cast<int32_t>(p.host->GetMineDirection()) : 0;
  for (int32_t i = 0; i < 8; ++i) {
    const int32_t direction = ((start + i) % 8 + 8) % 8;
    int32_t dx = 0, dy = 0;
    DirOffset(direction, &dx, &dy);
    if (!p.map->IsBlocked(x + dx, y + dy)) continue;
    if (rock_x) *rock_x = x + dx;
    if (rock_y) *rock_y = y + dy;
    return true;
  }
  return false;
}

bool CMerSysMgr::FindMineSpot(int32_t* x, int32_t* y) const {
  if (x) *x = -1;
  if (y) *y = -1;
  if (!Mer().world) return false;
  const CMerCharacter& me = Mer().world->m_Companion;
  const auto answer = [&](int32_t cx, int32_t cy) {
    if (x) *x = cx;
    if (y) *y = cy;
    return true;
  };
  if (FindMineCell(me.m_nX, me.m_nY, nullptr, nullptr)) return answer(me.m_nX, me.m_nY);
  int32_t gx = -1, gy = -1;
  if (GetPathGoal(&gx, &gy) && gx >= 0 && gy >= 0 && FindMineCell(gx, gy, nullptr, nullptr)) return answer(gx, gy);
  int32_t px = -1, py = -1;
  PlayerCell(&px, &py);
  const int32_t d = DirOfDelta(me.m_nX - px, me.m_nY - py);
  for (int32_t r = 1; r <= 4; ++r) {
    RingWalk ring(r, d);
    for (int32_t i = 0; i < ring.size(); ++i, ring.Next()) {
      const int32_t cx = px + ring.dx(), cy = py + ring.dy();
      if (FindMineCell(cx, cy, nullptr, nullptr)) return answer(cx, cy);
    }
  }
  return false;
}

bool CMerSysMgr::FindCastCell(int32_t target_id, int32_t* out_x, int32_t* out_y) {
  if (IsGuarding()) return FindGuardCastCell(target_id, out_x, out_y);
  if (out_x) *out_x = -1;
  if (out_y) *out_y = -1;
  const MerProcess& p = Mer();
  if (!p.world || !p.map || !p.host) return false;
  const CMerWorld& world = *p.world;
  const CMerActor* target = world.FindActor(static_cast<uint32_t>(target_id));
  if (!target || target->m_btDead || target_id == p.host->GetPlayerId()) return false;
  int32_t px = -1, py = -1;
  PlayerCell(&px, &py);
  const int32_t cx = world.m_Companion.m_nX, cy = world.m_Companion.m_nY;

  // 1. Distance scores: 288 on the player's cell, 0 in the corners, blocked cells -1000.
  for (int32_t i = 0; i < kCastSide; ++i) {
    const int32_t a = i <= kCastHalf ? i : kCastSide - 1 - i;
    for (int32_t k = 0; k < kCastSide; ++k) {
      const int32_t b = k <= kCastHalf ? k : kCastSide - 1 - k;
      m_nCastScores[i][k] = p.map->IsBlocked(px - kCastHalf + i, py - kCastHalf + k) ? kScoreBlocked : a * a + b * b;
    }
  }
  // 2. Actors around the companion count against the entries of their cells and around them.
  const auto add = [this](int64_t i, int64_t k, int32_t value) {
    if (i >= 0 && k >= 0 && i < kCastSide && k < kCastSide) m_nCastScores[i][k] += value;
  };
  const auto add_square = [&](int64_t i0, int64_t i1, int64_t k0, int64_t k1, int32_t value) {
    for (int64_t i = i0; i <= i1; ++i) {
      for (int64_t k = k0; k <= k1; ++k) add(i, k, value);
    }
  };
  for (int32_t c = 0; c < kCastSide; ++c) {
    for (int32_t e = 0; e < kCastSide; ++e) {
      const int32_t x = cx - kCastHalf + c, y = cy - kCastHalf + e;
      const int64_t I = static_cast<int64_t>(c) + cx - px, K = static_cast<int64_t>(e) + cy - py;
      for (const CMerActorNode* actor = world.m_Pool.ActorOnCell(x, y); actor;
           actor = CMerObjectPool::NextOnCell(actor)) {
        if (actor->IsPlayer()) {
          add(I, K, kScoreBlocked);
        } else if (actor->m_btDead) {
          // a dead actor is no obstacle
        } else if (actor != target &&
                   (world.IsOwnPet(*actor) || world.IsExcludedName(*actor) || world.IsLowLevelMonster(*actor))) {
          add(I, K, kScoreBlocked);
        } else {
          add_square(I - 3, I + 2, K - 3, K + 2, -20);
          add_square(I - 2, I + 1, K - 2, K + 1, -30);
          add_square(I - 1, I, K - 1, K, -100);
          add(I, K, kScoreBlocked);
        }
      }
    }
  }
  // 3. The best entry: among equal maxima the last one; none when no entry reaches 0.
  int32_t best = 0, best_i = -1, best_k = -1;
  for (int32_t i = 0; i < kCastSide; ++i) {
    for (int32_t k = 0; k < kCastSide; ++k) {
      if (m_nCastScores[i][k] >= best) {
        best = m_nCastScores[i][k];
        best_i = i;
        best_k = k;
      }
    }
  }
  if (best_i < 0) return false;
  const auto answer = [&](int32_t x, int32_t y) {
    if (out_x) *out_x = x;
    if (out_y) *out_y = y;
    return true;
  };
  // 4, 5. The companion's cell, or one near it, scoring more than 80 % of the best. An entry outside the
  // grid (the companion far from the player) counts as the lowest score; with a best of 0 nothing compares.
  if (best > 0) {
    const auto score_at = [&](int32_t x, int32_t y) -> int64_t {
      const int64_t i = static_cast<int64_t>(x) - px + kCastHalf, k = static_cast<int64_t>(y) - py + kCastHalf;
      return i >= 0 && k >= 0 && i < kCastSide && k < kCastSide ? m_nCastScores[i][k] : kScoreLowest;
    };
    const auto good = [&](int32_t x, int32_t y) { return score_at(x, y) * 5 > static_cast<int64_t>(best) * 4; };
    if (good(cx, cy)) return answer(cx, cy);
    static const int32_t kNear[8][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}, {-2, -2}, {-2, 2}, {2, -2}, {2, 2}};
    for (const auto& offset : kNear) {
      if (good(cx + offset[0], cy + offset[1])) return answer(cx + offset[0], cy + offset[1]);
    }
  }
  // 6. The best entry.
  return answer(px - kCastHalf + best_i, py - kCastHalf + best_k);
}

bool CMerSysMgr::FindGuardCastCell(int32_t, int32_t* out_x, int32_t* out_y) const {
  const MerProcess& p = Mer();
  // Entry (i, j) stands for the cell (centre + i - 3, centre + j - 3): the grid never leaves the guard square.
  static const int32_t kOrder[8] = {3, 2, 1, 0, 3, 4, 5, 6};
  const int64_t gx = m_nGuardX, gy = m_nGuardY;
  for (int32_t radius = 3; radius >= 1; --radius) {
    bool marked[kGuardSide][kGuardSide] = {};
    const auto mark = [&](int64_t i, int64_t j) {
      if (i >= 0 && j >= 0 && i < kGuardSide && j < kGuardSide) marked[i][j] = true;
    };
    // Every cell that can mark an entry: the square itself, and players up to `radius` beyond it.
    const int64_t reach = kGuardHalf + radius;
    for (int64_t y = gy - reach; y <= gy + reach; ++y) {
      for (int64_t x = gx - reach; x <= gx + reach; ++x) {
        const int64_t i = x - gx + kGuardHalf, j = y - gy + kGuardHalf;
        if (x < INT32_MIN || y < INT32_MIN || x > INT32_MAX || y > INT32_MAX) continue;
        const int32_t cx = static_cast<int32_t>(x), cy = static_cast<int32_t>(y);
        if (Near(cx, m_nGuardX, kGuardHalf) && Near(cy, m_nGuardY, kGuardHalf) && (!p.map || p.map->IsBlocked(cx, cy))) {
          mark(i, j);
        }
        const CMerActorNode* actor = p.world ? p.world->m_Pool.ActorOnCell(cx, cy) : nullptr;
        if (actor && !actor->m_btDead && actor->IsPlayer() && actor->m_btCamp == kCampEnemy) {
          for (int64_t di = -radius; di <= radius; ++di) {
            for (int64_t dj = -radius; dj <= radius; ++dj) mark(i + di, j + dj);
          }
        }
      }
    }
    for (int32_t i : kOrder) {
      for (int32_t j : kOrder) {
        if (marked[i][j]) continue;
        if (out_x) *out_x = static_cast<int32_t>(gx + i - kGuardHalf);
        if (out_y) *out_y = static_cast<int32_t>(gy + j - kGuardHalf);
        return true;
      }
    }
  }
  if (out_x) *out_x = m_nGuardX;
  if (out_y) *out_y = m_nGuardY;
  return true;
}
