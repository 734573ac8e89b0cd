// The waits of a thread set's collection, for sets of any size: WaitForMultipleObjects takes at most 64
// handles (63 beside a message queue), so larger sets are waited for in groups.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "common/windows_lean.h"

namespace runtime_core {
namespace thread {

// Once every thread still waited for has returned from its procedure, the time its exit gets before the
// wait gives up. A thread's exit takes the loader lock: while a library unloads on another thread it cannot
// finish at all, and waiting longer only delays the unload.
constexpr DWORD kExitGraceMs = 100;
// How often a wait looks whether every procedure has returned.
constexpr DWORD kReturnPollMs = 10;

// Tells whether every thread still running has returned from its procedure; may be empty (never).
typedef std::function<bool()> AllReturnedCheck;

struct AllEndedWait {
  bool bAllEnded = false;
  bool bFailed = false;  // a wait failed; then its code and the last error
  DWORD dwCode = 0;
  DWORD dwLastError = 0;
};

// Waits until every handle is signalled, at most timeout_ms in all, or kExitGraceMs after `returned` first
// says yes.
AllEndedWait WaitForAllEnded(const std::vector<HANDLE>& handles, DWORD timeout_ms,
                             const AllReturnedCheck& returned = AllReturnedCheck());

// Waits for any handle to end while dispatching every message that arrives (sent messages included), and
// removes each ended handle from `handles` (the others keep their order). Gives up when timeout_ms pass
// without any handle ending, or kExitGraceMs after `returned` first says yes.
// True when all ended; false when it gave up, after a failed wait, or WM_QUIT (which is posted again with
// exit code 1).
bool WaitEachEndedDispatching(std::vector<HANDLE>& handles, DWORD timeout_ms,
                              const AllReturnedCheck& returned = AllReturnedCheck());

// Waits up to timeout_ms in all for each handle (threads just terminated: their records may go only once
// they are gone). True when every one is signalled.
bool WaitForTerminated(const std::vector<HANDLE>& handles, DWORD timeout_ms);

}  // namespace thread
}  // namespace runtime_core
