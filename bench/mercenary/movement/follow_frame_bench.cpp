// Measures the plug-in's work per frame (IMSys::Tick: the server's answers handled, the follow task, the
// action queue and the path's next step) while the companion follows a player who walks a square on a
// 1200 x 1200 map, with 0, 200 and 1,000 other actors around, against the 16.7 ms frame of a 60 Hz game:
// the target is at most 1 ms per frame, a fraction of 0.06. Most frames only wait for the next move, so the
// mean says little; the target is held against the slowest 0.1 % of the frames (those that search a path:
// a copy of the 1.44 MB grid, the actors marked, the search), and the slowest frame is printed beside it.
// Before timing, each setting is played for a minute of game time and must end with the companion beside
// the player after it moved; otherwise the benchmark stops with an error and the program fails.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "bench/support/ratio_reporter.h"
#include "mercenary/movement/mer_sys_mgr.h"
#include "mercenary/testing/mer_scenario.h"
#include "mercenary/world/mer_world.h"

namespace {

using mer_testing::MerScenario;

constexpr int32_t kSide = 1200;
constexpr int32_t kCentre = 600;
constexpr int32_t kLoop = 24;          // the player walks the square centre .. centre + 24
constexpr uint32_t kStepMs = 350;      // one cell per 350 ms: a little slower than a running companion
constexpr uint32_t kFrameMs = 16;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr double kTargetSeconds = 0.001;
constexpr uint32_t kNpcLooks = 50;
constexpr int32_t kTimedFrames = 30000;  // eight minutes of game time

// The frame times of each setting, kept by the benchmark for the report.
struct FrameTimes {
  double mean = 0, slowest_tenth_percent = 0, slowest = 0;
};
std::map<int32_t, FrameTimes>& Times() {
  static std::map<int32_t, FrameTimes> times;
  return times;
}

// Where the player stands `step` cells along the square's edge, clockwise from its north-west corner.
void PlayerAt(uint32_t step, int32_t* x, int32_t* y) {
  const int32_t s = static_cast<int32_t>(step % (4 * kLoop));
  const int32_t edge = s / kLoop, along = s % kLoop;
  const int32_t corners[4][2] = {{0, 0}, {kLoop, 0}, {kLoop, kLoop}, {0, kLoop}};
  const int32_t dirs[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  *x = kCentre + corners[edge][0] + dirs[edge][0] * along;
  *y = kCentre + corners[edge][1] + dirs[edge][1] * along;
}

bool NearTheLoop(int32_t x, int32_t y) {
  const bool in_x = x >= kCentre - 2 && x <= kCentre + kLoop + 2;
  const bool in_y = y >= kCentre - 2 && y <= kCentre + kLoop + 2;
  const bool inner = x > kCentre + 2 && x < kCentre + kLoop - 2 && y > kCentre + 2 && y < kCentre + kLoop - 2;
  return in_x && in_y && !inner;
}

// The game of one setting: the companion logged in beside the loop's start, `actors` NPCs scattered over
// the 200 x 200 cells around it (none on the player's way, which stays walkable).
struct FollowGame {
  explicit FollowGame(int32_t actors) : game(Options()) {
    game.SetPlayer(kCentre, kCentre);
    game.LogIn(kCentre - 1, kCentre);
    std::mt19937 rng(1978);
    std::uniform_int_distribution<int32_t> cell(kCentre - 100, kCentre + 100);
    for (int32_t placed = 0; placed < actors;) {
      const int32_t x = cell(rng), y = cell(rng);
      if (NearTheLoop(x, y) || game.world().m_Pool.ActorOnCell(x, y)) continue;
      game.PlaceActor(static_cast<uint32_t>(2000 + placed), x, y, kNpcLooks, "npc");
      ++placed;
    }
    start = game.Now();
  }
  static MerScenario::Options Options() {
    MerScenario::Options o;
    o.width = o.height = kSide;
    o.frame_ms = kFrameMs;
    return o;
  }
  // One frame with the player where his walk has brought him; the seconds IMSys::Tick took.
  double Frame() {
    int32_t x = 0, y = 0;
    PlayerAt((game.Now() - start) / kStepMs, &x, &y);
    game.SetPlayer(x, y);
    return game.Frame();
  }

  MerScenario game;
  uint32_t start = 0;
};

// A minute of game time; true when the companion moved and ends beside the player.
bool Follows(FollowGame* f, const char** why) {
  for (int32_t i = 0; i < 60000 / static_cast<int32_t>(kFrameMs); ++i) f->Frame();
  // The player stops; the companion catches up.
  for (int32_t i = 0; i < 300; ++i) f->game.Frame();
  const CMerCharacter& me = f->game.companion();
  const int32_t px = f->game.host().player_x, py = f->game.host().player_y;
  if (f->game.Moves().size() < 50) {
    *why = "the companion hardly moved";
    return false;
  }
  if (std::abs(me.m_nX - px) > 1 || std::abs(me.m_nY - py) > 1) {
    *why = "the companion is not beside the player";
    return false;
  }
  if (!f->game.ExceptionLog().empty()) {
    *why = "the exception log was written";
    return false;
  }
  return true;
}

void BM_FollowFrame(benchmark::State& state) {
  const int32_t actors = static_cast<int32_t>(state.range(0));
  {
    FollowGame check(actors);
    const char* why = "";
    if (!Follows(&check, &why)) {
      state.SkipWithError(why);
      return;
    }
  }
  FollowGame f(actors);
  std::vector<double> spent;
  spent.reserve(kTimedFrames);
  for (auto _ : state) {
    spent.push_back(f.Frame());
    state.SetIterationTime(spent.back());
  }
  std::sort(spent.begin(), spent.end());
  FrameTimes& t = Times()[actors];
  double sum = 0;
  for (double s : spent) sum += s;
  t.mean = spent.empty() ? 0 : sum / static_cast<double>(spent.size());
  t.slowest = spent.empty() ? 0 : spent.back();
  t.slowest_tenth_percent = spent.empty() ? 0 : spent[static_cast<size_t>(std::floor(0.999 * (spent.size() - 1)))];
  state.counters["p999_us"] = t.slowest_tenth_percent * 1e6;
  state.counters["max_us"] = t.slowest * 1e6;
  state.counters["moves"] = static_cast<double>(f.game.Moves().size());
}

}  // namespace

BENCHMARK(BM_FollowFrame)
    ->Arg(0)
    ->Arg(200)
    ->Arg(1000)
    ->Iterations(kTimedFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench_support::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nWork per frame as a fraction of the 16.7 ms frame (target: the slowest 0.1 %% at most %.3f, 1 ms)\n",
              kTargetSeconds / kFrameSeconds);
  for (const auto& entry : Times()) {
    const FrameTimes& t = entry.second;
    std::printf("  %4d actors: mean %.4f, slowest 0.1 %% %.4f (%5.1f us), slowest %.4f (%5.1f us)  %s\n", entry.first,
                t.mean / kFrameSeconds, t.slowest_tenth_percent / kFrameSeconds, t.slowest_tenth_percent * 1e6,
                t.slowest / kFrameSeconds, t.slowest * 1e6,
                t.slowest_tenth_percent <= kTargetSeconds ? "(met)" : "(NOT met)");
  }
  benchmark::Shutdown();
  return reporter.errors() == 0 ? 0 : 1;
}
