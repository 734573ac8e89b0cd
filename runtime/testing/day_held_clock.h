// Test double for the wall clock: the system clock, held inside the local day it was made in. From that
// day's last second on it stands still (its millisecond counter too, once the real second is over), so a
// test that runs across midnight files its records under the same day it computes for its expectations.
#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>

#include "runtime/library/time/wall_clock.h"

namespace runtime_testing {

// Threads: reads from any thread. Installs itself for its own lifetime and puts the previous clock back.
class DayHeldClock : public runtime_library::ns_time::WallClock {
 public:
  DayHeldClock() : last_second_(LastSecondOfToday()), previous_(runtime_library::ns_time::SetWallClock(this)) {}
  ~DayHeldClock() { runtime_library::ns_time::SetWallClock(previous_); }
  DayHeldClock(const DayHeldClock&) = delete;
  DayHeldClock& operator=(const DayHeldClock&) = delete;

  int64_t CalendarSeconds() const override {
    const int64_t now = System().CalendarSeconds();
    return now < last_second_ ? now : last_second_;
  }
  uint32_t ProcessMilliseconds() const override {
    const uint32_t now = System().ProcessMilliseconds();
    if (System().CalendarSeconds() <= last_second_) return now;
    uint32_t unset = 0;
    held_.compare_exchange_strong(unset, now != 0 ? now : 1);  // the first read past the day holds it
    return held_.load();
  }

 private:
  static const runtime_library::ns_time::WallClock& System() { return runtime_library::ns_time::SystemWallClock(); }
  static int64_t LastSecondOfToday() {
    const std::time_t now = static_cast<std::time_t>(System().CalendarSeconds());
    std::tm fields = *std::localtime(&now);
    fields.tm_hour = 23;
    fields.tm_min = 59;
    fields.tm_sec = 59;
    fields.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&fields));
  }

  const int64_t last_second_;
  mutable std::atomic<uint32_t> held_{0};  // 0 until the real day is over
  const runtime_library::ns_time::WallClock* previous_;
};

}  // namespace runtime_testing
