// The small-object allocator's own algorithm, without the library's locks, against the host's malloc for the
// library's tiny objects: bursts of 8-byte blocks released oldest first and in a shuffled order (a release
// searches outward from the chunk of the last one). The allocator as the library really uses it, with its
// locks and against the platform heap, is measured under Wine by small_object_new_bench_win.cpp.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bench/support/ratio_reporter.h"
#include "runtime/core/design_patten/memory_allocation/small_object_allocator.h"

namespace {

using runtime_core::design_patten::memory_allocation::SmallObjAllocator;

// Release order of a burst of `n`: oldest first, or a fixed shuffle.
std::vector<uint32_t> ReleaseOrder(size_t n, bool shuffled) {
  std::vector<uint32_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = static_cast<uint32_t>(i);
  if (shuffled) {
    std::mt19937 rng(1105);
    std::shuffle(order.begin(), order.end(), rng);
  }
  return order;
}

struct AllocatorSide {
  SmallObjAllocator allocator{4096, 256, 4};
  void* Allocate() { return allocator.Allocate(8, true); }
  void Free(void* p) { allocator.Deallocate(p, 8); }
};

struct MallocSide {
  void* Allocate() { return std::malloc(8); }
  void Free(void* p) { std::free(p); }
};

// One burst, checked: every block non-null, distinct and whole after all were written. False on a fault.
template <class Side>
bool CheckBurst(Side& side, const std::vector<uint32_t>& order, std::vector<void*>& blocks) {
  for (void*& block : blocks) block = side.Allocate();
  std::set<void*> distinct(blocks.begin(), blocks.end());
  bool ok = distinct.size() == blocks.size() && distinct.count(nullptr) == 0;
  for (size_t i = 0; ok && i < blocks.size(); ++i) {
    const uint32_t mark[2] = {static_cast<uint32_t>(i), ~static_cast<uint32_t>(i)};
    std::memcpy(blocks[i], mark, sizeof(mark));
  }
  for (size_t i = 0; ok && i < blocks.size(); ++i) {
    uint32_t mark[2];
    std::memcpy(mark, blocks[i], sizeof(mark));
    ok = mark[0] == i && mark[1] == ~static_cast<uint32_t>(i);
  }
  for (uint32_t i : order) side.Free(blocks[i]);
  return ok;
}

// Arguments: burst size, release order (0 oldest first, 1 shuffled).
template <class Side>
void BM_Burst(benchmark::State& state) {
  Side side;
  const std::vector<uint32_t> order = ReleaseOrder(static_cast<size_t>(state.range(0)), state.range(1) != 0);
  std::vector<void*> blocks(order.size());
  if (!CheckBurst(side, order, blocks) || !CheckBurst(side, order, blocks)) {
    state.SkipWithError("a burst came back wrong (null, shared or damaged blocks)");
    return;
  }
  for (auto _ : state) {
    for (void*& block : blocks) block = side.Allocate();
    for (uint32_t i : order) side.Free(blocks[i]);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetLabel(state.range(1) ? "shuffled" : "in order");
}

void Bursts(benchmark::internal::Benchmark* b) {
  for (int64_t n : {16, 1024, 16384}) {
    for (int64_t shuffled : {0, 1}) b->Args({n, shuffled});
  }
}

BENCHMARK_TEMPLATE(BM_Burst, AllocatorSide)->Name("SmallObjAllocatorBurst")->Apply(Bursts);
BENCHMARK_TEMPLATE(BM_Burst, MallocSide)->Name("MallocBurst")->Apply(Bursts);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench_support::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nRatios, bare allocator / host malloc (1.00: as fast)\n");
  for (const char* n : {"16", "1024", "16384"}) {
    for (const char* order : {"0", "1"}) {
      const std::string args = std::string("/") + n + "/" + order;
      reporter.PrintRatio(std::string(n) + " blocks, " + (order[0] == '1' ? "shuffled" : "in order"),
                          "SmallObjAllocatorBurst" + args, "MallocBurst" + args, 0);
    }
  }
  benchmark::Shutdown();
  return reporter.errors() == 0 ? 0 : 1;
}
