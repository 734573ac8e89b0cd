// The member index the gathering queue pool gives an item: the C library's generator, seeded afresh from the
// time since the library was loaded, modulo the member count. The generator comes through a seam.
#pragma once

#include <cstdint>

namespace runtime_std {
namespace queue_pool {

// A generator with the C library's range (0 to 32767). Threads: the default one keeps the C library's own
// state; a replacement guards its own.
struct IRandomSource {
  virtual void Seed(uint32_t seed) = 0;
  virtual int32_t Next() = 0;

 protected:
  ~IRandomSource() = default;
};

// srand and rand.
class CRuntimeRandomSource : public IRandomSource {
 public:
  void Seed(uint32_t seed) override;
  int32_t Next() override;
};

// 0 for n 0; otherwise seeds `source` with elapsedMs * 1000 (kept to 32 bits) and returns its next value
// modulo n. A negative n gives a value in 0 .. |n| - 1, which no member has.
int32_t RandomIndex(int32_t n, uint32_t elapsedMs, IRandomSource& source);

}  // namespace queue_pool
}  // namespace runtime_std
