// Process-wide objects that are destroyed at exit (or when their library unloads), or earlier when their
// owner asks, and built anew when asked for after that: each build schedules its own destruction again.
#pragma once

#include <cstdlib>

#include "runtime/core/design_patten/memory_allocation/small_object_win.h"
#include "runtime/core/sync_mode/sync_mode_help_win.h"

namespace runtime_core {
namespace design_patten {
namespace creator {

// T is built with new and deleted by Destroy or the at-exit destroyer, under the class-level lock.
// Threads: Instance, Peek and Destroy from any thread; a thread that asks while another builds or destroys
// the instance waits for it.
// Edge: asked for from inside its own construction or destruction (on that thread), Instance returns null
// instead of building a second instance inside the first.
template <class T>
class CDestroyAtExitSingleton {
  typedef memory_allocation::SmallObjectLockType LockType;
  typedef ns_sync_mode::CSyncModeHelp<LockType> GuardType;

 public:
  static T* Instance() {
    GuardType guard(Lock());
    guard.Lock();
    if (s_pInstance != nullptr || s_bBusy) return s_pInstance;
    s_bBusy = true;
    try {
      s_pInstance = new T();
    } catch (...) {
      s_bBusy = false;
      throw;
    }
    s_bBusy = false;
    s_bDestroyed = false;
    std::atexit(&CDestroyAtExitSingleton::Destroy);
    return s_pInstance;
  }

  // The instance when one is built; never builds.
  static T* Peek() {
    GuardType guard(Lock());
    guard.Lock();
    return s_pInstance;
  }

  // Destroys the instance now; the at-exit destroyer then finds nothing. Idempotent.
  static void Destroy() {
    GuardType guard(Lock());
    guard.Lock();
    if (s_pInstance == nullptr || s_bBusy) return;
    s_bBusy = true;
    T* dying = s_pInstance;
    s_pInstance = nullptr;
    delete dying;
    s_bDestroyed = true;
    s_bBusy = false;
  }

  // An instance was destroyed and none has been built since.
  static bool WasDestroyed() {
    GuardType guard(Lock());
    guard.Lock();
    return s_bDestroyed;
  }

 private:
  static LockType* Lock() { return memory_allocation::ClassLevelLock<CDestroyAtExitSingleton>(); }

  static inline T* s_pInstance = nullptr;
  static inline bool s_bDestroyed = false;
  static inline bool s_bBusy = false;  // being built or destroyed, by the thread holding the lock
};

}  // namespace creator
}  // namespace design_patten
}  // namespace runtime_core
