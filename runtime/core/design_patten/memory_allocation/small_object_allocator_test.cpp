// The small-object allocator's pools, chunks and reserve, watched through a counting heap.
#include "runtime/core/design_patten/memory_allocation/small_object_allocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <set>
#include <vector>

namespace {

using runtime_core::design_patten::memory_allocation::ISmallObjectHeap;
using runtime_core::design_patten::memory_allocation::SmallObjAllocator;

// Counts what the allocator takes from the heap; can refuse the next few requests.
class CountingHeap : public ISmallObjectHeap {
 public:
  void* Allocate(size_t size) override {
    if (refuse > 0) {
      --refuse;
      return nullptr;
    }
    sizes.push_back(size);
    ++outstanding;
    return std::malloc(size);
  }
  void Free(void* p) override {
    if (p) --outstanding;
    std::free(p);
  }
  int refuse = 0;
  int outstanding = 0;
  std::vector<size_t> sizes;
};

struct Allocator {
  CountingHeap heap;
  SmallObjAllocator small{4096, 256, 4, &heap};
};

TEST(SmallObjAllocator, SendsEachSizeToItsPool) {
  struct Case {
    const char* name;
    size_t size;
    size_t heap_request;  // what the first allocation takes from the heap
    ptrdiff_t stride;     // distance of the next block of the same size (0: not pooled)
  };
  const Case cases[] = {
      {"0 bytes count as 1: 4-byte blocks, 255 per chunk", 0, 255 * 4, 4},
      {"4 bytes", 4, 255 * 4, 4},
      {"5 bytes: 8-byte blocks", 5, 255 * 8, 8},
      {"20 bytes: 204 blocks per chunk", 20, 204 * 20, 20},
      {"256 bytes: the last pool, 16 blocks per chunk", 256, 16 * 256, 256},
      {"257 bytes go to the heap", 257, 257, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Allocator a;
    char* first = static_cast<char*>(a.small.Allocate(c.size, true));
    char* second = static_cast<char*>(a.small.Allocate(c.size, true));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(c.heap_request, a.heap.sizes.front());
    if (c.stride) {
      EXPECT_EQ(1u, a.heap.sizes.size());
      EXPECT_EQ(c.stride, second - first);
    } else {
      EXPECT_EQ(2u, a.heap.sizes.size());
    }
    a.small.Deallocate(second, c.size);
    a.small.Deallocate(first, c.size);
    // A pool keeps its last free chunk in reserve; a heap block goes straight back.
    EXPECT_EQ(c.stride ? 1 : 0, a.heap.outstanding);
  }
}

TEST(SmallObjAllocator, OpensASecondChunkAtTheBoundaryAndKeepsOneFreeChunk) {
  Allocator a;
  std::vector<void*> first_chunk;
  for (int i = 0; i < 255; ++i) first_chunk.push_back(a.small.Allocate(4, true));
  EXPECT_EQ(1, a.heap.outstanding);
  void* next = a.small.Allocate(4, true);
  EXPECT_EQ(2, a.heap.outstanding);

  std::reverse(first_chunk.begin(), first_chunk.end());
  for (void* p : first_chunk) a.small.Deallocate(p, 4);
  EXPECT_EQ(2, a.heap.outstanding) << "the entirely free first chunk stays as the reserve";
  a.small.Deallocate(next, 4);
  EXPECT_EQ(1, a.heap.outstanding) << "a second entirely free chunk goes back at once";

  for (int i = 0; i < 255; ++i) a.small.Allocate(4, true);
  EXPECT_EQ(1, a.heap.outstanding) << "the reserve serves the next allocations";
  EXPECT_EQ(2u, a.heap.sizes.size());
}

// Forty chunks make the chunk vector grow several times while blocks are in use and released in an order
// that sends each release far from the chunk released last; every block must stay intact and go back to
// the chunk it came from.
TEST(SmallObjAllocator, GrowthAndScatteredReleasesKeepEveryBlockInItsChunk) {
  Allocator a;
  const size_t kBlocks = 255 * 40;
  std::vector<uint8_t*> blocks;
  for (size_t i = 0; i < kBlocks; ++i) {
    uint8_t* p = static_cast<uint8_t*>(a.small.Allocate(8, true));
    std::memset(p, static_cast<int>(i % 251), 8);
    blocks.push_back(p);
    if (i % 7 == 3) {  // release an older block now and then, then take it back
      a.small.Deallocate(blocks[i / 2], 8);
      blocks[i / 2] = static_cast<uint8_t*>(a.small.Allocate(8, true));
      std::memset(blocks[i / 2], static_cast<int>((i / 2) % 251), 8);
    }
  }
  EXPECT_EQ(std::set<uint8_t*>(blocks.begin(), blocks.end()).size(), kBlocks);
  for (size_t i = 0; i < kBlocks; ++i) {
    for (int b = 0; b < 8; ++b) ASSERT_EQ(i % 251, blocks[i][b]) << "block " << i;
  }
  // A stride prime to the count visits every block once, jumping between distant chunks.
  for (size_t k = 0; k < kBlocks; ++k) a.small.Deallocate(blocks[(k * 7919) % kBlocks], 8);
  EXPECT_EQ(1, a.heap.outstanding) << "all chunks but the reserve are back";
}

TEST(SmallObjAllocator, ReportsARefusedHeapAsAskedFor) {
  struct Case {
    const char* name;
    size_t size;
    const char* what;
  };
  const Case cases[] = {
      {"small object", 4, "could not allocate small object"},
      {"large object", 300, "bad allocation"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Allocator a;
    a.heap.refuse = 4;
    EXPECT_EQ(nullptr, a.small.Allocate(c.size, false));
    try {
      a.small.Allocate(c.size, true);
      ADD_FAILURE() << "no exception";
    } catch (const std::bad_alloc& e) {
      EXPECT_STREQ(c.what, e.what());
    }
  }
}

TEST(SmallObjAllocator, TrimsOtherPoolsOnceAndRetries) {
  Allocator a;
  a.small.Deallocate(a.small.Allocate(8, true), 8);  // the 8-byte pool keeps a free chunk
  ASSERT_EQ(1, a.heap.outstanding);
  a.heap.refuse = 1;
  void* p = a.small.Allocate(4, true);
  EXPECT_NE(nullptr, p);
  EXPECT_EQ(1, a.heap.outstanding) << "the 8-byte reserve went back, the 4-byte chunk came";
  a.small.Deallocate(p, 4);
}

}  // namespace
