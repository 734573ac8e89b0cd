// Measures the plug-in's work per frame (IMSys::Tick with the companion's AI) while the companion follows,
// guards or fights on a 1200 x 1200 map with 0, 50, 200 and 1,000 other actors around (companion_frames.h),
// against the 16.7 ms frame of a 60 Hz game: the target is at most 1 ms per frame, a fraction of 0.06 of the
// frame, held against the slowest 0.1 % of the frames (those that search a path); the mean and the slowest
// frame are printed beside it. Each setting is first played for a minute of game time and checked; a setting
// that fails its check stops with an error and the program fails.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/mercenary/ai/companion_frames.h"
#include "bench/support/ratio_reporter.h"

namespace {

using companion_frames::CompanionGame;
using companion_frames::FrameTimes;
using companion_frames::Setting;

constexpr int32_t kTimedFrames = 30000;  // eight minutes of game time

std::map<std::pair<int, int32_t>, FrameTimes>& Times() {
  static std::map<std::pair<int, int32_t>, FrameTimes> times;
  return times;
}

void BM_CompanionFrame(benchmark::State& state) {
  const Setting setting = static_cast<Setting>(state.range(0));
  const int32_t actors = static_cast<int32_t>(state.range(1));
  {
    CompanionGame check(setting, actors);
    std::string why;
    if (!check.Plays(&why)) {
      state.SkipWithError(why.c_str());
      return;
    }
  }
  CompanionGame game(setting, actors);
  std::vector<double> spent;
  spent.reserve(kTimedFrames);
  for (auto _ : state) {
    spent.push_back(game.Frame());
    state.SetIterationTime(spent.back());
  }
  const FrameTimes t = companion_frames::Summarise(spent);
  Times()[{static_cast<int>(setting), actors}] = t;
  state.SetLabel(companion_frames::Name(setting));
  state.counters["p999_us"] = t.slowest_tenth_percent * 1e6;
  state.counters["max_us"] = t.slowest * 1e6;
}

}  // namespace

BENCHMARK(BM_CompanionFrame)
    ->ArgsProduct({{static_cast<int>(Setting::kFollowing), static_cast<int>(Setting::kGuarding),
                    static_cast<int>(Setting::kFighting)},
                   {0, 50, 200, 1000}})
    ->Iterations(kTimedFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench_support::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nWork per frame as a fraction of the 16.7 ms frame (target: the slowest 0.1 %% at most %.3f, 1 ms)\n",
              companion_frames::kTargetSeconds / companion_frames::kFrameSeconds);
  for (const auto& entry : Times()) {
    const FrameTimes& t = entry.second;
    std::printf("  %-9s %4d actors: mean %.4f, slowest 0.1 %% %.4f (%6.1f us), slowest %.4f (%6.1f us)  %s\n",
                companion_frames::Name(static_cast<Setting>(entry.first.first)), entry.first.second,
                t.mean / companion_frames::kFrameSeconds, t.slowest_tenth_percent / companion_frames::kFrameSeconds,
                t.slowest_tenth_percent * 1e6, t.slowest / companion_frames::kFrameSeconds, t.slowest * 1e6,
                t.slowest_tenth_percent <= companion_frames::kTargetSeconds ? "(met)" : "(NOT met)");
  }
  benchmark::Shutdown();
  return reporter.errors() == 0 ? 0 : 1;
}
