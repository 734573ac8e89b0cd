// The small-object allocator against the general heap for the library's tiny objects.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "runtime/core/design_patten/memory_allocation/small_object_allocator.h"

namespace {

using runtime_core::design_patten::memory_allocation::SmallObjAllocator;

// A burst of `count` 8-byte objects (functor handlers), released oldest first.
void BM_SmallObjAllocatorBurst(benchmark::State& state) {
  SmallObjAllocator allocator(4096, 256, 4);
  std::vector<void*> blocks(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    for (void*& block : blocks) block = allocator.Allocate(8, true);
    for (void* block : blocks) allocator.Deallocate(block, 8);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SmallObjAllocatorBurst)->Arg(16)->Arg(1024)->Arg(16384);

void BM_MallocBurst(benchmark::State& state) {
  std::vector<void*> blocks(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    for (void*& block : blocks) block = std::malloc(8);
    for (void* block : blocks) std::free(block);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MallocBurst)->Arg(16)->Arg(1024)->Arg(16384);

}  // namespace
BENCHMARK_MAIN();
