// The per-thread record of a thread set: attributes, handle, the owner's parameter and the run record.
#pragma once

#include <atomic>
#include <cstdint>

#include "runtime/core/design_patten/memory_allocation/smart_ptr_guarded_win.h"
#include "runtime/core/thread/thread_attr_win.h"
#include "runtime/core/thread/thread_handle_win.h"

namespace runtime_core {
namespace thread {

// Run states. A thread ends its loop when it finds kRunStop.
enum : int32_t {
  kRunStarted = -2,
  kRunStop = -1,
  kRunSuspended = 0,  // the collector resumes it
  kRunResumed = 1,    // resumed by the collector
};

// The owner handed to a thread through its record.
template <class Owner>
struct CThreadParam {
  Owner* m_pOwner = nullptr;
};

// Eight 32-bit words. The run state is written by the collector and read by the thread at its own pace.
struct CThreadRunRecord {
  void* pThreadSet = nullptr;
  std::atomic<int32_t> iRunState{kRunStarted};
  void* pOwner = nullptr;
  int32_t iCallerValue = -1;      // BeginThread's value 6
  int32_t iCallerValue2 = 100;    // BeginThread's value 3
  int32_t iSpanMinutesMs = 5;     // BeginThread's minutes times 60,000
  int32_t iSpanSecondsMs = 1;     // BeginThread's seconds times 1,000
  int32_t iRegisterFailed = 0;    // 1: the record is not in the thread map

  CThreadRunRecord() = default;
  CThreadRunRecord(const CThreadRunRecord& other) { *this = other; }
  CThreadRunRecord& operator=(const CThreadRunRecord& other) {
    pThreadSet = other.pThreadSet;
    iRunState.store(other.iRunState.load());
    pOwner = other.pOwner;
    iCallerValue = other.iCallerValue;
    iCallerValue2 = other.iCallerValue2;
    iSpanMinutesMs = other.iSpanMinutesMs;
    iSpanSecondsMs = other.iSpanSecondsMs;
    iRegisterFailed = other.iRegisterFailed;
    return *this;
  }
};

// Shared by the thread set's map and, without a reference of its own, by the thread (its argument). Its
// destruction closes the thread handle.
template <class Param, class Attr = CThreadAttrWin, class Handle = CThreadHandleWin>
class CAllThreadMetaEx : public Attr, public Handle {
 public:
  typedef unsigned(__stdcall* ThreadProc)(void*);

  CAllThreadMetaEx() : m_dwThreadId(4294967295u) {}

  int32_t GetRunState() const { return m_spRunRecord->iRunState.load(); }
  // Set by the thread once its procedure has returned: all that is left is the thread's exit, which waits
  // for the loader lock (so it cannot finish while a library unloads on another thread).
  bool ProcReturned() const { return m_iProcReturned.load() != 0; }

  design_patten::memory_allocation::SmartPtrGuarded<Param> m_spParam;
  design_patten::memory_allocation::SmartPtrGuarded<CThreadRunRecord> m_spRunRecord;
  uint32_t m_dwThreadId;
  ThreadProc m_pfnProc = nullptr;       // the owner's procedure, run by the set's thread start
  std::atomic<int32_t> m_iProcReturned{0};
};

}  // namespace thread
}  // namespace runtime_core
