// The process-wide small-object allocator and the classes whose operator new and delete use it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>

#include "runtime/core/design_patten/creator/lifetime.h"
#include "runtime/core/design_patten/memory_allocation/small_object_allocator.h"
#include "runtime/core/exception/std_exceptions.h"
#include "runtime/core/sync_mode/sync_mode_help_win.h"
#include "runtime/core/sync_mode/sync_win_cs_win.h"

namespace runtime_core {
namespace design_patten {
namespace memory_allocation {

// Lifetime policy of the allocator: it outlives every other longevity-tracked object.
struct DieAsSmallObjectParent {
  static constexpr uint32_t kLongevity = 4294967295u;
};

typedef ns_sync_mode::CSyncWinCS<1, 4000> SmallObjectLockType;

// A class-level lock, created on first use and kept for the life of the process (never destroyed, so it
// still works while other objects die at exit).
template <class Tag>
SmallObjectLockType* ClassLevelLock() {
  static SmallObjectLockType* const lock = new SmallObjectLockType(1);
  return lock;
}

// Tag of the class-level lock that serialises every small-object allocation and release. Lock order: this
// lock before the allocator singleton's own.
struct SmallValueObjectLock;

// The allocator (pageSize 4,096, largest small object 256, alignment 4), created on first use in static
// storage and destroyed at exit after every other tracked object. Not locked itself: SmallObjectAllocate
// and SmallObjectDeallocate serialise every use.
template <size_t chunkSize, size_t maxSmallObjectSize, size_t objectAlignSize,
          class LifetimePolicy = DieAsSmallObjectParent>
class AllocatorSingleton : public SmallObjAllocator {
 public:
  // The allocator. Asked for after its destruction at exit: clears the destroyed flag and throws
  // std::logic_error "Dead Reference Detected" (the next call builds it anew).
  static AllocatorSingleton& Instance() {
    ns_sync_mode::CSyncModeHelp<SmallObjectLockType> guard(ClassLevelLock<AllocatorSingleton>());
    guard.Lock();
    if (s_pInstance) return *s_pInstance;
    if (s_bDestroyed) {
      s_bDestroyed = false;
      throw std::logic_error("Dead Reference Detected");
    }
    Create();
    return *s_pInstance;
  }
  // Builds the allocator if it was never built, so that it is destroyed after an object that is about to
  // schedule its own destruction and will release blocks then. After the exit destruction: nothing.
  static void EnsureCreated() {
    ns_sync_mode::CSyncModeHelp<SmallObjectLockType> guard(ClassLevelLock<AllocatorSingleton>());
    guard.Lock();
    if (!s_pInstance && !s_bDestroyed) Create();
  }
  // The allocator exists (it was built and not yet destroyed at exit).
  static bool IsAlive() {
    ns_sync_mode::CSyncModeHelp<SmallObjectLockType> guard(ClassLevelLock<AllocatorSingleton>());
    guard.Lock();
    return s_pInstance != nullptr;
  }

 private:
  AllocatorSingleton() : SmallObjAllocator(chunkSize, maxSmallObjectSize, objectAlignSize) {}

  static void Create() {
    s_pInstance = new (&s_storage) AllocatorSingleton();
    creator::SetLongevity(s_pInstance, LifetimePolicy::kLongevity, &AllocatorSingleton::DestroyAtExit);
  }

  // Every pool's chunks go back to the heap; no allocation may be running meanwhile.
  static void DestroyAtExit(AllocatorSingleton* instance) {
    ns_sync_mode::CSyncModeHelp<SmallObjectLockType> users(ClassLevelLock<SmallValueObjectLock>());
    users.Lock();
    ns_sync_mode::CSyncModeHelp<SmallObjectLockType> guard(ClassLevelLock<AllocatorSingleton>());
    guard.Lock();
    instance->~AllocatorSingleton();
    s_pInstance = nullptr;
    s_bDestroyed = true;
  }

  alignas(SmallObjAllocator) static inline unsigned char s_storage[sizeof(SmallObjAllocator)];
  static inline AllocatorSingleton* s_pInstance = nullptr;
  static inline bool s_bDestroyed = false;
};

typedef AllocatorSingleton<4096, 256, 4> DefaultAllocatorSingleton;

// One small-object allocation under the class-level lock, with the throw flag set.
template <class Allocator = DefaultAllocatorSingleton>
void* SmallObjectAllocate(size_t size) {
  ns_sync_mode::CSyncModeHelp<SmallObjectLockType> guard(ClassLevelLock<SmallValueObjectLock>());
  // A throwing operator new must never return null, so a refused lock is an allocation failure.
  if (!guard.Lock()) throw ns_exception::BadAlloc("bad allocation");
  return Allocator::Instance().Allocate(size, true);
}

// Gives a block back under the class-level lock. After the allocator died at exit its chunks are gone
// already, so nothing is left to do (and nothing may throw from a delete).
template <class Allocator = DefaultAllocatorSingleton>
void SmallObjectDeallocate(void* p, size_t size) noexcept {
  if (p == nullptr) return;
  ns_sync_mode::CSyncModeHelp<SmallObjectLockType> guard(ClassLevelLock<SmallValueObjectLock>());
  if (!guard.Lock() || !Allocator::IsAlive()) return;
  Allocator::Instance().Deallocate(p, size);
}

// A class whose instances live in the small-object allocator.
template <class SyncModel, size_t chunkSize = 4096, size_t maxSmallObjectSize = 256, size_t objectAlignSize = 4,
          class LifetimePolicy = DieAsSmallObjectParent>
class SmallObjectBase {
  typedef AllocatorSingleton<chunkSize, maxSmallObjectSize, objectAlignSize, LifetimePolicy> MyAllocator;

 public:
  static void* operator new(std::size_t size) { return SmallObjectAllocate<MyAllocator>(size); }
  static void operator delete(void* p, std::size_t size) noexcept { SmallObjectDeallocate<MyAllocator>(p, size); }

 protected:
  SmallObjectBase() = default;
  ~SmallObjectBase() = default;
};

template <class SyncModel, size_t chunkSize = 4096, size_t maxSmallObjectSize = 256, size_t objectAlignSize = 4,
          class LifetimePolicy = DieAsSmallObjectParent>
class SmallValueObject
    : public SmallObjectBase<SyncModel, chunkSize, maxSmallObjectSize, objectAlignSize, LifetimePolicy> {
 protected:
  SmallValueObject() = default;
  SmallValueObject(const SmallValueObject&) = default;
  SmallValueObject& operator=(const SmallValueObject&) = default;
  ~SmallValueObject() = default;
};

}  // namespace memory_allocation
}  // namespace design_patten
}  // namespace runtime_core
