// The waits of a thread set's collection, for sets of any size: WaitForMultipleObjects takes at most 64
// handles (63 beside a message queue), so larger sets are waited for in groups.
#pragma once

#include <cstdint>
#include <vector>

#include "common/windows_lean.h"

namespace runtime_core {
namespace thread {

struct AllEndedWait {
  bool bAllEnded = false;
  bool bFailed = false;  // a wait failed; then its code and the last error
  DWORD dwCode = 0;
  DWORD dwLastError = 0;
};

// Waits until every handle is signalled, at most timeout_ms in all.
AllEndedWait WaitForAllEnded(const std::vector<HANDLE>& handles, DWORD timeout_ms);

// Waits for any handle to end while dispatching every message that arrives (sent messages included), and
// removes each ended handle from `handles` (the others keep their order). Each wait may last timeout_ms.
// True when all ended; false after a wait with nothing ending, a failed wait, or WM_QUIT (which is posted
// again with exit code 1).
bool WaitEachEndedDispatching(std::vector<HANDLE>& handles, DWORD timeout_ms);

}  // namespace thread
}  // namespace runtime_core
