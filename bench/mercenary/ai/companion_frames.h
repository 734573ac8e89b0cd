// The companion's frames for the benchmarks of IMSys::Tick (the server's messages and answers handled, then
// the AI's whole frame: the decision pass, the action queue, the path's step) on a 1200 x 1200 map with
// other actors around, in three settings:
// - following: the player walks a square of 24 cells; the actors are NPCs scattered over the 200 x 200
//   cells around it, none on his way;
// - guarding: the companion guards its starting cell and patrols the square around it; the actors likewise;
// - fighting: a monster comes up beside the companion and strikes it, the companion hits back; after four
//   hits it dies and the next one appears up to three cells away; the actors likewise, and the player
//   stands by.
// Each setting is checked before it is timed: a minute of game time must show the companion following the
// player (moves, ending beside him), patrolling (moves, inside the guard square) or fighting (hits and kills),
// with nothing written to the exception log. Shared by the native benchmark and the timing program under
// Wine; code that only computes.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "mercenary/movement/mer_sys_mgr.h"
#include "mercenary/testing/mer_scenario.h"
#include "mercenary/testing/mer_test_codec.h"
#include "mercenary/world/mer_world.h"

namespace companion_frames {

using mer_testing::MerScenario;

constexpr int32_t kSide = 1200;
constexpr int32_t kCentre = 600;
constexpr int32_t kLoop = 24;      // the player's square
constexpr uint32_t kStepMs = 350;  // one of his cells per 350 ms
constexpr uint32_t kFrameMs = 16;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr double kTargetSeconds = 0.001;
constexpr uint32_t kNpcLooks = 50;
constexpr uint32_t kMonsterLooks = 20;
constexpr uint32_t kFirstFoe = 90000;
constexpr int32_t kHitsPerFoe = 4;

enum class Setting { kFollowing, kGuarding, kFighting };

inline const char* Name(Setting s) {
  switch (s) {
    case Setting::kFollowing: return "following";
    case Setting::kGuarding: return "guarding";
    default: return "fighting";
  }
}

// Where the player stands `step` cells along the square's edge, clockwise from its north-west corner.
inline void PlayerAt(uint32_t step, int32_t* x, int32_t* y) {
  const int32_t s = static_cast<int32_t>(step % (4 * kLoop));
  const int32_t edge = s / kLoop, along = s % kLoop;
  const int32_t corners[4][2] = {{0, 0}, {kLoop, 0}, {kLoop, kLoop}, {0, kLoop}};
  const int32_t dirs[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  *x = kCentre + corners[edge][0] + dirs[edge][0] * along;
  *y = kCentre + corners[edge][1] + dirs[edge][1] * along;
}

inline bool NearTheLoop(int32_t x, int32_t y) {
  const bool in_x = x >= kCentre - 8 && x <= kCentre + kLoop + 8;
  const bool in_y = y >= kCentre - 8 && y <= kCentre + kLoop + 8;
  const bool inner = x > kCentre + 8 && x < kCentre + kLoop - 8 && y > kCentre + 8 && y < kCentre + kLoop - 8;
  return in_x && in_y && !inner;
}

class CompanionGame {
 public:
  CompanionGame(Setting setting, int32_t actors) : setting_(setting), game_(Options()), rng_(1978) {
    game_.SetPlayer(kCentre, kCentre);
    game_.LogIn(kCentre - 1, kCentre);
    // Patrols roll the dice: a long run of rolls instead of the same one.
    std::uniform_int_distribution<int32_t> die(0, 32767);
    for (int i = 0; i < 200000; ++i) game_.dice().Push({die(rng_)});
    std::uniform_int_distribution<int32_t> cell(kCentre - 100, kCentre + 100);
    for (int32_t placed = 0; placed < actors;) {
      const int32_t x = cell(rng_), y = cell(rng_);
      if (NearTheLoop(x, y) || game_.world().m_Pool.ActorOnCell(x, y)) continue;
      game_.PlaceActor(static_cast<uint32_t>(2000 + placed), x, y, kNpcLooks, "npc");
      ++placed;
    }
    if (setting_ == Setting::kGuarding) game_.sys().SetGuardMode(1, kCentre, kCentre);
    if (setting_ == Setting::kFighting) NextFoe();
    start_ = game_.Now();
  }
  CompanionGame(const CompanionGame&) = delete;
  CompanionGame& operator=(const CompanionGame&) = delete;

  static MerScenario::Options Options() {
    MerScenario::Options o;
    o.width = o.height = kSide;
    o.frame_ms = kFrameMs;
    return o;
  }

  // One frame of the setting; the seconds IMSys::Tick took.
  double Frame() {
    if (setting_ == Setting::kFollowing) {
      int32_t x = 0, y = 0;
      PlayerAt((game_.Now() - start_) / kStepMs, &x, &y);
      game_.SetPlayer(x, y);
    }
    if (setting_ == Setting::kFighting) {
      const size_t hits = game_.CommandsWithId(3014).size();
      if (hits >= next_kill_) {
        // The foe dies (message 34) and the next one comes.
        game_.ServerSends(mer_testing::TestMessage(static_cast<int32_t>(foe_), 34, 0, 0, 0, mer_testing::TestU32(kMonsterLooks)));
        ++kills_;
        NextFoe();
      }
    }
    const double spent = game_.Frame();
    // The fake host's and the server's records are the tests'; a benchmark keeps only what it counts, so
    // that no frame pays for their growth.
    game_.host().calls.clear();
    if (game_.Commands().size() > 4096) Forget();
    return spent;
  }

  // A minute of game time in this setting; true when the companion did what the setting asks of it.
  bool Plays(std::string* why) {
    for (int32_t i = 0; i < 60000 / static_cast<int32_t>(kFrameMs); ++i) Frame();
    const CMerCharacter& me = game_.companion();
    Forget();
    if (!game_.ExceptionLog().empty()) return Fail(why, "the exception log was written");
    switch (setting_) {
      case Setting::kFollowing: {
        for (int32_t i = 0; i < 300; ++i) game_.Frame();  // the player stops; the companion catches up
        const int32_t px = game_.host().player_x, py = game_.host().player_y;
        if (moves_ < 50) return Fail(why, "the companion hardly moved");
        if (std::abs(me.m_nX - px) > 1 || std::abs(me.m_nY - py) > 1) return Fail(why, "not beside the player");
        return true;
      }
      case Setting::kGuarding:
        if (moves_ < 20) return Fail(why, "the companion hardly patrolled");
        if (!game_.mgr().InGuardSquare(me.m_nX, me.m_nY)) return Fail(why, "outside the guard square");
        return true;
      default:
        if (kills_ < 10) return Fail(why, "the companion hardly fought");
        return true;
    }
  }

  MerScenario& game() { return game_; }
  uint64_t moves() const { return moves_; }
  uint64_t hits() const { return hits_; }

 private:
  static bool Fail(std::string* why, const char* text) {
    *why = text;
    return false;
  }
  // Counts what was sent and lets the record go.
  void Forget() {
    moves_ += game_.Moves().size();
    const size_t hits = game_.CommandsWithId(3014).size();
    hits_ += hits;
    next_kill_ = next_kill_ > hits ? next_kill_ - hits : 0;
    game_.ClearCommands();
  }
  // A monster on a free cell up to three cells from the companion, which strikes it (no damage).
  void NextFoe() {
    const CMerCharacter& me = game_.companion();
    std::uniform_int_distribution<int32_t> offset(-3, 3);
    int32_t x = me.m_nX, y = me.m_nY;
    for (int tries = 0; tries < 50; ++tries) {
      x = me.m_nX + offset(rng_);
      y = me.m_nY + offset(rng_);
      if ((x != me.m_nX || y != me.m_nY) && game_.mgr().IsFreeForStep(x, y)) break;
    }
    foe_ = kFirstFoe + kills_;
    game_.PlaceActor(foe_, x, y, kMonsterLooks, "wolf");
    game_.ServerSends(MerScenario::StruckMessage(100, 0, foe_, kills_ + 1));
    next_kill_ = game_.CommandsWithId(3014).size() + kHitsPerFoe;
  }

  Setting setting_;
  MerScenario game_;
  std::mt19937 rng_;
  uint32_t start_ = 0;
  uint32_t foe_ = 0;
  uint32_t kills_ = 0;
  size_t next_kill_ = 0;  // the hits of the current record after which the foe dies
  uint64_t moves_ = 0;
  uint64_t hits_ = 0;
};

// Frame times of one run, sorted.
struct FrameTimes {
  double mean = 0, slowest_tenth_percent = 0, slowest = 0;
};

inline FrameTimes Summarise(std::vector<double> spent) {
  FrameTimes t;
  if (spent.empty()) return t;
  std::sort(spent.begin(), spent.end());
  double sum = 0;
  for (double s : spent) sum += s;
  t.mean = sum / static_cast<double>(spent.size());
  t.slowest = spent.back();
  t.slowest_tenth_percent = spent[static_cast<size_t>(std::floor(0.999 * static_cast<double>(spent.size() - 1)))];
  return t;
}

}  // namespace companion_frames
