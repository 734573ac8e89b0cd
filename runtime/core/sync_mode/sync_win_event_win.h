// The event lock policy: a manual-reset event is a gate (Lock passes while it is signalled), an auto-reset
// event a hand-over lock (Lock takes it, Unlock passes it on).
#pragma once

#include <cstdint>
#include <string>

#include "runtime/core/sync_mode/sync_mode_win.h"

namespace runtime_core {
namespace ns_sync_mode {

// bManualReset, bInitialState and the time-out of Lock in milliseconds (4294967295: INFINITE).
template <int bManualReset, int bInitialState, uint32_t dwTimeout>
class CSyncWinEvent
    : public CSyncModeFake<CSyncModeType<CSyncWinEvent<bManualReset, bInitialState, dwTimeout>, HANDLE, LPSECURITY_ATTRIBUTES>> {
 public:
  explicit CSyncWinEvent(int bCreateNow = 1)
      : m_iManualReset(bManualReset), m_iInitialState(bInitialState), m_dwTimeout(dwTimeout) {
    this->m_pThis = this;
    if (bCreateNow) Create(nullptr, nullptr);
  }
  ~CSyncWinEvent() override { Destroy(); }

  void InitParam() override {
    m_iManualReset = bManualReset;
    m_iInitialState = bInitialState;
    m_dwTimeout = dwTimeout;
  }
  // Always anonymous (the name is not used). Returns 1 even when the platform refused: test IsValid.
  int Create(LPSECURITY_ATTRIBUTES pAttributes, const char*) override {
    Destroy();  // a second Create replaces the event instead of leaking it
    this->m_Native = CreateEventA(pAttributes, m_iManualReset, m_iInitialState, nullptr);
    if (IsValid()) this->m_iCreated = 1;
    return 1;
  }
  int IsValid() override { return this->m_Native != nullptr && this->m_Native != INVALID_HANDLE_VALUE; }
  int Destroy() override {
    if (IsValid() && this->m_iCreated) {
      CloseHandle(this->m_Native);
      this->m_Native = nullptr;
      this->m_iCreated = 0;
    }
    return 1;
  }
  // Waits up to the time-out; 1 when the event was signalled (an auto-reset event is then owned).
  int Lock() override {
    if (!this->m_iCreated || !IsValid()) Create(nullptr, nullptr);
    if (!IsValid()) return 0;
    if (WaitForSingleObject(this->m_Native, m_dwTimeout) != WAIT_OBJECT_0) return 0;
    if (!m_iManualReset) this->m_iLocked = 1;
    return 1;
  }
  // Hands an owned auto-reset event on; changes nothing for a manual-reset event.
  int Unlock() override {
    if (!m_iManualReset && this->m_iLocked == 1) SetEvent(this->m_Native);
    this->m_iLocked = 0;
    return 1;
  }
  int Signal() override { return SetEvent(this->m_Native) ? 1 : 0; }
  int Wait() override { return Lock(); }
  uint32_t WaitFor(HANDLE* pHandle, uint32_t dwMilliseconds) override {
    return pHandle ? WaitForSingleObject(*pHandle, dwMilliseconds) : WAIT_FAILED;
  }
  int Reset() override { return ResetEvent(this->m_Native) ? 1 : 0; }
  // Resets this event, then signals the other handle and waits on this event in one step.
  int SignalAndWait(HANDLE* pOther, uint32_t dwMilliseconds) override {
    if (!pOther) return 0;
    Reset();
    return SignalObjectAndWait(*pOther, this->m_Native, dwMilliseconds, FALSE) == WAIT_OBJECT_0 ? 1 : 0;
  }
  using CSyncModeFake<CSyncModeType<CSyncWinEvent, HANDLE, LPSECURITY_ATTRIBUTES>>::SignalAndWait;

  static std::string SpelledName() {
    return "class runtime_core::ns_sync_mode::CSyncWinEvent<" + std::to_string(bManualReset) + "," +
           std::to_string(bInitialState) + "," + std::to_string(dwTimeout) + ">";
  }

 private:
  int32_t m_iManualReset;
  int32_t m_iInitialState;
  uint32_t m_dwTimeout;
};

}  // namespace ns_sync_mode
}  // namespace runtime_core
