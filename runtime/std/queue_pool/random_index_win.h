// The gathering pool's member choice with the library's load stopwatch and a replaceable generator.
#pragma once

#include <cstdint>

#include "runtime/std/queue_pool/random_index.h"

namespace runtime_std {
namespace queue_pool {

// RandomIndex(n, milliseconds since the library was loaded, the installed generator).
int32_t RandomIndex(int32_t n);

// Installs `source` (null: the C library's srand and rand) and returns the one it replaces. Tests install
// theirs before any pool runs and put the old one back after the last pool is gone.
IRandomSource* SetQueuePoolRandomSource(IRandomSource* source);

}  // namespace queue_pool
}  // namespace runtime_std
