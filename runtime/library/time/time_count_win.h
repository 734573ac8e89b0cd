// Millisecond stopwatches over the performance counter: a plain record with two functions (the named-key
// waits measure their limit with it) and the stopwatch class, with one instance started at load.
#pragma once

#include <cstdint>

namespace runtime_library {
namespace ns_time {

struct IntervalStopwatch {
  int64_t frequency = 0;  // counts per second
  int64_t start = 0;      // the counter at the start
};

// Reads the frequency and the counter.
void IntervalStopwatchStart(IntervalStopwatch& watch);
// (counter now - counter at the start) * 1000 / frequency; 0 for a record never started.
int64_t IntervalStopwatchElapsedMs(const IntervalStopwatch& watch);

// Slots in declaration order. Threads: an object belongs to one thread.
class ITimeCount {
 public:
  virtual void Start() = 0;                      // 0: reads the counter
  virtual int64_t Stop() = 0;                    // 1: milliseconds since Start, kept and returned
  virtual int64_t GetSeconds() const = 0;        // 2: the kept value / 1000
  virtual int64_t GetMilliSeconds() const = 0;   // 3: the kept value
  virtual int64_t GetMicroSeconds() const = 0;   // 4: the kept value * 1000
  virtual int64_t GetReserved() const = 0;       // 5: the first field, which nothing writes (0)
  virtual ~ITimeCount() {}
};

// Every operation a stub answering 0.
class CTimeCountFake : public ITimeCount {
 public:
  void Start() override {}
  int64_t Stop() override { return 0; }
  int64_t GetSeconds() const override { return 0; }
  int64_t GetMilliSeconds() const override { return 0; }
  int64_t GetMicroSeconds() const override { return 0; }
  int64_t GetReserved() const override { return 0; }
};

// Reads the frequency when built and starts at once.
class CTimeCountWin : public CTimeCountFake {
 public:
  CTimeCountWin();
  void Start() override;
  int64_t Stop() override;
  int64_t GetSeconds() const override { return m_i64Elapsed / 1000; }
  int64_t GetMilliSeconds() const override { return m_i64Elapsed; }
  int64_t GetMicroSeconds() const override { return m_i64Elapsed * 1000; }
  int64_t GetReserved() const override { return m_i64Reserved; }
  // Milliseconds since Start, neither kept nor changing the object; any thread while nobody calls Start.
  int64_t PeekMs() const;

 private:
  int64_t m_i64Reserved = 0;
  int64_t m_i64Frequency = 0;
  int64_t m_i64Start = 0;
  int64_t m_i64Elapsed = 0;
};

// The process-wide stopwatch, started when the library is loaded; its Stop gives the milliseconds since.
// Threads: as any stopwatch, one caller at a time.
CTimeCountWin& LoadTimeCount();

}  // namespace ns_time
}  // namespace runtime_library
