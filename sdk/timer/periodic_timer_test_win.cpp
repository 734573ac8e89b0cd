// The periodic timer: runs on its own thread once per period, a stop that takes effect at once, a stop from
// another thread that waits for a running routine, and a stop (and delete) from inside the routine.
#include "sdk/timer/periodic_timer_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

using sdk_timer::CPeriodicTimer;

class Event {
 public:
  Event() : h_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
  ~Event() { CloseHandle(h_); }
  void Set() { SetEvent(h_); }
  bool Wait(DWORD ms) const { return WaitForSingleObject(h_, ms) == WAIT_OBJECT_0; }
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
};

// What the routines below see and do.
struct Probe {
  std::atomic<int> runs{0};
  std::atomic<DWORD> thread{0};
  Event third_run;
  Event entered;
  Event release;
  HANDLE own_thread = nullptr;  // a handle to the timer's thread, taken in the routine
  CPeriodicTimer* stop_me = nullptr;
  bool delete_me = false;
};

void CALLBACK Count(void* argument, DWORD, DWORD) {
  auto* probe = static_cast<Probe*>(argument);
  probe->thread = GetCurrentThreadId();
  if (++probe->runs == 3) probe->third_run.Set();
}

void CALLBACK Block(void* argument, DWORD, DWORD) {
  auto* probe = static_cast<Probe*>(argument);
  ++probe->runs;
  probe->entered.Set();
  probe->release.Wait(10000);
}

void CALLBACK StopFromInside(void* argument, DWORD, DWORD) {
  auto* probe = static_cast<Probe*>(argument);
  ++probe->runs;
  if (probe->own_thread == nullptr) {
    DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &probe->own_thread, SYNCHRONIZE,
                    FALSE, 0);
  }
  if (probe->stop_me != nullptr) {
    EXPECT_TRUE(probe->stop_me->OnTimerThread());
    if (probe->delete_me) {
      delete probe->stop_me;  // the destructor stops it
    } else {
      probe->stop_me->Stop();
    }
    probe->stop_me = nullptr;
  }
  probe->entered.Set();
}

class PeriodicTimerTest : public testing::Test {
 protected:
  void SetUp() override { sdk_timer::SetTimerScheduleForTests(10, 10); }
  void TearDown() override { sdk_timer::SetTimerScheduleForTests(0, 0); }
};

TEST_F(PeriodicTimerTest, RunsTheRoutineOnItsOwnThreadEachPeriod) {
  Probe probe;
  CPeriodicTimer timer(60000);
  EXPECT_FALSE(timer.Running());
  ASSERT_TRUE(timer.Start(&Count, &probe));
  EXPECT_TRUE(timer.Running());
  EXPECT_FALSE(timer.OnTimerThread());
  ASSERT_TRUE(probe.third_run.Wait(5000));
  EXPECT_NE(GetCurrentThreadId(), probe.thread.load());
  EXPECT_GE(timer.RunCount(), 2u);  // a run counts once its routine has returned
  timer.Stop();
  EXPECT_FALSE(timer.Running());
  EXPECT_EQ(0u, timer.RunCount());
  const int after = probe.runs.load();
  // Once Stop has returned nothing runs any more: give the old schedule many periods to show it.
  Sleep(100);
  EXPECT_EQ(after, probe.runs.load());
}

TEST(PeriodicTimer, AStopTakesEffectAtOnceOnTheRealSchedule) {
  // First run one second after the start: a stop before it neither waits for it nor runs the routine.
  Probe probe;
  CPeriodicTimer timer(60000);
  ASSERT_TRUE(timer.Start(&Count, &probe));
  const DWORD start = GetTickCount();
  timer.Stop();
  EXPECT_LT(GetTickCount() - start, 500u);
  EXPECT_EQ(0, probe.runs.load());

  // And the first run does come about one second after the start.
  ASSERT_TRUE(timer.Start(&Count, &probe));
  const DWORD begun = GetTickCount();
  while (probe.runs.load() == 0 && GetTickCount() - begun < 5000) Sleep(5);
  EXPECT_EQ(1, probe.runs.load());
  EXPECT_GE(GetTickCount() - begun, 900u);
  timer.Stop();
}

TEST_F(PeriodicTimerTest, AStopFromAnotherThreadWaitsForTheRunningRoutine) {
  Probe probe;
  CPeriodicTimer timer(60000);
  ASSERT_TRUE(timer.Start(&Block, &probe));
  ASSERT_TRUE(probe.entered.Wait(5000));
  Event stopped;
  std::thread stopper([&] {
    timer.Stop();
    stopped.Set();
  });
  EXPECT_FALSE(stopped.Wait(200));  // the routine still runs
  probe.release.Set();
  EXPECT_TRUE(stopped.Wait(5000));
  stopper.join();
  EXPECT_EQ(1, probe.runs.load());
}

TEST_F(PeriodicTimerTest, AStopFromInsideTheRoutineReturnsAndTheThreadEndsByItself) {
  for (bool delete_it : {false, true}) {
    SCOPED_TRACE(delete_it ? "deleted inside" : "stopped inside");
    Probe probe;
    auto* timer = new CPeriodicTimer(60000);
    probe.stop_me = timer;
    probe.delete_me = delete_it;
    ASSERT_TRUE(timer->Start(&StopFromInside, &probe));
    ASSERT_TRUE(probe.entered.Wait(5000));
    ASSERT_NE(nullptr, probe.own_thread);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(probe.own_thread, 5000));
    CloseHandle(probe.own_thread);
    EXPECT_EQ(1, probe.runs.load());
    if (!delete_it) {
      EXPECT_FALSE(timer->Running());
      delete timer;
    }
  }
}

TEST_F(PeriodicTimerTest, AStartStopsTheThreadThatRuns) {
  Probe first, second;
  CPeriodicTimer timer(60000);
  ASSERT_TRUE(timer.Start(&Count, &first));
  ASSERT_TRUE(first.third_run.Wait(5000));
  ASSERT_TRUE(timer.Start(&Count, &second));
  const int first_runs = first.runs.load();
  ASSERT_TRUE(second.third_run.Wait(5000));
  EXPECT_EQ(first_runs, first.runs.load());
  EXPECT_FALSE(timer.Start(nullptr, &first));
  EXPECT_FALSE(timer.Running());
}

}  // namespace
