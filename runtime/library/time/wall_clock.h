// The wall clock every time object reads: the calendar second and a millisecond counter, behind a seam so
// that tests (and later the log service's tests) can set the time by hand.
#pragma once

#include <cstdint>

namespace runtime_library {
namespace ns_time {

// Threads: both operations may be called from any thread at once.
struct WallClock {
  // Seconds since 1970-01-01 00:00:00 UTC, as the C library's time() counts them.
  virtual int64_t CalendarSeconds() const = 0;
  // A millisecond counter that only moves forward and wraps at 2^32; differences are what count.
  virtual uint32_t ProcessMilliseconds() const = 0;

 protected:
  ~WallClock() = default;  // borrowed by the time classes, never deleted through this type
};

// The platform's clock: time() and the C++ steady clock.
const WallClock& SystemWallClock();

// Makes `clock` (borrowed; null: the system clock) the clock of every time object and returns the one it
// replaces (never null). The clock must outlive every read that may still be running when it is replaced.
const WallClock* SetWallClock(const WallClock* clock);
const WallClock& GetWallClock();

}  // namespace ns_time
}  // namespace runtime_library
