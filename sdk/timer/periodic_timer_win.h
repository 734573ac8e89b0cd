// CPeriodicTimer: a routine run once per period on a thread of its own, as the service client's message
// polls and the dynamic key's minute check run: the first run one second after the start, then one every
// period. The thread waits on a periodic waitable timer and runs the routine at each expiry.
//
// It differs from the runtime library's waitable-timer policy where a host would notice: the thread also
// waits on a stop event, so a stop takes effect at once instead of at the next expiry (up to a minute); a
// timer may be stopped from inside its own routine (a host that frees its client from the notification):
// the stop then returns at once and the thread ends by itself when the routine returns; and the routine is
// no completion routine, so it never runs inside itself when it waits alertably. Expiries that pass while
// the routine runs make one more run, not several.
//
// Threads: Start and Stop from one thread at a time, or from inside the routine. The routine runs on the
// timer's thread, one call per expiry, never two at once.
// Ownership: the thread holds the module of this code while it runs and works on a control block of its own,
// so it may end after the timer object (and after the host freed the library).
// Edge: once Stop returns no routine starts any more; a Stop from another thread first waits until a running
// routine has returned. A start that cannot create its thread leaves the timer stopped (Start false).
#pragma once

#include <cstdint>
#include <memory>

#include "common/windows_lean.h"

namespace sdk_timer {

class CPeriodicTimer {
 public:
  explicit CPeriodicTimer(uint32_t periodMs);
  ~CPeriodicTimer();  // Stop
  CPeriodicTimer(const CPeriodicTimer&) = delete;
  CPeriodicTimer& operator=(const CPeriodicTimer&) = delete;

  // Stops what runs, then runs `routine(argument, low, high)` (the expiry time's two words) on a new thread.
  bool Start(PTIMERAPCROUTINE routine, void* argument);
  void Stop();

  bool Running() const { return control_ != nullptr; }
  // True on this timer's own thread (inside its routine).
  bool OnTimerThread() const;
  // How many times the routine ran since the last Start (0 when stopped).
  uint32_t RunCount() const;
  uint32_t period() const { return period_; }

  struct Control;

 private:
  uint32_t period_;
  std::shared_ptr<Control> control_;  // shared with the running thread
  HANDLE thread_ = nullptr;
  DWORD threadId_ = 0;
};

// Tests run the timers faster: every timer started afterwards has its first run after `firstDueMs` and then
// one every `periodMs` (both 0: the real schedule again). Threads: set before the timers start.
void SetTimerScheduleForTests(uint32_t firstDueMs, uint32_t periodMs);

}  // namespace sdk_timer
