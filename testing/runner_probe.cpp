// A throw-away test program for the test of scripts/run-gtest.sh: each test suite plays one way a test
// program can end, chosen with --gtest_filter=<Suite>.*. Never a ctest entry of its own.
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Set by the one test that wants the process to crash after GoogleTest's summary, while global objects are
// destroyed.
bool g_crash_at_exit = false;

struct CrashesWhenArmed {
  ~CrashesWhenArmed() {
    if (!g_crash_at_exit) return;
    // Both volatile: g++ drops a plain store through a null pointer instead of faulting.
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
  }
} g_crashes_when_armed;

TEST(Passing, One) { EXPECT_EQ(2, 1 + 1); }
TEST(Passing, Two) { EXPECT_TRUE(true); }

TEST(SomeSkip, Runs) { EXPECT_TRUE(true); }
TEST(SomeSkip, Skips) { GTEST_SKIP() << "this machine lacks the capability"; }

TEST(AllSkip, First) { GTEST_SKIP() << "this machine lacks the capability"; }
TEST(AllSkip, Second) { GTEST_SKIP() << "this machine lacks the capability"; }

TEST(Failing, Fails) { EXPECT_EQ(1, 2) << "a failure the runner must report"; }

// exit(0) in the first test: the process ends with code 0 before the second test could fail.
TEST(EarlyExit, First) { std::exit(0); }
TEST(EarlyExit, Second) { FAIL() << "never reached"; }

TEST(Abort, Aborts) { std::abort(); }

TEST(DestructorCrash, PassesThenCrashesAtExit) {
  g_crash_at_exit = true;
  SUCCEED();
}

}  // namespace
