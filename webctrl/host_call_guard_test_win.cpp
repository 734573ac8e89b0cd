// RunHostCall: what the host throws ends the call and stays with the guard.
#include "webctrl/host_call_guard_win.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "common/windows_lean.h"

namespace {

using webctrl::RunHostCall;

constexpr DWORD kCppExceptionCode = 0xE06D7363;  // how the common C++ runtime of Windows programs throws

struct Steps {
  int before = 0;
  int after = 0;
};

TEST(HostCallGuard, ACallThatFinishesReportsIt) {
  Steps steps;
  EXPECT_TRUE(RunHostCall([](void* p) { ++static_cast<Steps*>(p)->after; }, &steps));
  EXPECT_EQ(1, steps.after);
}

TEST(HostCallGuard, AnotherRuntimesThrowEndsTheCall) {
  for (DWORD code : {kCppExceptionCode, static_cast<DWORD>(0x20000001)}) {
    SCOPED_TRACE(code);
    Steps steps;
    EXPECT_FALSE(RunHostCall([](void* p) {
      auto* s = static_cast<Steps*>(p);
      ++s->before;
      RaiseException(s->after == 0 ? kCppExceptionCode : 0x20000001, EXCEPTION_NONCONTINUABLE, 0, nullptr);
      ++s->after;
    }, &steps));
    EXPECT_EQ(1, steps.before);
    EXPECT_EQ(0, steps.after);
  }
  // The thread's chain is whole again: a second guarded call works, and so does a C++ exception outside.
  Steps again;
  EXPECT_TRUE(RunHostCall([](void* p) { ++static_cast<Steps*>(p)->after; }, &again));
  EXPECT_THROW(throw std::runtime_error("after"), std::runtime_error);
}

TEST(HostCallGuard, ACppExceptionOfThisModuleEndsTheCall) {
  Steps steps;
  EXPECT_FALSE(RunHostCall([](void*) { throw std::runtime_error("inside"); }, &steps));
}

TEST(HostCallGuard, GuardsNestAndTheInnerOneCatches) {
  Steps steps;
  EXPECT_TRUE(RunHostCall([](void* p) {
    auto* s = static_cast<Steps*>(p);
    s->before = RunHostCall([](void*) { RaiseException(kCppExceptionCode, EXCEPTION_NONCONTINUABLE, 0, nullptr); },
                            nullptr) ? 1 : 2;
    ++s->after;
  }, &steps));
  EXPECT_EQ(2, steps.before);
  EXPECT_EQ(1, steps.after);
}

}  // namespace
