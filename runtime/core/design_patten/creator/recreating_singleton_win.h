// Process-wide objects that are created on first use, destroyed at exit (or library unload), and created
// anew when asked for after that, then kept until the process ends.
#pragma once

#include <cstdlib>

#include "runtime/core/design_patten/memory_allocation/small_object_win.h"
#include "runtime/core/sync_mode/sync_mode_help_win.h"

namespace runtime_core {
namespace design_patten {
namespace creator {

// T is built with new. Threads: Instance() from any thread; the class-level lock guards the check and the
// creation. Edge: the at-exit destroyer is registered only while the singleton has never died, so a
// re-created instance is never destroyed twice (it is left to the process's end).
template <class T>
class CRecreatingSingleton {
  typedef memory_allocation::SmallObjectLockType LockType;

 public:
  static T* Instance() {
    ns_sync_mode::CSyncModeHelp<LockType> guard(memory_allocation::ClassLevelLock<CRecreatingSingleton>());
    guard.Lock();
    if (s_pInstance == nullptr) {
      if (s_bDestroyed) {
        s_bDestroyed = false;
        s_bDiedOnce = true;
      }
      s_pInstance = new T();
      if (!s_bDiedOnce) std::atexit(&CRecreatingSingleton::DestroySingleton);
    }
    return s_pInstance;
  }

 private:
  static void DestroySingleton() {
    ns_sync_mode::CSyncModeHelp<LockType> guard(memory_allocation::ClassLevelLock<CRecreatingSingleton>());
    guard.Lock();
    delete s_pInstance;
    s_pInstance = nullptr;
    s_bDestroyed = true;
  }

  static inline T* s_pInstance = nullptr;
  static inline bool s_bDestroyed = false;
  static inline bool s_bDiedOnce = false;
};

}  // namespace creator
}  // namespace design_patten
}  // namespace runtime_core
