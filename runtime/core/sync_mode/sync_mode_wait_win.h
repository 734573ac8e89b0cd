// The multi-object wait policy.
#pragma once

#include <cstdint>

#include "common/windows_lean.h"

namespace runtime_core {
namespace ns_sync_mode {

template <class EventClass, uint32_t dwTimeout>
class CSyncModeWaitWin {
 public:
  typedef EventClass EventType;
  static constexpr uint32_t kDefaultTimeout = dwTimeout;

  // With bMessageWait: MsgWaitForMultipleObjects with dwWakeMask, else WaitForMultipleObjects. The platform's
  // code goes to *pResult (when given). True when an object (or, with bWaitAll, all of them) was signalled;
  // false for a message wake-up (code equal to count), a time-out or a failure.
  static bool Wait(uint32_t dwCount, const HANDLE* pHandles, int bWaitAll, uint32_t dwMilliseconds, int bMessageWait,
                   uint32_t dwWakeMask, uint32_t* pResult) {
    const DWORD code = bMessageWait
                           ? MsgWaitForMultipleObjects(dwCount, pHandles, bWaitAll, dwMilliseconds, dwWakeMask)
                           : WaitForMultipleObjects(dwCount, pHandles, bWaitAll, dwMilliseconds);
    if (pResult) *pResult = code;
    return code < WAIT_OBJECT_0 + dwCount;
  }
};

}  // namespace ns_sync_mode
}  // namespace runtime_core
