// Worker threads of the login client that may outlive a FreeLibrary of it: each holds a reference to the library
// while it runs and gives it back as it ends (FreeLibraryAndExitThread).
#pragma once

#include "common/windows_lean.h"

namespace Veldra {

// Takes a reference to the library that holds `proc` into `*module` (null when it cannot be had), then starts
// `proc` on a new thread with `param`. The reference is taken before the thread exists, so the library cannot
// go between the start and the thread's first step; `proc` ends with FreeLibraryAndExitThread(*module) when
// *module is not null. Returns the thread's handle for the caller to close; null when no thread started, the
// reference then given back and `param` still the caller's.
HANDLE StartLibraryThread(LPTHREAD_START_ROUTINE proc, void* param, HMODULE* module);

}  // namespace Veldra
