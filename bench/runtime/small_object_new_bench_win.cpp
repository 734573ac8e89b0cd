// The small-object allocator as the library really uses it, measured under Wine: 8-byte functor handlers made
// with new and deleted through their base, which takes SmallValueObject's class-level lock and the allocator
// singleton's own lock on every allocation and release, against the same 8-byte object from the platform heap
// it replaces (operator new: msvcrt's malloc on the process heap), and against the bare allocator without
// locks, so the share of the locks shows. Bursts of 16, 1,024 and 16,384 objects, released oldest first and in
// a shuffled order; the sides run in turns. Prints nanoseconds per object (one allocation and one release) and
// the ratios. --brief (ctest) checks everything and times one short round.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "common/windows_lean.h"
#include "runtime/core/design_patten/generialized_functor/functor_win.h"
#include "runtime/core/design_patten/memory_allocation/small_object_allocator.h"
#include "runtime/core/design_patten/memory_allocation/small_object_win.h"

namespace {

namespace functor = runtime_core::design_patten::generialized_functor;
namespace memory = runtime_core::design_patten::memory_allocation;

int One() { return 1; }

// What the library allocates most: a functor handler holding a plain function (table pointer and function).
typedef functor::Functor<int> IntFunctor;
typedef functor::FunctorHandler<IntFunctor, int (*)()> LibraryHandler;
typedef IntFunctor::Impl LibraryBase;

// The same object, made by the platform's operator new.
struct HeapHandler {
  explicit HeapHandler(int (*f)()) : fun(f) {}
  virtual ~HeapHandler() = default;
  virtual int operator()() { return fun(); }
  int (*fun)();
};

static_assert(sizeof(LibraryHandler) == 8, "a functor handler is 8 bytes on i686");
static_assert(sizeof(HeapHandler) == 8, "the heap's object must be the same size");

// Each side makes `n` objects into its slots and releases them in the given order: objects of type Made,
// held and deleted through Held.
template <class Made, class Held>
struct ObjectSide {
  explicit ObjectSide(const char* side_name) : name(side_name) {}
  const char* name;
  std::vector<Held*> slots;
  void Make(size_t n) {
    for (size_t i = 0; i < n; ++i) slots[i] = new Made(&One);
  }
  void Release(const std::vector<uint32_t>& order) {
    for (uint32_t i : order) delete slots[i];
  }
  // Every object is whole and answers its call.
  size_t Check(size_t n) const {
    size_t calls = 0;
    for (size_t i = 0; i < n; ++i) calls += static_cast<size_t>((*slots[i])());
    return calls;
  }
  const void* At(size_t i) const { return slots[i]; }
};
typedef ObjectSide<LibraryHandler, LibraryBase> LibrarySide;
typedef ObjectSide<HeapHandler, HeapHandler> HeapSide;

// The allocator alone, as the library's class-level lock would serialise it.
struct BareSide {
  const char* name = "bare";
  memory::SmallObjAllocator allocator{4096, 256, 4};
  std::vector<void*> slots;
  void Make(size_t n) {
    for (size_t i = 0; i < n; ++i) slots[i] = allocator.Allocate(8, true);
  }
  void Release(const std::vector<uint32_t>& order) {
    for (uint32_t i : order) allocator.Deallocate(slots[i], 8);
  }
  // Writes each block's index into all its 8 bytes, then reads every block back: overlapping blocks show.
  size_t Check(size_t n) const {
    for (size_t i = 0; i < n; ++i) {
      const uint32_t mark[2] = {static_cast<uint32_t>(i), ~static_cast<uint32_t>(i)};
      std::memcpy(slots[i], mark, sizeof(mark));
    }
    size_t whole = 0;
    for (size_t i = 0; i < n; ++i) {
      uint32_t mark[2];
      std::memcpy(mark, slots[i], sizeof(mark));
      whole += mark[0] == i && mark[1] == ~static_cast<uint32_t>(i);
    }
    return whole;
  }
  const void* At(size_t i) const { return slots[i]; }
};

// Before any timing: twice over, every object of a burst is non-null, 4-aligned, distinct and whole, and
// the release order given is a permutation of the burst.
template <class Side>
bool CheckSide(Side& side, size_t n, const std::vector<uint32_t>& order) {
  std::vector<uint32_t> sorted(order);
  std::sort(sorted.begin(), sorted.end());
  for (size_t i = 0; i < n; ++i) {
    if (sorted[i] != i) {
      std::printf("the release order of %u objects is not a permutation\n", static_cast<unsigned>(n));
      return false;
    }
  }
  side.slots.resize(n);
  for (int pass = 0; pass < 2; ++pass) {
    side.Make(n);
    std::set<const void*> distinct;
    bool ok = true;
    for (size_t i = 0; i < n; ++i) {
      const void* p = side.At(i);
      ok = ok && p != nullptr && reinterpret_cast<uintptr_t>(p) % 4 == 0;
      distinct.insert(p);
    }
    ok = ok && distinct.size() == n && side.Check(n) == n;
    side.Release(order);
    if (!ok) {
      std::printf("%s: a burst of %u objects came back wrong (null, misaligned, shared or damaged)\n", side.name,
                  static_cast<unsigned>(n));
      return false;
    }
  }
  return true;
}

double Now() {
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) / frequency;
}

// Nanoseconds per object for `bursts` bursts.
template <class Side>
double TimeSide(Side& side, size_t n, const std::vector<uint32_t>& order, size_t bursts) {
  const double start = Now();
  for (size_t b = 0; b < bursts; ++b) {
    side.Make(n);
    side.Release(order);
  }
  return (Now() - start) * 1e9 / static_cast<double>(bursts * n);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Result {
  double library, heap, bare;
};

Result Measure(LibrarySide& library, HeapSide& heap, BareSide& bare, size_t n, const std::vector<uint32_t>& order,
               int rounds, size_t objects_per_round) {
  const size_t bursts = std::max<size_t>(1, objects_per_round / n);
  std::vector<double> l, h, b;
  for (int r = 0; r < rounds; ++r) {
    // The sides take turns at going first, so the machine's drift falls on all of them.
    switch (r % 3) {
      case 0:
        l.push_back(TimeSide(library, n, order, bursts));
        h.push_back(TimeSide(heap, n, order, bursts));
        b.push_back(TimeSide(bare, n, order, bursts));
        break;
      case 1:
        h.push_back(TimeSide(heap, n, order, bursts));
        b.push_back(TimeSide(bare, n, order, bursts));
        l.push_back(TimeSide(library, n, order, bursts));
        break;
      default:
        b.push_back(TimeSide(bare, n, order, bursts));
        l.push_back(TimeSide(library, n, order, bursts));
        h.push_back(TimeSide(heap, n, order, bursts));
        break;
    }
  }
  return {Median(l), Median(h), Median(b)};
}

}  // namespace

int main(int argc, char** argv) {
  const bool brief = argc > 1 && std::strcmp(argv[1], "--brief") == 0;
  const int rounds = brief ? 1 : 31;
  const size_t objects_per_round = brief ? 16384 : 65536;

  LibrarySide library("library");
  HeapSide heap("heap");
  BareSide bare;
  if (memory::DefaultAllocatorSingleton::IsAlive()) {
    std::printf("the small-object allocator exists before the first small object\n");
    return 1;
  }
  delete static_cast<LibraryBase*>(new LibraryHandler(&One));
  if (!memory::DefaultAllocatorSingleton::IsAlive()) {
    std::printf("a functor handler did not come from the small-object allocator\n");
    return 1;
  }

  struct Case {
    size_t n;
    bool shuffled;
    std::vector<uint32_t> order;
  };
  std::vector<Case> cases;
  std::mt19937 rng(1105);
  for (size_t n : {size_t{16}, size_t{1024}, size_t{16384}}) {
    for (bool shuffled : {false, true}) {
      Case c{n, shuffled, std::vector<uint32_t>(n)};
      for (size_t i = 0; i < n; ++i) c.order[i] = static_cast<uint32_t>(i);
      if (shuffled) std::shuffle(c.order.begin(), c.order.end(), rng);
      cases.push_back(std::move(c));
    }
  }
  for (const Case& c : cases) {
    if (!CheckSide(library, c.n, c.order) || !CheckSide(heap, c.n, c.order) || !CheckSide(bare, c.n, c.order)) {
      return 1;
    }
  }

  // A warm-up of every case: the first runs of a fresh process are slower (first touches, chunk creation).
  for (const Case& c : cases) Measure(library, heap, bare, c.n, c.order, 1, brief ? 4096 : 65536);

  std::printf("ns per object (one allocation and one release), median of %d rounds\n", rounds);
  std::printf("%-7s %-9s %10s %10s %10s %14s %11s\n", "burst", "release", "library", "heap", "bare",
              "library/heap", "bare/heap");
  double worst = 0;
  for (const Case& c : cases) {
    const Result r = Measure(library, heap, bare, c.n, c.order, rounds, objects_per_round);
    const double ratio = r.library / r.heap;
    worst = std::max(worst, ratio);
    std::printf("%-7u %-9s %10.1f %10.1f %10.1f %14.2f %11.2f\n", static_cast<unsigned>(c.n),
                c.shuffled ? "shuffled" : "in order", r.library, r.heap, r.bare, ratio, r.bare / r.heap);
  }
  std::printf("library: new/delete of an 8-byte functor handler through SmallValueObject (its two locks)\n");
  std::printf("heap:    new/delete of the same 8-byte object through operator new (msvcrt, process heap)\n");
  std::printf("bare:    the allocator alone, without locks\n");
  std::printf("Small-object allocator with its locks / the platform heap, worst: %.2f (1.00: as fast as the heap "
              "it replaces)\n", worst);
  return 0;
}
