// Calls into the host (its event sink) so that an exception the host throws ends the call here instead of
// unwinding through this library and the browser that called it.
#pragma once

namespace webctrl {

// Runs call(context) and returns true when it ran to its end. A C++ exception of this library is caught; an
// exception another runtime throws arrives as a structured exception with a software-defined code (the
// customer bit, 0x20000000: 0xE06D7363 for the common C++ runtime) and is caught too: the frames above are
// unwound, their destructors and handlers run by the platform, and the call returns false. Platform faults
// (an access violation) and debugger notifications pass on untouched.
// Threads: any; the guard lives on the calling thread's structured-exception chain for the call only.
bool RunHostCall(void (*call)(void* context), void* context);

}  // namespace webctrl
