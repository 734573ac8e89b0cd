// The gathering pool's member choice.
#include "runtime/std/queue_pool/random_index.h"

#include <cstdlib>

namespace runtime_std {
namespace queue_pool {

// Turns elapsed time into a member index, reseeding before the draw so that equal inputs repeat
// it.
void CRuntimeRandomSource::Seed(uint32_t seed) { std::srand(seed); }

int32_t CRuntimeRandomSource::Next() { return static_cast<int32_t>(std::rand()); }

int32_t RandomIndex(int32_t n, uint32_t elapsedMs, IRandomSource& source) {
  if (n == 0) return 0;
  source.Seed(elapsedMs * 1000u);
  const int64_t value = source.Next();
  // Widened before negating, which would overflow for the smallest int32_t.
  const int64_t count = n < 0 ? -static_cast<int64_t>(n) : n;
  return static_cast<int32_t>(value % count);
}

}  // namespace queue_pool
}  // namespace runtime_std
