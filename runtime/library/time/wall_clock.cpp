// The system wall clock and the replaceable clock the time classes read.
#include "runtime/library/time/wall_clock.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace runtime_library {
namespace ns_time {
namespace {

class SystemClock final : public WallClock {
 public:
  int64_t CalendarSeconds() const override { return static_cast<int64_t>(std::time(nullptr)); }
  // The cast keeps the low 32 bits, so the counter wraps about every 49.7 days; unsigned
  // subtraction still gives the right distance across one wrap.
  uint32_t ProcessMilliseconds() const override {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
  }
};

const SystemClock g_system_clock;
// Holds no null at any time, so GetWallClock dereferences it without a check.
std::atomic<const WallClock*> g_clock{&g_system_clock};

}  // namespace

const WallClock& SystemWallClock() { return g_system_clock; }

const WallClock* SetWallClock(const WallClock* clock) {
  // The release half pairs with the acquire load in GetWallClock, so a reader sees the new clock
  // fully built.
  return g_clock.exchange(clock ? clock : &g_system_clock, std::memory_order_acq_rel);
}

const WallClock& GetWallClock() { return *g_clock.load(std::memory_order_acquire); }

}  // namespace ns_time
}  // namespace runtime_library
