// The single-queue pool ("QUEUE"): producers push items into one locked queue and return; the pool's worker
// threads take them out and hand each to the consumer's PopOperate.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>

#include "common/windows_lean.h"
#include "runtime/core/exception/catch_block_win.h"
#include "runtime/core/exception/exception.h"
#include "runtime/core/thread/thread_set_win.h"
#include "runtime/library/log/lib_log.h"
#include "runtime/library/string/trace_format.h"
#include "runtime/std/queue_pool/queue_pool_initiative_win.h"
#include "runtime/std/threadsafe_container/queue_ex_win.h"

namespace runtime_std {
namespace queue_pool {

// What became of one push.
enum class PushOutcome {
  kQueued,   // appended (possibly after dropping the oldest item)
  kDropped,  // the queue lock could not be taken, or the gathering pool had no member for the item
  kStopped,  // the pool is being destroyed: the item is dropped
  kRetired,  // a gathering pool removed this member: the item must go to another one
};

// An ending worker returns this; a thread that was terminated has exit code 0.
constexpr unsigned kQueuePoolThreadEnded = 1;

// Threads: push from any thread; it returns at once unless the queue is full and pushWait is on, when it
// waits for a worker to take items. Workers call PopOperate outside the queue lock, and GetSleep before each
// wait. Setters take effect at once from any thread.
// Ownership: the consumer is borrowed, must be fully built before Start and outlive the pool; queued items
// are destroyed undelivered with the pool.
// Edge: a full queue with pushWait off, or with nobody to take items (no workers), drops its oldest item;
// an empty queue is never full, whatever the maximum. Destroying the pool releases every blocked producer
// (their items are dropped), wakes every worker, waits for both and collects the workers without
// terminating them; a push that starts after that is the caller's error.
template <class Item, uint32_t dwMaxCount = 4294967295u, class SM = runtime_core::sync::SyncModelWin,
          class WaitPolicy = threadsafe_container::DefaultQueueWaitPolicy, class Allocator = std::allocator<Item>>
class CQueuePoolInitiativeC : public threadsafe_container::QueueEx<Item, SM, Allocator, dwMaxCount, WaitPolicy> {
  typedef threadsafe_container::QueueEx<Item, SM, Allocator, dwMaxCount, WaitPolicy> QueueType;
  typedef CQueuePoolInitiativeBase<Item, dwMaxCount, SM, WaitPolicy, Allocator> BaseType;
  typedef typename WaitPolicy::EventType EventType;
  typedef runtime_core::thread::CThreadHelpEx<CQueuePoolInitiativeC> ThreadSetType;
  typedef typename ThreadSetType::MetaType MetaType;

 public:
  typedef typename BaseType::StartRecordType StartRecordType;
  typedef ICallQueuePoolInitiative<Item> ConsumerType;

  // Unstarted, as the factory builds it.
  CQueuePoolInitiativeC() { Build(); }
  // A member of a gathering pool: never started, served by the gathering pool's workers, with these settings.
  CQueuePoolInitiativeC(int32_t iMaxElement, ConsumerType* pConsumer, int32_t iPushWait, int32_t iOptimizeSync,
                        int32_t iFIFO) {
    Build();
    this->m_iMaxElement = iMaxElement;
    this->m_iPushWait = iPushWait;
    this->m_iOptimizeSync = iOptimizeSync;
    this->m_iFIFO = iFIFO;
    m_pConsumer = pConsumer;
    m_iServedByOwner.store(1);
  }
  CQueuePoolInitiativeC(const CQueuePoolInitiativeC&) = delete;
  CQueuePoolInitiativeC& operator=(const CQueuePoolInitiativeC&) = delete;
  ~CQueuePoolInitiativeC() override {
    Stop();
    WaitForBlockedProducers();
    CollectWorkers();
    CloseHandle(m_hStop);
    CloseHandle(m_hNoBlocked);
  }

  // Registers the pool's keys beside the container's: the events "bCanPop" (2) and "bCanPush" (3), the
  // locks "VisitbCanPush" (4) and "m_iMaxElement" (5).
  int InitSync() override {
    this->m_SyncModel.RegisterObjectKeyEx("bCanPop", 2);
    this->m_SyncModel.RegisterObjectKeyEx("bCanPush", 3);
    this->m_SyncModel.RegisterObjectKey("VisitbCanPush", 4);
    this->m_SyncModel.RegisterObjectKey("m_iMaxElement", 5);
    return 1;
  }

  // Copies the settings and the consumer and starts the workers (none for a worker count below 1: then
  // nothing is ever delivered). An enable flag of 0, or a second start, changes nothing. Returns 1.
  int Start(const StartRecordType& record) override {
    if (!record.bEnable || m_iStarted.load()) return 1;
    this->m_iMaxElement = record.iMaxElement;
    this->m_iOptimizeSync = record.iOptimizeSync;
    this->m_iPushWait = record.bPushWait ? 1 : 0;
    this->m_iFIFO = record.bFIFO;
    m_pConsumer = record.pConsumer;
    m_iMessageWait = record.bMessageWait;
    m_pCanPush->Signal();
    m_iStarted.store(1);
    if (record.iWorkerCount >= 1) {
      m_iWorkerCount.store(record.iWorkerCount);
      m_ThreadSet.InitThread(this, &PopThread, m_iMessageWait);
      ParamType param;
      param.m_pOwner = this;
      m_ThreadSet.BeginThread(&param, record.iWorkerCount, 50, 5, 0, -1, 0);
    }
    return 1;
  }

  void push(const Item& item) override { PushItem(item); }

  // Switching the wait off releases a producer blocked on the full queue.
  int SetPushWait(int iValue) override {
    BaseType::SetPushWait(iValue);
    if (iValue == 0) m_pCanPush->Signal();
    return 1;
  }

  // push with its outcome. Throws ExceptionError only when the lock cannot be taken again after a released
  // wait with FIFO on (the item is lost); every other failure is traced inside.
  PushOutcome PushItem(const Item& item) {
    for (;;) {
      int32_t max_element = 0;
      bool dropped_oldest = false;
      HANDLE can_push = nullptr;
      try {
        WAITFORVISIT_OBJECT(this->mt_Container, bCanVisit, TRUE);
        if (!bVisit) return PushOutcome::kDropped;
        if (m_iStop.load()) return StoppedOutcome();
        max_element = this->m_iMaxElement;
        const size_t size = this->mt_Container.size();
        if (!IsFull(size, max_element)) {
          AppendLocked(item);
          return PushOutcome::kQueued;
        }
        if (!WaitsWhenFull()) {
          this->mt_Container.pop_front();
          this->mt_Container.push_back(item);
          dropped_oldest = true;
        } else {
          // Reset under the lock: a worker that relieves the queue after this signals can-push, and the
          // wait below sees it.
          m_pCanPush->Reset();
          ++m_iBlocked;
          can_push = *m_pCanPush->GetHandle();
        }
      } catch (...) {
        runtime_core::ns_exception::DispatchCaughtException(kPushName, __LINE__);
        return PushOutcome::kDropped;
      }
      if (dropped_oldest) {
        runtime_library::ns_string::LibLogDebugF("m_iMaxElement[%d] <= mt_Container.size(),将主动丢弃陈旧的内容",
                                                 static_cast<int>(max_element));
        return PushOutcome::kQueued;
      }
      runtime_library::ns_string::LibLogDebugF(
          "m_iMaxElement[%d] <= mt_Container.size(),将阻塞CQueuePoolInitiativeC::push的操作",
          static_cast<int>(max_element));
      // The queue is full, so can-pop is set already: waking a worker needs no signal here.
      WaitForSingleObject(can_push, INFINITE);
      runtime_library::ns_log::LibLogDebug("解除阻塞CQueuePoolInitiativeC::push的操作");
      // Still counted as blocked: the pool stays alive until the lock below is released.
      if (this->m_iFIFO != 0) {
        WAITFORVISIT_OBJECT(this->mt_Container, bCanVisit, TRUE);
        if (!bVisit) {
          RUNTIME_THROW(ExceptionError,
                        "FALSE == QueueEx_This::push() because can not visit Sync Object: mt_ContainerSyncPtr",
                        kPushName);
        }
        LeaveBlockedLocked();
        if (m_iStop.load()) return StoppedOutcome();
        AppendLocked(item);
        return PushOutcome::kQueued;
      }
      {
        WAITFORVISIT_OBJECT(this->mt_Container, bCanVisit, TRUE);
        if (!bVisit) return PushOutcome::kDropped;
        LeaveBlockedLocked();
      }
    }
  }

  // One pass of a worker: takes the whole queue (optimizeSync on) or its front item and hands it to the
  // consumer outside the lock, oldest first. An empty queue resets can-pop; with pushWait on it then
  // signals can-push and waits for can-pop up to dwWaitLimit ms. Returns the number of items handed over.
  // Never throws.
  int32_t PopBatch(uint32_t dwWaitLimit) {
    int32_t delivered = 0;
    try {
      std::deque<Item, Allocator> batch;
      HANDLE can_pop = nullptr;
      HANDLE can_push = nullptr;
      {
        WAITFORVISIT_OBJECT(this->mt_Container, bCanVisit, TRUE);
        if (!bVisit || m_iStop.load()) return 0;
        const size_t size = this->mt_Container.size();
        if (size == 0) {
          ResetCanPopLocked();  // under the lock: the next append signals it again
          if (this->m_iPushWait != 0) {
            can_pop = *m_pCanPop->GetHandle();
            can_push = *m_pCanPush->GetHandle();
          }
        } else {
          const bool was_full = this->m_iPushWait != 0 && IsFull(size, this->m_iMaxElement);
          if (this->m_iOptimizeSync != 0) {
            batch.swap(this->mt_Container);
          } else {
            batch.push_back(this->mt_Container.front());
            this->mt_Container.pop_front();
          }
          if (was_full) m_pCanPush->Signal();
        }
      }
      if (can_pop != nullptr) {
        SignalObjectAndWait(can_push, can_pop, dwWaitLimit, FALSE);
        return 0;
      }
      ConsumerType* consumer = m_pConsumer;
      for (const Item& item : batch) {
        ++delivered;
        if (consumer != nullptr) consumer->PopOperate(item);
      }
    } catch (...) {
      runtime_core::ns_exception::DispatchCaughtException(kPopBatchName, __LINE__);
    }
    return delivered;
  }

  // The can-pop event's handle, which a gathering pool's workers wait on; valid for the pool's life.
  HANDLE GetCanPopHandle() { return *m_pCanPop->GetHandle(); }

  // Ends the pool's part in deliveries: producers blocked now or later return with kStopped (their items
  // dropped), workers leave their waits. Idempotent.
  void Stop() { StopAndTake(false); }

  // Retires a gathering pool's member: its queued items are handed back, oldest first, and producers
  // blocked now or later return with kRetired, to push their items elsewhere.
  std::deque<Item, Allocator> Retire() { return StopAndTake(true); }

  // Appends `items` (a retired member's) past any limit and signals can-pop.
  void Adopt(const std::deque<Item, Allocator>& items) {
    if (items.empty()) return;
    WAITFORVISIT_OBJECT(this->mt_Container, bCanVisit, TRUE);
    if (!bVisit) return;
    const bool was_empty = this->mt_Container.empty();
    this->mt_Container.insert(this->mt_Container.end(), items.begin(), items.end());
    if (was_empty) SignalCanPopLocked();
  }

 private:
  typedef runtime_core::thread::CThreadParam<CQueuePoolInitiativeC> ParamType;

  static constexpr const char* kPushName =
      "runtime_std::queue_pool::CQueuePoolInitiativeC<Item,4294967295,SyncModel,WaitPolicy,Allocator>::push";
  static constexpr const char* kPopBatchName =
      "runtime_std::queue_pool::CQueuePoolInitiativeC<Item,4294967295,SyncModel,WaitPolicy,Allocator>::PopBatch";
  static constexpr const char* kPopThreadName =
      "runtime_std::queue_pool::CQueuePoolInitiativeC<Item,4294967295,SyncModel,WaitPolicy,Allocator>::PopThread";

  // One locked step sets the flags (and takes the queue out when retiring), so no push lands in between.
  std::deque<Item, Allocator> StopAndTake(bool bRetire) {
    std::deque<Item, Allocator> items;
    {
      WAITFORVISIT_OBJECT(this->mt_Container, bCanVisit, TRUE);
      if (bVisit && bRetire) {
        items.swap(this->mt_Container);
        m_iRetired.store(1);
      }
      m_iStop.store(1);
      m_bCanPopSet = true;  // signalled below, for good
    }
    SetEvent(m_hStop);
    m_pCanPop->Signal();
    m_pCanPush->Signal();
    return items;
  }

  void Build() {
    CQueuePoolInitiativeC::InitSync();
    m_pCanPop = this->m_SyncModel.GetSyncEx_Object("bCanPop");
    m_pCanPush = this->m_SyncModel.GetSyncEx_Object("bCanPush");
    m_hStop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_hNoBlocked = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  }

  // Full means at or above the maximum; an empty queue never is, so a maximum of 0 or less holds one item.
  static bool IsFull(size_t size, int32_t maxElement) {
    return size != 0 && static_cast<int64_t>(size) >= static_cast<int64_t>(maxElement);
  }
  // A full queue waits only when someone will take items: this pool's workers or its gathering owner's.
  bool WaitsWhenFull() const {
    return this->m_iPushWait != 0 && (m_iWorkerCount.load() > 0 || m_iServedByOwner.load() != 0);
  }
  PushOutcome StoppedOutcome() const { return m_iRetired.load() ? PushOutcome::kRetired : PushOutcome::kStopped; }

  // Under the lock. Can-pop is set whenever the queue is not empty, so only the first item signals it.
  void AppendLocked(const Item& item) {
    const bool was_empty = this->mt_Container.empty();
    this->mt_Container.push_back(item);
    if (was_empty) SignalCanPopLocked();
  }
  // Under the lock; the flag mirrors the event, so neither call is made twice in a row.
  void SignalCanPopLocked() {
    if (m_bCanPopSet) return;
    m_pCanPop->Signal();
    m_bCanPopSet = true;
  }
  void ResetCanPopLocked() {
    if (!m_bCanPopSet) return;
    m_pCanPop->Reset();
    m_bCanPopSet = false;
  }
  // Under the lock: a blocked producer is back; the last one during a stop lets the destructor go on.
  void LeaveBlockedLocked() {
    if (--m_iBlocked == 0 && m_iStop.load()) SetEvent(m_hNoBlocked);
  }

  // After Stop: waits until every producer that was blocked has left its wait, at most 2,000 ms.
  void WaitForBlockedProducers() {
    const DWORD start = GetTickCount();
    for (;;) {
      int32_t blocked = 0;
      {
        WAITFORVISIT_OBJECT(this->mt_Container, bCanVisit, TRUE);
        if (!bVisit) return;
        blocked = m_iBlocked;
      }
      const DWORD elapsed = GetTickCount() - start;
      if (blocked == 0 || elapsed >= runtime_core::thread::kCollectWaitMs) return;
      WaitForSingleObject(m_hNoBlocked, runtime_core::thread::kCollectWaitMs - elapsed);
    }
  }

  void CollectWorkers() {
    if (m_iMessageWait) {
      ThreadSetType::CollectThreadMsg(&m_ThreadSet);
    } else {
      ThreadSetType::CollectThread(&m_ThreadSet);
    }
  }

  // Can-pop is set whenever the queue holds an item: waiting for it then only costs a call to the system.
  bool HasItems() {
    WAITFORVISIT_OBJECT(this->mt_Container, bCanVisit, TRUE);
    return bVisit && !this->mt_Container.empty();
  }

  // One pass: sleep the consumer's span, wait for can-pop, take a batch; each wait also ends at a stop.
  void PopPass() {
    ConsumerType* consumer = m_pConsumer;
    const int32_t sleep_ms = consumer != nullptr ? consumer->GetSleep() : 0;
    if (sleep_ms > 0 && WaitForSingleObject(m_hStop, static_cast<DWORD>(sleep_ms)) == WAIT_OBJECT_0) return;
    if (!HasItems()) {
      const HANDLE handles[2] = {m_hStop, *m_pCanPop->GetHandle()};
      if (WaitForMultipleObjects(2, handles, FALSE, INFINITE) != WAIT_OBJECT_0 + 1) return;
    }
    PopBatch(INFINITE);
  }

  static unsigned __stdcall PopThread(void* argument) {
    try {
      MetaType* meta = static_cast<MetaType*>(argument);
      if (meta == nullptr || meta->m_spParam->m_pOwner == nullptr) {
        RUNTIME_THROW(ExceptionError, "NULL == pThreadMetaEx", kPopThreadName);
      }
      CQueuePoolInitiativeC* pool = meta->m_spParam->m_pOwner;
      while (!pool->m_iStop.load() && meta->GetRunState() != runtime_core::thread::kRunStop) {
        try {
          pool->PopPass();
        }
        RUNTIME_CATCH_ALL(kPopThreadName)
      }
    }
    RUNTIME_CATCH_THREAD(kPopThreadName)
    return kQueuePoolThreadEnded;
  }

  EventType* m_pCanPush = nullptr;  // owned by the lock model
  EventType* m_pCanPop = nullptr;   // set whenever the queue holds an item
  HANDLE m_hStop = nullptr;         // set once the pool stops; workers wait on it beside their work
  HANDLE m_hNoBlocked = nullptr;    // set when the last blocked producer has left during a stop
  std::atomic<int32_t> m_iStop{0};
  std::atomic<int32_t> m_iRetired{0};
  std::atomic<int32_t> m_iStarted{0};
  std::atomic<int32_t> m_iWorkerCount{0};
  std::atomic<int32_t> m_iServedByOwner{0};
  int32_t m_iMessageWait = 0;
  int32_t m_iBlocked = 0;  // producers between their reset of can-push and their return; guarded by the lock
  bool m_bCanPopSet = false;  // can-pop is signalled; guarded by the lock
  ConsumerType* m_pConsumer = nullptr;
  ThreadSetType m_ThreadSet;  // last: its threads are collected before the members they use go
};

}  // namespace queue_pool
}  // namespace runtime_std
