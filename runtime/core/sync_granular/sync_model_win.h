// The synchronisation model every thread-safe object embeds, and the visit of a cached key lock.
#pragma once

#include <cstdint>
#include <type_traits>

#include "runtime/core/sync_granular/sync_granular_win.h"
#include "runtime/core/sync_mode/sync_mode_help_win.h"
#include "runtime/core/sync_mode/sync_win_cs_win.h"

namespace runtime_core {
namespace sync {

// Adds nothing to its registry class; it is the type other classes embed.
template <template <class, class, uint32_t> class Granular, class Lock, uint32_t dwTimeLimit>
class CSyncModel : public Granular<Lock, Lock, dwTimeLimit> {
 public:
  typedef Lock LockType;
  typedef ns_sync_mode::CSyncModeHelp<Lock> GuardType;
};

// The model of every thread-safe object of the system: blocking critical sections with spin count 4000 and
// the visit limit of 3,000 ms (which never applies to a blocking lock).
typedef CSyncModel<ns_sync_granular::CSyncGranularMemberEx, ns_sync_mode::CSyncWinCS<1, 4000>, 3000> SyncModelWin;

}  // namespace sync
}  // namespace runtime_core

// Visits a key whose lock the object cached in the member `key##SyncPtr` (mt_Container -> mt_ContainerSyncPtr):
// declares the guard `guard` over it, to the end of the enclosing scope, and `const int bVisit`, the result of
// the guard's LockEx(wait) (a nonzero wait takes the lock until the scope ends). Work on the guarded data only
// when bVisit is nonzero.
#define WAITFORVISIT_OBJECT(key, guard, wait)                                                             \
  ::runtime_core::ns_sync_mode::CSyncModeHelp<                                                            \
      typename std::remove_pointer<typename std::decay<decltype(key##SyncPtr)>::type>::type>              \
      guard(key##SyncPtr);                                                                                \
  const int bVisit = guard.LockEx(wait)
