// Both smart pointers, and the objects that live in the process-wide small-object allocator.
#include "runtime/core/design_patten/memory_allocation/smart_ptr_guarded_win.h"
#include "runtime/core/design_patten/memory_allocation/smart_ptr_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

using namespace runtime_core::design_patten::memory_allocation;

// Counts how often a Derived dies. It is atomic because the thread test destroys objects in eight
// threads at once, and both tests that read it reset it first.
std::atomic<int> g_destroyed{0};

struct Base {
  virtual ~Base() = default;
  int value = 0;
};
struct Derived : Base {
  ~Derived() override { ++g_destroyed; }
};

TEST(SmartPtr, SharesOnePointeeAndDeletesItOnceThroughItsVirtualDestructor) {
  g_destroyed = 0;
  {
    SmartPtr<Base> first(new Derived);
    EXPECT_EQ(1, first.UseCount());
    {
      SmartPtr<Base> second(first);
      // A default-constructed pointer already owns a count of 1 for its null pointee. The
      // assignment swaps that count into a temporary, which gives it back, so the shared count is
      // 3: first, second and third.
      SmartPtr<Base> third;
      third = second;
      EXPECT_EQ(3, first.UseCount());
      third->value = 7;
      EXPECT_EQ(7, (*first).value);
    }
    EXPECT_EQ(1, first.UseCount());
    EXPECT_EQ(0, g_destroyed.load());
  }
  EXPECT_EQ(1, g_destroyed.load());
  SmartPtr<Base> empty;
  EXPECT_TRUE(empty.IsNull());
}

struct Record {
  uint32_t words[8];
};

TEST(SmartPtrGuarded, CreatesAZeroedPointeeAndResetsToACopy) {
  SmartPtrGuarded<Record> record;
  for (uint32_t word : record->words) EXPECT_EQ(0u, word);
  Record value = {{1, 2, 3, 4, 5, 6, 7, 8}};
  SmartPtrGuarded<Record> shared(record);
  EXPECT_EQ(2, record.UseCount());
  // Takes the old count from 2 to 1, which leaves the zeroed record to shared, and starts a new
  // count of 1 for the copy.
  record.Reset(value);
  value.words[0] = 99;
  EXPECT_EQ(1u, record->words[0]) << "Reset holds its own copy";
  EXPECT_EQ(0u, shared->words[0]) << "the other pointer keeps the old pointee";
  EXPECT_EQ(1, record.UseCount());
  EXPECT_EQ(2, record.AddRef());
}

TEST(SmartPtrGuarded, CountsStayExactWhenManyThreadsCopyOneSharedPointer) {
  g_destroyed = 0;
  {
    SmartPtrGuarded<Base> shared(new Derived);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
      threads.emplace_back([&shared] {
        for (int i = 0; i < 2000; ++i) {
          SmartPtrGuarded<Base> copy(shared);
          SmartPtrGuarded<Base> assigned(new Derived);
          // Drops the only reference to this round's Derived, which dies here, then adds one to
          // the shared count. 8 threads of 2000 rounds give 16000 deaths before the shared
          // pointee's own.
          assigned = copy;
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(1, shared.UseCount());
    EXPECT_EQ(8 * 2000, g_destroyed.load()) << "each thread's own pointee died once";
  }
  EXPECT_EQ(8 * 2000 + 1, g_destroyed.load());
}

struct EightBytes : SmallValueObject<void> {
  virtual ~EightBytes() = default;
  int32_t value = 0;
};
// Holds where a pointer takes 4 bytes: 4 for the table pointer and 4 for value, with nothing added
// by the empty base.
static_assert(sizeof(EightBytes) == 8, "a table pointer and one word, as a functor handler");

TEST(SmallValueObject, LivesInTheSmallObjectAllocator) {
  std::vector<EightBytes*> objects;
  for (int i = 0; i < 10; ++i) objects.push_back(new EightBytes);
  int neighbours = 0;
  for (size_t i = 1; i < objects.size(); ++i) {
    if (reinterpret_cast<char*>(objects[i]) - reinterpret_cast<char*>(objects[i - 1]) == 8) ++neighbours;
  }
  // Ten objects leave nine gaps; one may differ, as when the run passes from one chunk to the
  // next.
  EXPECT_GE(neighbours, 8) << "blocks of one chunk lie 8 bytes apart";
  EXPECT_TRUE(DefaultAllocatorSingleton::IsAlive());
  for (EightBytes* object : objects) delete object;
}

}  // namespace
