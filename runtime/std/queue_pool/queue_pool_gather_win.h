// The gathering pool ("QUEUE_GATHER"): several member queues, never started themselves, served by the
// gathering pool's shared workers. With FIFO on, the items of one key stay on one member, so their order
// holds; otherwise every item goes to a member chosen at random.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/windows_lean.h"
#include "runtime/core/exception/catch_block_win.h"
#include "runtime/core/exception/exception.h"
#include "runtime/core/thread/thread_set_win.h"
#include "runtime/library/string/trace_format.h"
#include "runtime/std/queue_pool/queue_pool_c_win.h"
#include "runtime/std/queue_pool/random_index_win.h"
#include "runtime/std/threadsafe_container/map_ex_win.h"
#include "runtime/std/threadsafe_container/vector_ex_win.h"

namespace runtime_std {
namespace queue_pool {

// Item shows its key through GetKey() (IItemQueueGather).
// Threads: push and the setters from any thread; the workers wait on every member's can-pop event at once
// and serve the lowest member that has items. The member list, its handles, the key map and the count
// change only under the pool lock ("m_vecexQueue"); a worker works on its own copy of the list, refreshed
// when the list changed, so a member it still serves lives until it lets go of it.
// Ownership: owns the members; the consumer is borrowed, fully built before Start and outliving the pool.
// Edge: one wait takes at most 61 members besides the stop and wake events, so the member count is held
// between 1 and 61. Resizing keeps every queued item: a removed member's items move to a remaining one and
// its blocked producers push again; the key map starts afresh. Destroying the pool releases every blocked
// producer (their items dropped), waits for them and collects the workers without terminating them.
template <class Item, uint32_t dwMaxCount = 4294967295u, class SM = runtime_core::sync::SyncModelWin,
          class WaitPolicy = threadsafe_container::DefaultQueueWaitPolicy, class Allocator = std::allocator<Item>>
class CQueuePoolInitiativeCGather : public CQueuePoolInitiativeBase<Item, dwMaxCount, SM, WaitPolicy, Allocator> {
  typedef CQueuePoolInitiativeBase<Item, dwMaxCount, SM, WaitPolicy, Allocator> BaseType;
  typedef CQueuePoolInitiativeC<Item, dwMaxCount, SM, WaitPolicy, Allocator> MemberType;
  typedef std::shared_ptr<MemberType> MemberPtr;
  typedef typename SM::LockType LockType;
  typedef typename SM::GuardType GuardType;
  typedef runtime_core::thread::CThreadHelpEx<CQueuePoolInitiativeCGather> ThreadSetType;
  typedef typename ThreadSetType::MetaType MetaType;
  typedef runtime_core::thread::CThreadParam<CQueuePoolInitiativeCGather> ParamType;

 public:
  typedef typename BaseType::StartRecordType StartRecordType;
  typedef ICallQueuePoolInitiative<Item> ConsumerType;

  // Besides the stop and the wake event, in one wait of either form.
  static constexpr int32_t kMaxMembers = MAXIMUM_WAIT_OBJECTS - 1 - 2;

  CQueuePoolInitiativeCGather() {
    InitSync();
    m_pPoolLock = m_SyncModel.GetSync_Object("m_vecexQueue");
    m_hStop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_hNoInFlight = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  }
  CQueuePoolInitiativeCGather(const CQueuePoolInitiativeCGather&) = delete;
  CQueuePoolInitiativeCGather& operator=(const CQueuePoolInitiativeCGather&) = delete;
  ~CQueuePoolInitiativeCGather() override {
    std::vector<MemberPtr> members;
    {
      GuardType guard(m_pPoolLock);
      guard.Lock();
      m_iStop.store(1);
      members = CopyMembersLocked();
    }
    SetEvent(m_hStop);
    for (const MemberPtr& member : members) member->Stop();
    WaitForPushesInFlight();
    if (m_iMessageWait) {
      ThreadSetType::CollectThreadMsg(&m_ThreadSet);
    } else {
      ThreadSetType::CollectThread(&m_ThreadSet);
    }
    for (HANDLE wake : m_vecWake) CloseHandle(wake);
    CloseHandle(m_hStop);
    CloseHandle(m_hNoInFlight);
  }

  // "m_vecexQueue" (1), the pool lock, and "m_iMaxElement" (3).
  int InitSync() {
    m_SyncModel.RegisterObjectKey("m_vecexQueue", 1);
    m_SyncModel.RegisterObjectKey("m_iMaxElement", 3);
    return 1;
  }

  // Builds QueueCount members with the record's settings and starts the workers; 1 once started. An enable
  // flag of 0 gives 0; a QueueCount or worker count below 1 gives the started flag, still 0.
  int Start(const StartRecordType& record) override {
    if (!record.bEnable) return 0;
    if (record.iQueueCount < 1 || record.iWorkerCount < 1 || m_iStarted.load()) return m_iStarted.load();
    m_pConsumer = record.pConsumer;
    this->m_iMaxElement = record.iMaxElement;
    this->m_iFIFO = record.bFIFO;
    this->m_iPushWait = record.bPushWait ? 1 : 0;
    this->m_iOptimizeSync = record.iOptimizeSync;
    m_iMessageWait = record.bMessageWait;
    {
      GuardType guard(m_pPoolLock);
      guard.Lock();
      ResizeLocked(record.iQueueCount);
    }
    for (int32_t i = 0; i < record.iWorkerCount; ++i) m_vecWake.push_back(CreateEventA(nullptr, FALSE, FALSE, nullptr));
    m_ThreadSet.InitThread(this, &GatherThread, m_iMessageWait);
    ParamType param;
    param.m_pOwner = this;
    m_ThreadSet.BeginThread(&param, record.iWorkerCount, 50, 5, 0, -1, 0);
    m_iStarted.store(1);
    return 1;
  }

  // Routes the item to its member and pushes it there (that member's rules apply, waiting included). An
  // item whose index names no member is dropped. Throws only what the member's push throws.
  void push(const Item& item) override {
    FlightScope flight(*this);
    for (;;) {
      MemberPtr member;
      try {
        GuardType guard(m_pPoolLock);
        if (!guard.Lock()) return;
        flight.LeaveLocked();
        if (m_iStop.load()) return;
        member = RouteLocked(item);
        if (!member) return;
        flight.EnterLocked();
      } catch (...) {
        runtime_core::ns_exception::DispatchCaughtException(kPushName, __LINE__);
        return;
      }
      if (member->PushItem(item) != PushOutcome::kRetired) return;
    }
  }

  int SetMaxElement(int iValue) override {
    BaseType::SetMaxElement(iValue);
    ForEachMember([iValue](MemberType& member) { member.SetMaxElement(iValue); });
    return 1;
  }
  int SetOptimizeSync(int iValue) override {
    BaseType::SetOptimizeSync(iValue);
    ForEachMember([iValue](MemberType& member) { member.SetOptimizeSync(iValue); });
    return 1;
  }
  int SetPushWait(int iValue) override {
    BaseType::SetPushWait(iValue);
    ForEachMember([iValue](MemberType& member) { member.SetPushWait(iValue); });
    return 1;
  }
  int SetFIFO(int iValue) override {
    BaseType::SetFIFO(iValue);
    ForEachMember([iValue](MemberType& member) { member.SetFIFO(iValue); });
    return 1;
  }

  // Adds members up to n or removes the last ones down to n (held between 1 and kMaxMembers), moving the
  // removed members' items to the remaining ones and starting the key map afresh; the workers take up the
  // new list at once. Nothing before Start. Returns 0.
  int SetQueueCount(int iValue) override {
    if (!m_iStarted.load()) return 0;
    GuardType guard(m_pPoolLock);
    if (!guard.Lock() || m_iStop.load()) return 0;
    ResizeLocked(iValue);
    return 0;
  }

  // For diagnostics and tests: the member count, and the items queued on member `index` (0 for none).
  int32_t GetMemberCount() {
    GuardType guard(m_pPoolLock);
    guard.Lock();
    return static_cast<int32_t>(m_vecexQueue.size());
  }
  uint32_t GetMemberSize(int32_t index) {
    MemberPtr member;
    {
      GuardType guard(m_pPoolLock);
      guard.Lock();
      if (index < 0 || index >= static_cast<int32_t>(m_vecexQueue.size())) return 0;
      member = m_vecexQueue[static_cast<uint32_t>(index)];
    }
    return member->size();
  }

 private:
  static constexpr const char* kPushName =
      "runtime_std::queue_pool::CQueuePoolInitiativeCGather<Item,4294967295,SyncModel,WaitPolicy,Allocator>::push";
  static constexpr const char* kThreadName =
      "runtime_std::queue_pool::CQueuePoolInitiativeCGather<Item,4294967295,SyncModel,WaitPolicy,Allocator>::"
      "GatherThread";

  // Counts a push between its routing and its return, so the pool outlives it.
  class FlightScope {
   public:
    explicit FlightScope(CQueuePoolInitiativeCGather& pool) : m_Pool(pool) {}
    ~FlightScope() {
      if (!m_bCounted) return;
      GuardType guard(m_Pool.m_pPoolLock);
      guard.Lock();
      LeaveLocked();
    }
    void EnterLocked() {
      ++m_Pool.m_iInFlight;
      m_bCounted = true;
    }
    void LeaveLocked() {
      if (!m_bCounted) return;
      m_bCounted = false;
      if (--m_Pool.m_iInFlight == 0 && m_Pool.m_iStop.load()) SetEvent(m_Pool.m_hNoInFlight);
    }

   private:
    CQueuePoolInitiativeCGather& m_Pool;
    bool m_bCounted = false;
  };

  // What one worker waits on: the stop event, its wake event, then every member's can-pop.
  struct WorkerView {
    uint32_t dwGeneration = 0xFFFFFFFFu;
    uint32_t dwFirstMember = 1;
    std::vector<MemberPtr> members;
    std::vector<HANDLE> handles;
  };

  // Under the pool lock: the item's member, or null when its index names none.
  MemberPtr RouteLocked(const Item& item) {
    const int32_t count = static_cast<int32_t>(m_vecexQueue.size());
    int32_t index = 0;
    if (this->m_iFIFO != 0) {
      const std::string key = item.GetKey();
      const auto found = m_mapKeyIndex.find(key);
      if (found != m_mapKeyIndex.end()) {
        index = found->second;
      } else {
        index = RandomIndex(count);
        m_mapKeyIndex.insert(std::make_pair(key, index));
      }
    } else {
      index = RandomIndex(count);
    }
    if (index < 0 || index >= count) return MemberPtr();
    return m_vecexQueue[static_cast<uint32_t>(index)];
  }

  std::vector<MemberPtr> CopyMembersLocked() {
    std::vector<MemberPtr> members;
    const uint32_t count = m_vecexQueue.size();
    members.reserve(count);
    for (uint32_t i = 0; i < count; ++i) members.push_back(m_vecexQueue[i]);
    return members;
  }

  template <class Fn>
  void ForEachMember(Fn fn) {
    GuardType guard(m_pPoolLock);
    if (!guard.Lock()) return;
    const uint32_t count = m_vecexQueue.size();
    for (uint32_t i = 0; i < count; ++i) fn(*m_vecexQueue[i]);
  }

  void ResizeLocked(int32_t iRequested) {
    const uint32_t wanted = static_cast<uint32_t>(std::min(std::max(iRequested, 1), kMaxMembers));
    const uint32_t current = m_vecexQueue.size();
    if (wanted == current) return;
    // First: a worker woken by a retired member below refreshes its list (waiting for this lock) at once.
    m_dwGeneration.fetch_add(1);
    if (wanted > current) {
      m_vecexQueue.reserve(wanted);
      for (uint32_t i = current; i < wanted; ++i) {
        MemberPtr member = std::make_shared<MemberType>(this->m_iMaxElement, m_pConsumer, this->m_iPushWait,
                                                        this->m_iOptimizeSync, 1);
        m_vecCanPop.push_back(member->GetCanPopHandle());
        m_vecexQueue.push_back(member);
      }
    } else {
      std::vector<MemberPtr> removed;
      for (uint32_t i = wanted; i < current; ++i) removed.push_back(m_vecexQueue[i]);
      for (uint32_t i = wanted; i < current; ++i) m_vecexQueue.pop_back();
      m_vecCanPop.resize(wanted);
      for (uint32_t i = 0; i < removed.size(); ++i) {
        m_vecexQueue[i % wanted]->Adopt(removed[i]->Retire());
      }
    }
    m_iQueueCount.store(static_cast<int32_t>(wanted));
    m_mapKeyIndex.clear();
    for (HANDLE wake : m_vecWake) SetEvent(wake);
  }

  void RefreshView(uint32_t slot, WorkerView& view) {
    GuardType guard(m_pPoolLock);
    if (!guard.Lock()) return;
    view.dwGeneration = m_dwGeneration.load();
    view.members = CopyMembersLocked();
    view.handles.assign(1, m_hStop);
    if (slot < m_vecWake.size()) view.handles.push_back(m_vecWake[slot]);
    view.dwFirstMember = static_cast<uint32_t>(view.handles.size());
    view.handles.insert(view.handles.end(), m_vecCanPop.begin(), m_vecCanPop.end());
  }

  // One pass: sleep the consumer's span, wait for any member (the lowest signalled wins), serve it.
  void GatherPass(uint32_t slot, WorkerView& view) {
    ConsumerType* consumer = m_pConsumer;
    const int32_t sleep_ms = consumer != nullptr ? consumer->GetSleep() : 0;
    if (sleep_ms > 0 && WaitForSingleObject(m_hStop, static_cast<DWORD>(sleep_ms)) == WAIT_OBJECT_0) return;
    if (view.dwGeneration != m_dwGeneration.load()) RefreshView(slot, view);
    uint32_t code = WAIT_FAILED;
    WaitPolicy::Wait(static_cast<uint32_t>(view.handles.size()), view.handles.data(), FALSE, INFINITE,
                     m_iMessageWait, 0, &code);
    if (code == WAIT_OBJECT_0) return;  // stop
    if (code >= WAIT_OBJECT_0 + view.dwFirstMember && code < WAIT_OBJECT_0 + view.handles.size()) {
      // A member found empty hands over without waiting: the next wait covers it and every other member,
      // where a wait on it alone would keep this worker from members that fill meanwhile.
      view.members[code - WAIT_OBJECT_0 - view.dwFirstMember]->PopBatch(0);
    } else if (view.dwFirstMember != 2 || code != WAIT_OBJECT_0 + 1) {  // not the wake event
      runtime_library::ns_string::LibLogDebugF("dwSingal{%d}", static_cast<int>(code));
    }
  }

  static unsigned __stdcall GatherThread(void* argument) {
    try {
      MetaType* meta = static_cast<MetaType*>(argument);
      if (meta == nullptr || meta->m_spParam->m_pOwner == nullptr) {
        RUNTIME_THROW(ExceptionError, "NULL == pThreadMetaEx", kThreadName);
      }
      CQueuePoolInitiativeCGather* pool = meta->m_spParam->m_pOwner;
      const uint32_t slot = static_cast<uint32_t>(pool->m_iNextWorker.fetch_add(1));
      WorkerView view;
      while (!pool->m_iStop.load() && meta->GetRunState() != runtime_core::thread::kRunStop) {
        try {
          pool->GatherPass(slot, view);
        }
        RUNTIME_CATCH_ALL(kThreadName)
      }
    }
    RUNTIME_CATCH_THREAD(kThreadName)
    return kQueuePoolThreadEnded;
  }

  // After the stop: waits until every push in flight has returned, at most 2,000 ms.
  void WaitForPushesInFlight() {
    const DWORD start = GetTickCount();
    for (;;) {
      int32_t in_flight = 0;
      {
        GuardType guard(m_pPoolLock);
        if (!guard.Lock()) return;
        in_flight = m_iInFlight;
      }
      const DWORD elapsed = GetTickCount() - start;
      if (in_flight == 0 || elapsed >= runtime_core::thread::kCollectWaitMs) return;
      WaitForSingleObject(m_hNoInFlight, runtime_core::thread::kCollectWaitMs - elapsed);
    }
  }

  SM m_SyncModel;
  LockType* m_pPoolLock = nullptr;  // "m_vecexQueue", owned by m_SyncModel
  threadsafe_container::VectorEx<MemberPtr, SM> m_vecexQueue;
  threadsafe_container::MapEx<std::string, int32_t, std::less<std::string>,
                              std::allocator<std::pair<const std::string, int32_t>>, SM>
      m_mapKeyIndex;
  std::atomic<int32_t> m_iQueueCount{0};
  std::vector<HANDLE> m_vecCanPop;  // the members' can-pop events, in member order
  std::vector<HANDLE> m_vecWake;    // one auto-reset event per worker: the member list changed
  HANDLE m_hStop = nullptr;
  HANDLE m_hNoInFlight = nullptr;
  std::atomic<uint32_t> m_dwGeneration{0};
  std::atomic<int32_t> m_iNextWorker{0};
  std::atomic<int32_t> m_iStop{0};
  std::atomic<int32_t> m_iStarted{0};
  int32_t m_iMessageWait = 0;
  int32_t m_iInFlight = 0;  // guarded by the pool lock
  ConsumerType* m_pConsumer = nullptr;
  ThreadSetType m_ThreadSet;  // last: its threads are collected before the members they use go
};

}  // namespace queue_pool
}  // namespace runtime_std
