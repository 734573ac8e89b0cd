// The performance-counter stopwatches.
#include "runtime/library/time/time_count_win.h"

#include "common/windows_lean.h"

namespace runtime_library {
namespace ns_time {
namespace {

int64_t Counter() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

int64_t Frequency() {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return frequency.QuadPart;
}

int64_t ElapsedMs(int64_t start, int64_t frequency) {
  // Multiplying first keeps the fraction: 25,000 counts at 10,000,000 a second give 25,000,000 /
  // 10,000,000 = 2 ms, where dividing first would give 0. The test keeps a record never started
  // from dividing by zero.
  return frequency > 0 ? (Counter() - start) * 1000 / frequency : 0;
}

// Built during the library's static initialisation, so the load time is its start.
[[maybe_unused]] CTimeCountWin& g_load_time_count = LoadTimeCount();

}  // namespace

void IntervalStopwatchStart(IntervalStopwatch& watch) {
  watch.frequency = Frequency();
  watch.start = Counter();
}

int64_t IntervalStopwatchElapsedMs(const IntervalStopwatch& watch) { return ElapsedMs(watch.start, watch.frequency); }

CTimeCountWin::CTimeCountWin() : m_i64Frequency(Frequency()), m_i64Start(Counter()) {}

void CTimeCountWin::Start() { m_i64Start = Counter(); }

int64_t CTimeCountWin::Stop() {
  // The start stays put, so a second Stop measures from the same Start and replaces the kept
  // value.
  m_i64Elapsed = ElapsedMs(m_i64Start, m_i64Frequency);
  return m_i64Elapsed;
}

int64_t CTimeCountWin::PeekMs() const { return ElapsedMs(m_i64Start, m_i64Frequency); }

CTimeCountWin& LoadTimeCount() {
  // Built on the first call, so another static initialiser may call this before g_load_time_count
  // is set.
  static CTimeCountWin count;
  return count;
}

}  // namespace ns_time
}  // namespace runtime_library
