// PipEventCallback: the voice SDK's events, turned into calls of the host's sink and debugger texts.
#pragma once

#include "login/voice/pip_sdk_win.h"

namespace Veldra {

// Runs on whatever thread the SDK uses, possibly after the module was released: it reaches the module only
// through copies taken under its lock (CVeldra::SnapshotForCallback), calls the host's sink outside that lock,
// and hides the wait dialog with ShowWindowAsync, so it never waits for the user-interface thread (which may
// itself be waiting inside the SDK). Returns 1 for every event.
int __cdecl PipEventCallback(int event, char* argument);

// The callback as handed to the SDK. The SDK keeps it until the process ends, so the first call pins this
// library in memory: an event after the host freed the library still finds the code.
PipCallback PipEventCallbackForSdk();

}  // namespace Veldra
