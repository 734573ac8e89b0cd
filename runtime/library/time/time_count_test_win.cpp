// The performance-counter stopwatches against a bounded wait of known length.
#include "runtime/library/time/time_count_win.h"

#include <gtest/gtest.h>

#include "common/windows_lean.h"

namespace {

using namespace runtime_library::ns_time;

// Waits about `ms` on an event nobody sets: time passing is what is measured here.
void LetTimePass(DWORD ms) {
  const HANDLE never = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  WaitForSingleObject(never, ms);
  CloseHandle(never);
}

TEST(Stopwatch, MeasuresElapsedMilliseconds) {
  IntervalStopwatch watch;
  EXPECT_EQ(0, IntervalStopwatchElapsedMs(watch));  // never started
  IntervalStopwatchStart(watch);
  CTimeCountWin count;
  const int64_t since_load = LoadTimeCount().Stop();
  LetTimePass(60);
  const int64_t elapsed = IntervalStopwatchElapsedMs(watch);
  EXPECT_GE(elapsed, 50);
  EXPECT_LT(elapsed, 10000);

  const int64_t stopped = count.Stop();
  EXPECT_GE(stopped, 50);
  EXPECT_EQ(stopped, count.GetMilliSeconds());
  EXPECT_EQ(stopped / 1000, count.GetSeconds());
  EXPECT_EQ(stopped * 1000, count.GetMicroSeconds());
  EXPECT_EQ(0, count.GetReserved());

  count.Start();
  EXPECT_LT(count.Stop(), stopped);
  EXPECT_GE(LoadTimeCount().Stop(), since_load + 50);  // counts from the library's load
}

}  // namespace
