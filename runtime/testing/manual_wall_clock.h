// Test double for the wall clock: a calendar time and a millisecond counter set and moved by hand. It
// installs itself for its own lifetime and puts the previous clock back at destruction.
#pragma once

#include <atomic>
#include <cstdint>

#include "runtime/library/time/wall_clock.h"

namespace runtime_testing {

// Threads: reads from any thread; Advance and Set from the test's thread.
class ManualWallClock : public runtime_library::ns_time::WallClock {
 public:
  // Starts at `seconds` exactly, with the millisecond counter at `counter` (just below the wrap by default).
  explicit ManualWallClock(int64_t seconds, uint32_t counter = 0xFFFFFF00u)
      : epoch_ms_(seconds * 1000), counter_(counter), previous_(runtime_library::ns_time::SetWallClock(this)) {}
  ~ManualWallClock() { runtime_library::ns_time::SetWallClock(previous_); }
  ManualWallClock(const ManualWallClock&) = delete;
  ManualWallClock& operator=(const ManualWallClock&) = delete;

  int64_t CalendarSeconds() const override {
    const int64_t ms = epoch_ms_.load();
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
  }
  uint32_t ProcessMilliseconds() const override { return counter_.load(); }

  // Moves both the calendar time and the counter.
  void Advance(uint32_t ms) {
    epoch_ms_ += ms;
    counter_ += ms;
  }
  // Sets the calendar time to the start of `seconds`; the counter moves on by 1 ms (it never goes back).
  void SetSeconds(int64_t seconds) {
    epoch_ms_ = seconds * 1000;
    counter_ += 1;
  }

 private:
  std::atomic<int64_t> epoch_ms_;
  std::atomic<uint32_t> counter_;
  const runtime_library::ns_time::WallClock* previous_;
};

}  // namespace runtime_testing
