// The companion's frame under Wine (the timing program of the cross build, where Google Benchmark does not
// exist): IMSys::Tick with the AI while the companion follows, guards or fights on a 1200 x 1200 map with 0,
// 50, 200 and 1,000 other actors around (companion_frames.h), against the 16.7 ms frame of a 60 Hz game.
// Each setting is first played for a minute of game time and checked (the program fails when one does not
// do what it should), then timed over eight minutes of game time (--brief, for ctest: half a minute). Prints
// the mean, the slowest 0.1 % and the slowest frame as fractions of the frame; the target, at most 1 ms, is
// held against the slowest 0.1 %.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/mercenary/ai/companion_frames.h"

int main(int argc, char** argv) {
  using companion_frames::CompanionGame;
  using companion_frames::Setting;
  const bool brief = argc > 1 && std::strcmp(argv[1], "--brief") == 0;
  const int32_t timed_frames = brief ? 2000 : 30000;
  int failures = 0;
  std::printf("Work per frame as a fraction of the 16.7 ms frame (target: the slowest 0.1 %% at most %.3f, 1 ms)\n",
              companion_frames::kTargetSeconds / companion_frames::kFrameSeconds);
  for (Setting setting : {Setting::kFollowing, Setting::kGuarding, Setting::kFighting}) {
    for (int32_t actors : {0, 50, 200, 1000}) {
      {
        CompanionGame check(setting, actors);
        std::string why;
        if (!check.Plays(&why)) {
          std::printf("  %-9s %4d actors: check failed: %s\n", companion_frames::Name(setting), actors, why.c_str());
          ++failures;
          continue;
        }
      }
      CompanionGame game(setting, actors);
      std::vector<double> spent;
      spent.reserve(static_cast<size_t>(timed_frames));
      for (int32_t i = 0; i < timed_frames; ++i) spent.push_back(game.Frame());
      const companion_frames::FrameTimes t = companion_frames::Summarise(spent);
      std::printf("  %-9s %4d actors: mean %.4f, slowest 0.1 %% %.4f (%6.1f us), slowest %.4f (%6.1f us)  %s\n",
                  companion_frames::Name(setting), actors, t.mean / companion_frames::kFrameSeconds,
                  t.slowest_tenth_percent / companion_frames::kFrameSeconds, t.slowest_tenth_percent * 1e6,
                  t.slowest / companion_frames::kFrameSeconds, t.slowest * 1e6,
                  t.slowest_tenth_percent <= companion_frames::kTargetSeconds ? "(met)" : "(NOT met)");
      std::fflush(stdout);
    }
  }
  return failures == 0 ? 0 : 1;
}
