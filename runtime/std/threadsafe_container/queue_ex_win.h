// The thread-safe first-in, first-out queue, the locked queue of the queue pools.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "runtime/core/exception/catch_block_win.h"
#include "runtime/core/sync_mode/sync_mode_wait_win.h"
#include "runtime/core/sync_mode/sync_win_event_win.h"
#include "runtime/std/queue_pool/queue_pool_initiative_win.h"
#include "runtime/std/threadsafe_container/stl_container_frame_win.h"

namespace runtime_std {
namespace threadsafe_container {

typedef runtime_core::ns_sync_mode::CSyncModeWaitWin<runtime_core::ns_sync_mode::CSyncWinEvent<1, 0, 4294967295u>,
                                                     4294967295u>
    DefaultQueueWaitPolicy;

// Items enter at the back and leave at the front. The spare element of the frame is the front snapshot.
template <class T, class SM = runtime_core::sync::SyncModelWin, class Allocator = std::allocator<T>,
          uint32_t dwMaxCount = 4294967295u, class WaitPolicy = DefaultQueueWaitPolicy>
class QueueEx : public virtual CSTLContainerBase1<QueueEx<T, SM, Allocator, dwMaxCount, WaitPolicy>,
                                                  std::deque<T, Allocator>, SM>,
                public virtual queue_pool::CQueuePoolInitiativeBase<T, dwMaxCount, SM, WaitPolicy, Allocator> {
 public:
  // Refreshes the spare element from the front item (when there is one and the lock was taken) and returns
  // it. The reference lives as long as the queue; concurrent callers share the one element.
  virtual T& front() {
    WAITFORVISIT_OBJECT(this->mt_Container, bCanVisit, TRUE);
    if (bVisit && CanPop() && !this->mt_Container.empty()) this->m_tSpare = this->mt_Container.front();
    return this->m_tSpare;
  }
  // Items may be taken; this queue always answers 1.
  int CanPop() override { return 1; }
  // Takes the front item out and returns it; on an empty queue, or without the lock, a copy of the spare
  // element and nothing changes.
  virtual T pop() {
    WAITFORVISIT_OBJECT(this->mt_Container, bCanVisit, TRUE);
    T item(this->m_tSpare);  // copied under the lock when there is one: front() writes it
    if (bVisit && CanPop() && !this->mt_Container.empty()) {
      item = this->mt_Container.front();
      this->mt_Container.pop_front();
    }
    return item;
  }
  // Called after each push, under the lock; this queue answers 1 and the result is not used.
  virtual int OnPush() { return 1; }
  // Takes the front item into `item`: 1, or 0 with `item` untouched. Never throws: a failure inside is
  // traced as the library's catch blocks do and gives 0.
  virtual int pop_ex(T& item) {
    int result = 0;
    try {
      WAITFORVISIT_OBJECT(this->mt_Container, bCanVisit, TRUE);
      if (bVisit && CanPop() && !this->mt_Container.empty()) {
        item = this->mt_Container.front();
        this->mt_Container.pop_front();
        result = 1;
      }
    } catch (...) {
      // Traces name this operation and the line they have always carried.
      runtime_core::ns_exception::DispatchCaughtException(
          "runtime_std::threadsafe_container::QueueEx<T,SyncModel,Allocator,4294967295,WaitPolicy>::pop_ex", 162);
    }
    return result;
  }

  // Appends a copy of the item, then calls OnPush under the lock; nothing without the lock.
  void push(const T& item) override {
    WAITFORVISIT_OBJECT(this->mt_Container, bCanVisit, TRUE);
    if (!bVisit) return;
    this->mt_Container.push_back(item);
    OnPush();
  }
  void clear() override {
    CSTLContainerFake<CSTLContainerType<QueueEx, std::deque<T, Allocator>, SM>>::clear();
  }
};

}  // namespace threadsafe_container
}  // namespace runtime_std
