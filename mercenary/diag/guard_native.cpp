// Platform layer of the guarded steps where the platform's faults are not exceptions (the native builds,
// where the sanitizers report them): the step simply runs.
#include "mercenary/diag/guard.h"

bool MerTrapPlatformFaults(void (*step)(void* context), void* context, uint32_t*, uint32_t*) {
  step(context);
  return false;
}
