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

// A borrowed object behind a gate: calls reach it only while it is bound, and unbinding waits for the calls
// inside before the owner destroys it. Threads: With from any thread; Bind and Unbind from the owner's.
template <class T>
class GatedPointer {
 public:
  void Bind(T* object) {
    m_pObject.store(object);
    m_Gate.Open();
  }
  void Unbind(uint32_t timeout_ms) {
    m_Gate.Close(timeout_ms);
    m_pObject.store(nullptr);
  }
  // `call(object)` while bound, else `otherwise`.
  template <class R, class Call>
  R With(R otherwise, Call&& call) {
    CallGateScope scope(m_Gate);
    T* object = scope.passed() ? m_pObject.load() : nullptr;
    return object != nullptr ? call(*object) : otherwise;
  }

 private:
  CallGate m_Gate;
  std::atomic<T*> m_pObject{nullptr};
};

}  // namespace ns_log
}  // namespace runtime_library
