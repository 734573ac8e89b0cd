// Thread sets: an owner starts worker threads on one procedure and collects them in its destructor. Each
// thread is told to stop through the run state of its record, waited for up to 2,000 ms, and terminated if
// it has not ended by then.
#pragma once

#include <process.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

#include "runtime/core/design_patten/memory_allocation/smart_ptr_guarded_win.h"
#include "runtime/core/sync_granular/sync_model_win.h"
#include "runtime/core/thread/thread_collect_win.h"
#include "runtime/core/thread/thread_meta_win.h"
#include "runtime/library/log/lib_log.h"
#include "runtime/library/string/bounded_format.h"

namespace runtime_core {
namespace thread {

// How long a collection waits for cooperative ends before it terminates.
constexpr DWORD kCollectWaitMs = 2000;

// Threads: BeginThread from the owner's threads (it records under the lock shared by "mt_mapThreadInfo" and
// "m_vechThread"); the collectors run in the owner's destructor, when nobody starts threads any more, and
// take no lock. A thread procedure receives its record (a MetaType*), which lives as long as the set's map
// holds it: until every thread has ended or was terminated.
// Ownership: the owner destroys its set before the members its threads use.
template <class Owner, class Param = CThreadParam<Owner>, class SM1 = sync::SyncModelWin, class SM2 = sync::SyncModelWin>
class CThreadWin {
 public:
  typedef unsigned(__stdcall* ThreadProc)(void*);
  typedef CAllThreadMetaEx<Param, CThreadAttrWin, CThreadHandleWin> MetaType;
  typedef design_patten::memory_allocation::SmartPtrGuarded<MetaType> MetaPtr;
  typedef std::map<uint32_t, MetaPtr> ThreadMap;

  // The owner, procedure and message-wait flag come later, through InitThread.
  CThreadWin() : m_pOwner(nullptr), m_pfnThreadProc(nullptr), m_iCollecting(0), m_iMessageWait(0) {
    CThreadWin::InitSync();
  }
  CThreadWin(Owner* pOwner, ThreadProc pfnThreadProc, int bMessageWait)
      : m_pOwner(pOwner), m_pfnThreadProc(pfnThreadProc), m_iCollecting(0), m_iMessageWait(bMessageWait) {
    CThreadWin::InitSync();
  }
  CThreadWin(const CThreadWin&) = delete;
  CThreadWin& operator=(const CThreadWin&) = delete;
  // Collects every thread (with messages flowing when the message-wait flag is set).
  virtual ~CThreadWin() {
    if (m_iMessageWait) {
      CollectThreadMsg(this);
    } else {
      CollectThread(this);
    }
  }

  virtual int InitSync() {
    m_SyncModel.RegisterObjectKey("mt_mapThreadInfo", 1);
    m_SyncModel.RegisterObjectKey("m_vechThread", 1);
    return 1;
  }

  int InitThread(Owner* pOwner, ThreadProc pfnThreadProc, int bMessageWait) {
    m_pOwner = pOwner;
    m_pfnThreadProc = pfnThreadProc;
    m_iMessageWait = bMessageWait;
    m_iCollecting.store(0);
    mt_mapThreadInfo.clear();
    m_vechThread.clear();
    return 1;
  }

  // Starts `count` threads on the procedure, each created suspended, recorded, then resumed unless
  // bKeepSuspended (a thread kept suspended keeps the run state kRunStarted). 0 while a collection runs,
  // else 1. A null parameter starts nothing.
  int BeginThread(Param* pParam, int32_t count, int32_t value3, int32_t minutes, int32_t seconds, int32_t value6,
                  int32_t bKeepSuspended) {
    if (m_iCollecting.load()) return 0;
    for (int32_t i = 0; i < count; ++i) {
      if (pParam == nullptr || m_pfnThreadProc == nullptr) continue;
      MetaPtr meta;
      meta->m_pfnProc = m_pfnThreadProc;
      unsigned threadId = 0;
      const uintptr_t created = _beginthreadex(nullptr, 0, &ThreadStart, meta.Get(), CREATE_SUSPENDED, &threadId);
      if (created == 0) continue;
      const HANDLE handle = reinterpret_cast<HANDLE>(created);
      meta->SetHandle(handle);
      CThreadRunRecord& run = *meta->m_spRunRecord;
      run.pThreadSet = this;
      run.iRunState.store(kRunStarted);
      run.pOwner = m_pOwner;
      run.iCallerValue = value6;
      run.iCallerValue2 = value3;
      run.iSpanMinutesMs = minutes * 60000;
      run.iSpanSecondsMs = seconds * 1000;
      run.iRegisterFailed = 0;
      meta->m_spParam.Reset(*pParam);
      meta->m_dwThreadId = threadId;

      GuardType guard(nullptr);
      if (m_SyncModel.WaitForVisitO("mt_mapThreadInfo", guard, 1)) {
        mt_mapThreadInfo[threadId] = meta;
      } else {
        meta.AddRef();  // the thread's record outlives the set
        run.iRegisterFailed = 1;
      }
      m_vechThread.push_back(handle);
      if (!bKeepSuspended) ResumeThread(handle);
    }
    return 1;
  }

  // Tells every thread to stop, waits up to 2,000 ms for all, terminates those still running, and empties
  // the set; "CollectThread begin" and "CollectThread end" are written as error records around the wait.
  // Threads whose procedures have all returned get kExitGraceMs to exit (at a library's unload, under the
  // loader lock, they cannot). A terminated thread's record is freed only once the thread is gone.
  // An empty set, or one being collected already, returns at once. Returns 1.
  static int CollectThread(CThreadWin* pSet) {
    if (!BeginCollecting(pSet)) return 1;
    runtime_library::ns_log::LibLogError("CollectThread begin");
    const AllEndedWait wait = WaitForAllEnded(pSet->m_vechThread, kCollectWaitMs, AllReturnedOf(pSet));
    runtime_library::ns_log::LibLogError("CollectThread end");
    if (wait.bFailed) {
      runtime_library::ns_log::LibLogError(runtime_library::ns_string::BoundedFormat(
          2048, "Result{%d}=WaitForMultipleObjects(),GetLastError{%d}", static_cast<int>(wait.dwCode),
          static_cast<int>(wait.dwLastError)));
    }
    TerminateRunning(pSet, false);
    EndCollecting(pSet);
    return 1;
  }

  // For an owner that lives on a thread with a message queue: the same, but while it waits it dispatches
  // every message (so a thread being collected can SendMessage to this thread and end); when 2,000 ms pass
  // without any thread ending, or kExitGraceMs after every procedure has returned, or at WM_QUIT, every
  // thread left is terminated. Nothing is logged. Returns 1.
  static int CollectThreadMsg(CThreadWin* pSet) {
    if (!BeginCollecting(pSet)) return 1;
    if (!WaitEachEndedDispatching(pSet->m_vechThread, kCollectWaitMs, AllReturnedOf(pSet))) {
      TerminateRunning(pSet, true);
    }
    EndCollecting(pSet);
    return 1;
  }

  // The recorded threads, by id, and their handles in start order (the set keeps ownership).
  const ThreadMap& GetThreadMap() const { return mt_mapThreadInfo; }
  const std::vector<HANDLE>& GetHandles() const { return m_vechThread; }

 protected:
  typedef typename SM1::GuardType GuardType;

  Owner* m_pOwner;
  ThreadProc m_pfnThreadProc;
  ThreadMap mt_mapThreadInfo;
  std::vector<HANDLE> m_vechThread;
  std::atomic<int32_t> m_iCollecting;  // BeginThread and a second collection look at it from other threads
  int32_t m_iMessageWait;
  SM1 m_SyncModel;

 private:
  // Sets the collecting flag and every run state to kRunStop (resuming suspended threads first); false
  // when there is nothing to collect or a collection runs.
  static bool BeginCollecting(CThreadWin* pSet) {
    if (pSet->m_vechThread.empty()) return false;
    int32_t idle = 0;
    if (!pSet->m_iCollecting.compare_exchange_strong(idle, 1)) return false;
    for (auto& entry : pSet->mt_mapThreadInfo) {
      CThreadRunRecord& run = *entry.second->m_spRunRecord;
      if (run.iRunState.load() == kRunSuspended) {
        entry.second->Resume();
        run.iRunState.store(kRunResumed);
      }
      run.iRunState.store(kRunStop);
    }
    return true;
  }
  // Runs the owner's procedure and marks its return, the last thing the thread does in the owner's code.
  static unsigned __stdcall ThreadStart(void* argument) {
    MetaType* meta = static_cast<MetaType*>(argument);
    const unsigned result = meta->m_pfnProc(meta);
    meta->m_iProcReturned.store(1);
    return result;
  }
  // Whether every recorded thread has ended or returned from its procedure. Called by the collector only.
  static AllReturnedCheck AllReturnedOf(CThreadWin* pSet) {
    return [pSet] {
      for (auto& entry : pSet->mt_mapThreadInfo) {
        if (entry.second->ProcReturned()) continue;
        const HANDLE handle = entry.second->GetHandle();
        if (handle != nullptr && WaitForSingleObject(handle, 0) == WAIT_TIMEOUT) return false;
      }
      return true;
    };
  }
  // Terminates every recorded thread still running and waits until they are gone (their records go next).
  static void TerminateRunning(CThreadWin* pSet, bool bForgetHandles) {
    std::vector<HANDLE> terminated;
    for (auto& entry : pSet->mt_mapThreadInfo) {
      const HANDLE handle = entry.second->GetHandle();
      if (handle == nullptr || WaitForSingleObject(handle, 0) != WAIT_TIMEOUT) continue;
      if (TerminateThread(handle, 0)) terminated.push_back(handle);
    }
    WaitForTerminated(terminated, kCollectWaitMs);
    if (!bForgetHandles) return;
    for (auto& entry : pSet->mt_mapThreadInfo) {
      const HANDLE handle = entry.second->GetHandle();
      if (handle == nullptr) continue;
      CloseHandle(handle);
      entry.second->SetHandle(nullptr);
    }
  }
  static void EndCollecting(CThreadWin* pSet) {
    pSet->mt_mapThreadInfo.clear();  // the records close their handles
    std::vector<HANDLE>().swap(pSet->m_vechThread);
    pSet->m_iCollecting.store(0);
  }
};

// What owners embed; adds nothing.
template <class Owner, class Param = CThreadParam<Owner>, class SM1 = sync::SyncModelWin, class SM2 = sync::SyncModelWin,
          class Base = CThreadWin<Owner, Param, SM1, SM2>>
class CThreadHelpEx : public Base {
 public:
  using Base::Base;
};

}  // namespace thread
}  // namespace runtime_core
