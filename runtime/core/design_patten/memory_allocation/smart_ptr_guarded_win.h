// The self-guarding reference-counted pointer: the form used wherever the pointer object itself is shared
// between threads (the locks of named keys, events, thread records, the timer's parameter record).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "runtime/core/sync_mode/sync_mode_help_win.h"
#include "runtime/core/sync_mode/sync_win_cs_win.h"

namespace runtime_core {
namespace design_patten {
namespace memory_allocation {

// Every operation runs under the pointer's own lock and does nothing when the lock cannot be taken.
// Ownership: the last pointer of a pointee deletes it (through its virtual destructor where it has one).
// Threads: one pointer object may be used from several threads. Two pointer objects that share a pointee
// have separate locks and share only the count, so the count itself is atomic.
template <class T>
class SmartPtrGuarded {
  typedef ns_sync_mode::CSyncWinCS<1, 4000> LockType;
  typedef ns_sync_mode::CSyncModeHelp<LockType> GuardType;
  typedef std::atomic<int32_t> CountType;

 public:
  typedef T ElementType;

  // A new, value-initialised pointee (a lock or an event created at once, a zeroed record, a record with
  // its defaults) with count 1.
  SmartPtrGuarded() : m_pPointee(nullptr), m_pCount(nullptr), m_Lock(1) {
    GuardType guard(&m_Lock);
    if (!guard.Lock()) return;
    Hold(std::unique_ptr<T>(new T()));
  }
  // Takes a freshly created pointee (for instance of a derived class) with count 1; null holds nothing.
  explicit SmartPtrGuarded(T* pAdopted) : m_pPointee(nullptr), m_pCount(nullptr), m_Lock(1) {
    std::unique_ptr<T> adopted(pAdopted);
    GuardType guard(&m_Lock);
    if (!guard.Lock() || !adopted) return;
    Hold(std::move(adopted));
  }
  // Shares the source's pointee, under this pointer's lock (the source is not locked).
  SmartPtrGuarded(const SmartPtrGuarded& other) : m_pPointee(nullptr), m_pCount(nullptr), m_Lock(1) {
    GuardType guard(&m_Lock);
    if (!guard.Lock()) return;
    Share(other);
  }
  SmartPtrGuarded& operator=(const SmartPtrGuarded& other) {
    GuardType guard(&m_Lock);
    if (!guard.Lock() || other.m_pPointee == m_pPointee) return *this;
    Release();
    Share(other);
    return *this;
  }
  ~SmartPtrGuarded() {
    GuardType guard(&m_Lock);
    if (guard.Lock()) Release();
  }

  // Releases the current pointee and holds a new copy of `value` with count 1.
  void Reset(const T& value) {
    GuardType guard(&m_Lock);
    if (!guard.Lock()) return;
    std::unique_ptr<T> copy(new T(value));
    Release();
    Hold(std::move(copy));
  }
  // One more reference (one that no pointer object will release); the new count, 0 without the lock.
  int32_t AddRef() {
    GuardType guard(&m_Lock);
    if (!guard.Lock() || m_pCount == nullptr) return 0;
    return ++*m_pCount;
  }

  T* Get() const { return m_pPointee; }
  T* operator->() const { return m_pPointee; }
  T& operator*() const { return *m_pPointee; }
  int32_t UseCount() const { return m_pCount ? m_pCount->load() : 0; }

 private:
  void Hold(std::unique_ptr<T> pointee) {
    m_pCount = new CountType(1);
    m_pPointee = pointee.release();
  }
  void Share(const SmartPtrGuarded& other) {
    m_pPointee = other.m_pPointee;
    m_pCount = other.m_pCount;
    if (m_pCount) ++*m_pCount;
  }
  void Release() {
    if (m_pCount && --*m_pCount < 1) {
      delete m_pCount;
      delete m_pPointee;
    }
    m_pCount = nullptr;
    m_pPointee = nullptr;
  }

  T* m_pPointee;
  CountType* m_pCount;
  LockType m_Lock;
};

}  // namespace memory_allocation
}  // namespace design_patten
}  // namespace runtime_core
