// A gate in front of an object that is about to be destroyed while other threads may still call it: calls
// pass while it is open, and closing it waits until the calls inside have left.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace runtime_library {
namespace ns_log {

// Threads: Enter and Leave from any thread; Open and Close from the owner's. Close from inside a call
// would wait for itself: it is never called there.
// Edge: Close waits at most `timeout_ms` for the calls inside (a call blocked for longer is the caller's
// fault) and returns false then.
class CallGate {
 public:
  // True when the call may go on; it must then Leave.
  bool Enter() {
    m_iInside.fetch_add(1);
    if (m_iClosed.load() == 0) return true;
    m_iInside.fetch_sub(1);
    return false;
  }
  void Leave() { m_iInside.fetch_sub(1); }
  void Open() { m_iClosed.store(0); }
  bool Close(uint32_t timeout_ms) {
    m_iClosed.store(1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (m_iInside.load() != 0) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

 private:
  std::atomic<int32_t> m_iInside{0};
  std::atomic<int32_t> m_iClosed{0};
};

// One call through a gate, left at scope end. Test `passed()` before calling.
class CallGateScope {
 public:
  explicit CallGateScope(CallGate& gate) : m_Gate(gate), m_bPassed(gate.Enter()) {}
  ~CallGateScope() {
    if (m_bPassed) m_Gate.Leave();
  }
  CallGateScope(const CallGateScope&) = delete;
  CallGateScope& operator=(const CallGateScope&) = delete;
  bool passed() const { return m_bPassed; }

 private:
  CallGate& m_Gate;
  bool m_bPassed;
};

}  // namespace ns_log
}  // namespace runtime_library
