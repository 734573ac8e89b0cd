// Functors: calling, cloning on copy, and where their implementations live.
#include "runtime/core/design_patten/generialized_functor/functor_win.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace runtime_core::design_patten::generialized_functor;

typedef Functor<int> IntFunctor;

int Seven() { return 7; }
int Eight() { return 8; }

// Counts its live copies.
class CountedImpl : public IntFunctor::Impl {
 public:
  explicit CountedImpl(int* live) : m_pLive(live) { ++*m_pLive; }
  // Clones are made here, so this constructor must count as well; otherwise the destructors would
  // take the count below zero.
  CountedImpl(const CountedImpl& other) : IntFunctor::Impl(other), m_pLive(other.m_pLive) { ++*m_pLive; }
  ~CountedImpl() override { --*m_pLive; }
  CountedImpl* DoClone() const override { return new CountedImpl(*this); }
  int operator()() override { return 3; }

 private:
  int* m_pLive;
};

TEST(Functor, CallsTheWrappedFunctionAndCopiesByCloning) {
  // 4 + 4 bytes with 32-bit pointers; a target with 8-byte pointers stops here at compile time.
  static_assert(sizeof(FunctorHandler<IntFunctor, int (*)()>) == 8, "a table pointer and the function");
  IntFunctor seven(&Seven);
  EXPECT_EQ(7, seven());
  IntFunctor copy(seven);
  EXPECT_EQ(7, copy());
  // Assignment clones the right side and swaps, so the old clone of Seven dies with the temporary
  // and the original keeps its own.
  copy = IntFunctor(&Eight);
  EXPECT_EQ(8, copy());
  EXPECT_EQ(7, seven());

  int live = 0;
  {
    IntFunctor counted(new CountedImpl(&live));
    IntFunctor clone(counted);
    IntFunctor assigned;
    assigned = clone;
    // One each for counted, clone and assigned; the assignment's temporary left holding the null
    // that assigned had before.
    EXPECT_EQ(3, live);
    EXPECT_EQ(3, assigned());
  }
  EXPECT_EQ(0, live);
}

TEST(Functor, AnEmptyOneThrowsWhenCalled) {
  IntFunctor empty;
  EXPECT_TRUE(empty.empty());
  EXPECT_THROW(empty(), std::bad_function_call);
  // Copying tests for null before it clones, so empty stays empty.
  IntFunctor copy(empty);
  EXPECT_TRUE(copy.empty());
}

}  // namespace
