// A console reporter that also keeps each run's time per iteration, so that a benchmark prints the ratios of
// its pairs as measured in this very run.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench_support {

// A console reporter of our own does not follow --benchmark_color: colours only on a terminal.
inline benchmark::ConsoleReporter::OutputOptions ConsoleOptions() {
  return isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Defaults : benchmark::ConsoleReporter::OO_Tabular;
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(ConsoleOptions()) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) {
        std::fprintf(stderr, "%s: %s\n", run.benchmark_name().c_str(), run.error_message.c_str());
        ++errors_;
      }
      if (run.error_occurred || run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      seconds_[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
    }
  }

  // Runs that stopped with an error (a check before timing failed): the program must then fail.
  int errors() const { return errors_; }

  // Seconds per iteration of the run with exactly this name ("BM_Encode6", "Burst/16/0"); 0 when it did not run.
  double Seconds(const std::string& name) const {
    const auto it = seconds_.find(name);
    return it == seconds_.end() ? 0 : it->second;
  }

  // Prints the time of `ours` over the time of `theirs` with `label`, and whether it is within `target` (no
  // verdict when target is 0). Returns the ratio, 0 when either did not run (a filter left it out).
  double PrintRatio(const std::string& label, const std::string& ours, const std::string& theirs,
                    double target) const {
    const double a = Seconds(ours), b = Seconds(theirs);
    if (a <= 0 || b <= 0) return 0;
    const double ratio = a / b;
    std::printf("  %-44s %5.2f", label.c_str(), ratio);
    if (target > 0) std::printf("  %s", ratio <= target ? "(met)" : "(NOT met)");
    std::printf("\n");
    return ratio;
  }

 private:
  std::map<std::string, double> seconds_;
  int errors_ = 0;
};

}  // namespace bench_support
