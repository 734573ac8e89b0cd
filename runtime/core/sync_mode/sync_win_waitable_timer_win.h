// The waitable-timer lock policy, mainly a periodic callback: BeginTimer arms the timer with a completion
// routine and, on request, starts a thread of its own that sleeps alertably, so that the routine runs on that
// thread once per period.
#pragma once

#include <process.h>

#include <atomic>
#include <cstdint>

#include "runtime/core/design_patten/memory_allocation/smart_ptr_guarded_win.h"
#include "runtime/core/sync_mode/sync_mode_win.h"

namespace runtime_core {
namespace ns_sync_mode {

template <class Owner>
struct CWaitableTimerParam {  // ten 32-bit words, read by the timer's own thread
  HANDLE hTimer;
  uint32_t dwPeriod;
  uint32_t dwDueTimeLow;
  int32_t iDueTimeHigh;
  int32_t bManualReset;
  PTIMERAPCROUTINE pfnRoutine;
  void* pArgument;
  int32_t bResume;
  uint32_t dwTimeout;
  Owner* pOwner;
};

// dwPeriod ms between expiries; iDueSeconds until the first (negative: relative to arming, -1 one second);
// bManualReset; a default routine; bResume (0: do not wake a suspended system); dwTimeout of the waits of
// Lock and Destroy (4294967295: INFINITE).
//
// Threads: BeginTimer and Destroy come from one owner thread. The routine runs on the timer's own thread,
// one call per expiry, never two at once, concurrently with the owner's other threads.
// Stop latency (intended): the own thread looks at the stop flag only when an expiry wakes it, so Destroy
// returns after the next expiry and the routine runs once more meanwhile. Owners call Destroy while
// everything the routine touches is alive, and never from a library's unload (the exiting thread needs the
// loader lock).
template <uint32_t dwPeriod, int32_t iDueSeconds = -1, int32_t bManualReset = 0, PTIMERAPCROUTINE pfnRoutine = nullptr,
          int32_t bResume = 0, uint32_t dwTimeout = 4294967295u>
class CSyncWinWaitableTimer
    : public CSyncModeFake<CSyncModeType<
          CSyncWinWaitableTimer<dwPeriod, iDueSeconds, bManualReset, pfnRoutine, bResume, dwTimeout>, HANDLE,
          LPSECURITY_ATTRIBUTES>> {
 public:
  typedef CWaitableTimerParam<CSyncWinWaitableTimer> ParamType;

  // With bCreateNow, arms a bare periodic timer at once (no routine, no thread).
  explicit CSyncWinWaitableTimer(int bCreateNow = 1)
      : m_dwPeriod(dwPeriod),
        m_llDueTime(static_cast<int64_t>(iDueSeconds) * 10000000),
        m_iManualReset(bManualReset),
        m_iResume(bResume),
        m_dwTimeout(dwTimeout),
        m_pfnRoutine(pfnRoutine),
        m_pArgument(nullptr),
        m_iOwnThread(0),
        m_iStop(0),
        m_hThread(INVALID_HANDLE_VALUE),
        m_iMessageWait(0) {
    this->m_pThis = this;
    if (bCreateNow) BeginTimer(nullptr, nullptr, 0, 0, nullptr, nullptr);
  }
  ~CSyncWinWaitableTimer() override { Destroy(); }

  void InitParam() override {
    m_dwPeriod = dwPeriod;
    m_llDueTime = static_cast<int64_t>(iDueSeconds) * 10000000;
    m_iManualReset = bManualReset;
    m_iResume = bResume;
    m_dwTimeout = dwTimeout;
    m_pfnRoutine = nullptr;
    m_pArgument = nullptr;
  }

  // Stops what runs (Destroy), creates a new anonymous timer and arms it: on a thread of its own (which
  // then owns the routine's calls) or on the calling thread, whose alertable waits run the routine. Returns
  // the created flag: 1 when armed. With an own thread and no routine, each expiry still wakes the thread
  // (and runs nothing), so Destroy ends it the same way.
  virtual int BeginTimer(PTIMERAPCROUTINE pRoutine, void* pArgument, int bOwnThread, int bMessageWait,
                         LPSECURITY_ATTRIBUTES pAttributes, const char*) {
    if (this->m_iCreated) Destroy();
    this->m_Native = CreateWaitableTimerA(pAttributes, m_iManualReset, nullptr);
    if (!IsValid()) return this->m_iCreated;
    m_iOwnThread.store(bOwnThread ? 1 : 0);
    m_pfnRoutine = pRoutine;
    m_pArgument = pArgument;
    if (bOwnThread) {
      m_iMessageWait = bMessageWait;
      m_iStop.store(0);
      ParamType param = {this->m_Native,
                         m_dwPeriod,
                         static_cast<uint32_t>(static_cast<uint64_t>(m_llDueTime) & 0xFFFFFFFFu),
                         static_cast<int32_t>(m_llDueTime >> 32),
                         m_iManualReset,
                         m_pfnRoutine,
                         m_pArgument,
                         m_iResume,
                         m_dwTimeout,
                         this};
      m_spParam.Reset(param);
      unsigned threadId = 0;
      const uintptr_t thread = _beginthreadex(nullptr, 0, &TimerThread, &m_spParam, 0, &threadId);
      if (thread == 0) {
        CloseHandle(this->m_Native);
        this->m_Native = nullptr;
        m_iOwnThread.store(0);
        return this->m_iCreated;
      }
      m_hThread = reinterpret_cast<HANDLE>(thread);
      this->m_iCreated = 1;
      return 1;
    }
    LARGE_INTEGER due;
    due.QuadPart = m_llDueTime;
    this->m_iCreated = SetWaitableTimer(this->m_Native, &due, static_cast<LONG>(m_dwPeriod), m_pfnRoutine,
                                        m_pArgument, m_iResume) ? 1 : 0;
    return this->m_iCreated;
  }

  int Create(LPSECURITY_ATTRIBUTES pAttributes, const char* pszName) override {
    return BeginTimer(m_pfnRoutine, m_pArgument, 0, 0, pAttributes, pszName);
  }
  int IsValid() override { return this->m_Native != nullptr && this->m_Native != INVALID_HANDLE_VALUE; }

  // Waits up to the time-out for an expiry; an auto-reset timer is then owned until Unlock re-arms it.
  int Lock() override {
    if (!this->m_iCreated || !IsValid()) BeginTimer(m_pfnRoutine, m_pArgument, 0, 0, nullptr, nullptr);
    if (!IsValid() || WaitForSingleObject(this->m_Native, m_dwTimeout) != WAIT_OBJECT_0) return 0;
    if (!m_iManualReset) this->m_iLocked = 1;
    return 1;
  }
  int Unlock() override {
    if (!m_iManualReset && this->m_iLocked == 1) {
      LARGE_INTEGER due;
      due.QuadPart = m_llDueTime;
      this->m_iCreated = SetWaitableTimer(this->m_Native, &due, static_cast<LONG>(m_dwPeriod), m_pfnRoutine,
                                          m_pArgument, m_iResume) ? 1 : 0;
    }
    this->m_iLocked = 0;
    return 1;
  }

  // Ends the own thread (stop flag, then a wait of up to the time-out, which lasts until the next expiry),
  // then cancels and closes the timer. A message wait ends only when the thread has ended: a timer message
  // for the destroying thread does not count, and once one arrived the rest of the wait ignores messages,
  // so an unpumped thread timer cannot make it spin.
  int Destroy() override {
    if (m_iOwnThread.load()) {
      m_iStop.store(1);
      if (m_hThread != INVALID_HANDLE_VALUE && m_hThread != nullptr) {
        if (IsValid() && this->m_iCreated == 1) WaitForOwnThread();
        CloseHandle(m_hThread);
        m_hThread = INVALID_HANDLE_VALUE;
      }
    }
    if (IsValid()) {
      CancelWaitableTimer(this->m_Native);
      CloseHandle(this->m_Native);
    }
    this->m_Native = nullptr;
    this->m_iCreated = 0;
    return 1;
  }

  // The own thread's handle (INVALID_HANDLE_VALUE when there is none); the timer keeps ownership.
  HANDLE GetThreadHandle() const { return m_hThread; }

 private:
  void WaitForOwnThread() {
    if (!m_iMessageWait) {
      WaitForSingleObject(m_hThread, m_dwTimeout);
      return;
    }
    const DWORD code = MsgWaitForMultipleObjectsEx(1, &m_hThread, m_dwTimeout, QS_TIMER, 0);
    if (code == WAIT_OBJECT_0 + 1) WaitForSingleObject(m_hThread, m_dwTimeout);
  }

  static unsigned __stdcall TimerThread(void* pArgument) {
    auto* spParam = static_cast<design_patten::memory_allocation::SmartPtrGuarded<ParamType>*>(pArgument);
    const ParamType param = **spParam;
    CSyncWinWaitableTimer* owner = param.pOwner;
    owner->m_iOwnThread.store(1);
    LARGE_INTEGER due;
    due.LowPart = param.dwDueTimeLow;
    due.HighPart = param.iDueTimeHigh;
    SetWaitableTimer(param.hTimer, &due, static_cast<LONG>(param.dwPeriod),
                     param.pfnRoutine ? param.pfnRoutine : &WakeOnly, param.pArgument, param.bResume);
    // At least one sleep: a stop asked for before this thread got here still waits for the first expiry, so
    // the routine always runs once more during Destroy, as owners rely on.
    do {
      SleepEx(INFINITE, TRUE);
    } while (!owner->m_iStop.load());
    return 1;
  }
  // Stands in for a missing routine, so that each expiry still ends one sleep of the own thread.
  static void CALLBACK WakeOnly(void*, DWORD, DWORD) {}

  uint32_t m_dwPeriod;
  int64_t m_llDueTime;  // 100-ns units as SetWaitableTimer takes it
  int32_t m_iManualReset;
  int32_t m_iResume;
  uint32_t m_dwTimeout;
  PTIMERAPCROUTINE m_pfnRoutine;
  void* m_pArgument;
  std::atomic<int32_t> m_iOwnThread;
  std::atomic<int32_t> m_iStop;  // written by the destroying thread, read by the timer thread
  HANDLE m_hThread;
  int32_t m_iMessageWait;
  design_patten::memory_allocation::SmartPtrGuarded<ParamType> m_spParam;
};

}  // namespace ns_sync_mode
}  // namespace runtime_core
