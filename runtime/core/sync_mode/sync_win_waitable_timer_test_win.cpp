// The periodic timer with its own thread: timing, the stop latency, restarts, and that nothing spins.
#include "runtime/core/sync_mode/sync_win_waitable_timer_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "common/windows_lean.h"

namespace {

using runtime_core::ns_sync_mode::CSyncWinWaitableTimer;

// Runs the timer in real time and checks when its routine is called, on which thread, and what
// Destroy waits for. A Calls object goes in as the routine's argument and collects times and
// thread ids, which the test reads back under its mutex. The first call is expected about 1 s
// after arming and later ones every 100 ms, with wide upper bounds for a busy machine. Each test
// declares Calls before the timer, so it outlives a routine call made while the timer is being
// destroyed.
typedef CSyncWinWaitableTimer<100> Timer100;

// Multiplies before dividing to keep the milliseconds: 25,000,000 ticks at 10 MHz give 2500. The
// product would overflow only after some 29 years of ticks at that rate. The start point is
// arbitrary, so only differences between two results mean anything.
int64_t NowMs() {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return now.QuadPart * 1000 / frequency.QuadPart;
}

// CPU time (kernel and user) a thread has used, in milliseconds.
int64_t CpuMs(HANDLE thread) {
  FILETIME created, exited, kernel, user;
  if (!GetThreadTimes(thread, &created, &exited, &kernel, &user)) return -1;
  // A FILETIME counts units of 100 ns, so 150,000 ticks become 15 ms below. The high half is
  // widened first, because a 32-bit value cannot be shifted by 32.
  const auto ticks = [](const FILETIME& t) { return (static_cast<int64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
  return (ticks(kernel) + ticks(user)) / 10000;
}

// Gives the test its own handle, so it can still wait on a thread after the timer has let go of
// it. The caller closes the copy.
HANDLE Duplicate(HANDLE handle) {
  HANDLE copy = nullptr;
  DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS);
  return copy;
}

// Records each call of the routine: when, on which thread, and whether two ever overlapped.
class Calls {
 public:
  Calls() : reached_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
  ~Calls() { CloseHandle(reached_); }

  static void CALLBACK Routine(void* argument, DWORD, DWORD) { static_cast<Calls*>(argument)->Record(); }

  // Waits (at most timeout_ms) until `count` calls were made.
  bool WaitFor(size_t count, DWORD timeout_ms) {
    {
      // Storing the target and checking the calls already made happen under the lock Record uses,
      // so a call arriving in between cannot be missed. The wait itself is outside the lock, or
      // Record could never get in to signal.
      std::lock_guard<std::mutex> lock(mu_);
      want_ = count;
      if (times_.size() >= want_) SetEvent(reached_);
    }
    return WaitForSingleObject(reached_, timeout_ms) == WAIT_OBJECT_0;
  }
  std::vector<int64_t> times() const {
    std::lock_guard<std::mutex> lock(mu_);
    return times_;
  }
  std::vector<DWORD> threads() const {
    std::lock_guard<std::mutex> lock(mu_);
    return threads_;
  }
  int max_in_flight() const { return max_in_flight_; }

 private:
  void Record() {
    // Counted before mu_ is taken: holding the mutex across the Sleep would make the calls queue
    // up and hide an overlap, which shows here as 2.
    const int now_in = ++in_flight_;
    if (now_in > max_in_flight_) max_in_flight_ = now_in;
    Sleep(5);  // long enough that a second, overlapping call would be seen
    {
      std::lock_guard<std::mutex> lock(mu_);
      times_.push_back(NowMs());
      threads_.push_back(GetCurrentThreadId());
      if (want_ && times_.size() >= want_) SetEvent(reached_);
    }
    --in_flight_;
  }

  mutable std::mutex mu_;
  std::vector<int64_t> times_;
  std::vector<DWORD> threads_;
  // 0 until WaitFor sets a target; Record signals nothing before that.
  size_t want_ = 0;
  HANDLE reached_;
  std::atomic<int> in_flight_{0};
  std::atomic<int> max_in_flight_{0};
};

TEST(CSyncWinWaitableTimer, CallsAboutOneSecondAfterArmingThenOncePerPeriodOnItsThread) {
  Calls calls;
  Timer100 timer;
  const int64_t start = NowMs();
  ASSERT_EQ(1, timer.BeginTimer(&Calls::Routine, &calls, 1, 0, nullptr, nullptr));
  // Read before Destroy, after which the timer no longer has a thread handle.
  const DWORD own_thread = GetThreadId(timer.GetThreadHandle());
  ASSERT_TRUE(calls.WaitFor(5, 5000));
  timer.Destroy();

  const std::vector<int64_t> times = calls.times();
  EXPECT_GE(times[0] - start, 900);
  EXPECT_LT(times[0] - start, 2500);
  // Five calls span four periods, 400 ms, so the accepted range runs from 340 up to 1400 ms.
  EXPECT_GE(times[4] - times[0], 4 * 100 - 60) << "one call per period, not more";
  EXPECT_LT(times[4] - times[0], 4 * 100 + 1000);
  EXPECT_EQ(1, calls.max_in_flight());
  for (DWORD thread : calls.threads()) EXPECT_EQ(own_thread, thread);
  EXPECT_NE(GetCurrentThreadId(), own_thread);
  EXPECT_EQ(INVALID_HANDLE_VALUE, timer.GetThreadHandle());
}

TEST(CSyncWinWaitableTimer, DestroyRightAfterBeginTimerReturnsAfterTheFirstExpiry) {
  Calls calls;
  Timer100 timer;
  const int64_t start = NowMs();
  ASSERT_EQ(1, timer.BeginTimer(&Calls::Routine, &calls, 1, 0, nullptr, nullptr));
  HANDLE thread = Duplicate(timer.GetThreadHandle());
  timer.Destroy();
  EXPECT_GE(NowMs() - start, 900);
  EXPECT_EQ(1u, calls.times().size()) << "the routine runs once more during Destroy";
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 0)) << "the own thread has ended";
  CloseHandle(thread);
}

TEST(CSyncWinWaitableTimer, ASecondBeginTimerWaitsForTheFirstThread) {
  Calls calls;
  Timer100 timer;
  const int64_t start = NowMs();
  ASSERT_EQ(1, timer.BeginTimer(&Calls::Routine, &calls, 1, 0, nullptr, nullptr));
  HANDLE first = Duplicate(timer.GetThreadHandle());
  const DWORD first_id = GetThreadId(first);
  ASSERT_EQ(1, timer.BeginTimer(&Calls::Routine, &calls, 1, 0, nullptr, nullptr));
  EXPECT_GE(NowMs() - start, 900) << "the first thread ends only at its first expiry";
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(first, 0));
  const DWORD second_id = GetThreadId(timer.GetThreadHandle());
  ASSERT_TRUE(calls.WaitFor(2, 5000));
  timer.Destroy();
  const std::vector<DWORD> threads = calls.threads();
  // The first thread makes its one call while the second BeginTimer waits for it to end; all later
  // calls must come from the new thread.
  EXPECT_EQ(first_id, threads[0]);
  EXPECT_NE(first_id, second_id);
  for (size_t i = 1; i < threads.size(); ++i) EXPECT_EQ(second_id, threads[i]);
  CloseHandle(first);
}

// A Destroy with the message-wait flag on a thread whose own thread timer is never pumped (and with a
// WM_TIMER posted to it) must neither return before the timer thread ended nor burn the CPU meanwhile; the
// idle timer thread must not spin either.
TEST(CSyncWinWaitableTimer, NeitherTheIdleThreadNorAMessageWaitingDestroySpins) {
  Calls calls;
  Timer100 timer;
  MSG msg;
  PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
  // With no window, its WM_TIMER messages go to this thread's queue, where nothing removes them
  // until Destroy has returned.
  const UINT_PTR thread_timer = SetTimer(nullptr, 0, 10, nullptr);
  ASSERT_NE(0u, thread_timer);
  const int64_t start = NowMs();
  ASSERT_EQ(1, timer.BeginTimer(&Calls::Routine, &calls, 1, 1, nullptr, nullptr));
  HANDLE own = Duplicate(timer.GetThreadHandle());

  HANDLE never = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  WaitForSingleObject(never, 500);  // the own thread sleeps until the first expiry, about 1 s after arming
  CloseHandle(never);
  EXPECT_LT(CpuMs(own), 100) << "the idle timer thread spins";

  ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_TIMER, thread_timer, 0));
  // Measured right around Destroy, which starts about 500 ms after arming and so has some 500 ms
  // left to wait. A spinning wait would use most of that as CPU time, far above the limit of 50
  // ms.
  const int64_t cpu_before = CpuMs(GetCurrentThread());
  timer.Destroy();
  const int64_t destroy_cpu = CpuMs(GetCurrentThread()) - cpu_before;
  // The timer is stopped before the queue is emptied, so it cannot add further messages for later
  // tests.
  KillTimer(nullptr, thread_timer);
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
  }

  EXPECT_GE(NowMs() - start, 900);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(own, 0)) << "Destroy returned before the timer thread ended";
  EXPECT_EQ(1u, calls.times().size());
  EXPECT_LT(destroy_cpu, 50) << "the message wait of Destroy spins";
  CloseHandle(own);
}

TEST(CSyncWinWaitableTimer, WithoutOwnThreadRunsTheRoutineInTheArmingThreadsAlertableWaits) {
  {
    SCOPED_TRACE("a bare timer built armed has no thread and is destroyed at once");
    const int64_t start = NowMs();
    {
      Timer100 bare(1);
      EXPECT_EQ(INVALID_HANDLE_VALUE, bare.GetThreadHandle());
      EXPECT_TRUE(bare.IsValid());
    }
    EXPECT_LT(NowMs() - start, 500);
  }
  Calls calls;
  Timer100 timer(0);
  EXPECT_FALSE(timer.IsValid());
  ASSERT_EQ(1, timer.BeginTimer(&Calls::Routine, &calls, 0, 0, nullptr, nullptr));
  // Without its own thread the routine is queued to the arming thread and runs only in an
  // alertable wait, hence SleepEx with TRUE. Slices of 100 ms let the loop notice the 5 s deadline
  // if no call ever comes.
  const int64_t deadline = NowMs() + 5000;
  while (calls.times().empty() && NowMs() < deadline) SleepEx(100, TRUE);
  ASSERT_EQ(1u, calls.threads().size());
  EXPECT_EQ(GetCurrentThreadId(), calls.threads()[0]);
  EXPECT_EQ(1, timer.Lock()) << "an expiry ends the wait";
  EXPECT_EQ(1, timer.Unlock());
  timer.Destroy();
  SleepEx(0, TRUE);  // a routine call queued before the cancel runs while `calls` still lives
  EXPECT_FALSE(timer.IsValid());
}

}  // namespace
