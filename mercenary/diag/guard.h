// Guarded steps: a step of the plug-in (message dispatch, the dynamic codec calls, the AI pass, ...) runs so
// that nothing it lets out leaves it: a C++ exception, or a platform fault such as an access violation,
// ends the step where it happened and comes back to the caller as a MerCaught, which the caller writes to
// the exception log. Platform faults are caught only on the Windows target; elsewhere only C++ exceptions.
// Threads: any thread; each guard belongs to the thread that runs it. Guards nest.
// Edge: a platform fault leaves the step's frames without running their destructors (what they owned
// leaks); inner structured-exception frames of the platform get their unwind call first.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

enum class MerCaughtKind : uint8_t {
  kNothing,        // the step ran to its end
  kPlatformFault,  // a structured exception of the platform, or a CSeException thrown by code
  kStandard,       // a std::exception; `what` holds its text
  kOther,          // anything else that was thrown
};

struct MerCaught {
  MerCaughtKind kind = MerCaughtKind::kNothing;
  uint32_t fault_code = 0;     // kPlatformFault: the platform's exception code
  uint32_t fault_address = 0;  // kPlatformFault: where it happened
  std::string what;            // kStandard
  explicit operator bool() const { return kind != MerCaughtKind::kNothing; }
};

// Runs step(context) under the guard.
MerCaught MerRunGuarded(void (*step)(void* context), void* context);

template <typename Fn>
MerCaught MerRunGuarded(Fn&& fn) {
  using Callable = std::remove_reference_t<Fn>;
  return MerRunGuarded([](void* context) { (*static_cast<Callable*>(context))(); },
                       const_cast<void*>(static_cast<const void*>(&fn)));
}

// Where a guard sits, as the exception log names it (".\\MerControl", "CMerControl::DoMsg", 157).
struct MerGuardSite {
  const char* file;
  const char* function;
  int32_t line;
};

// Writes what a guard caught to the exception log: `message` (null: none) followed, for a standard
// exception, by its what() text; a platform fault goes in as a CSeException. Nothing caught: nothing written.
void MerLogCaught(const MerGuardSite& site, const MerCaught& caught, const char* message);

// Runs fn under the guard and logs what it caught at `site`; true when fn ran to its end.
template <typename Fn>
bool MerGuard(const MerGuardSite& site, Fn&& fn, const char* message = nullptr) {
  const MerCaught caught = MerRunGuarded(std::forward<Fn>(fn));
  if (!caught) return true;
  MerLogCaught(site, caught, message);
  return false;
}

// The platform layer under MerRunGuarded: runs step(context) and returns true, with the code and address
// filled, when a platform fault ended it. C++ exceptions pass through unchanged.
bool MerTrapPlatformFaults(void (*step)(void* context), void* context, uint32_t* code, uint32_t* address);
