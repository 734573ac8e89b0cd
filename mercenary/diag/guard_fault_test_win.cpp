// Guarded steps against real platform faults under Wine: an access violation or a division by zero inside
// the step comes back as a platform fault with its code and address, the thread's exception chain is as
// before, inner frames are unwound, and the platform's own handled faults stay the platform's.
#include <gtest/gtest.h>

#include <string>

#include "common/windows_lean.h"
#include "mercenary/diag/exception_log.h"
#include "mercenary/diag/guard.h"
#include "testing/temp_dir.h"

namespace {

volatile uintptr_t g_bad_address = 0x10;
volatile int g_zero = 0;

// Out of line, so the compiler cannot move the test's own stores past the fault.
__attribute__((noinline)) void WriteThroughBadPointer() { *reinterpret_cast<volatile int*>(g_bad_address) = 1; }
__attribute__((noinline)) void DivideByZero() { g_zero = 10 / g_zero; }

void* ChainHead() {
  void* head;
  asm volatile("movl %%fs:0, %0" : "=r"(head));
  return head;
}

TEST(GuardFault, AccessViolationEndsTheStepAndIsReported) {
  void* const head_before = ChainHead();
  bool reached_end = false;
  const MerCaught caught = MerRunGuarded([&] {
    WriteThroughBadPointer();
    reached_end = true;
  });
  EXPECT_FALSE(reached_end);
  EXPECT_EQ(MerCaughtKind::kPlatformFault, caught.kind);
  EXPECT_EQ(0xC0000005u, caught.fault_code);
  // The fault address lies inside the function that wrote.
  const uintptr_t writer = reinterpret_cast<uintptr_t>(&WriteThroughBadPointer);
  EXPECT_GE(caught.fault_address, writer);
  EXPECT_LT(caught.fault_address, writer + 64);
  EXPECT_EQ(head_before, ChainHead());
}

TEST(GuardFault, EveryLaterGuardStillWorks) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(0xC0000094u, MerRunGuarded([] { DivideByZero(); }).fault_code);
    EXPECT_EQ(0xC0000005u, MerRunGuarded([] { WriteThroughBadPointer(); }).fault_code);
    EXPECT_EQ("after", MerRunGuarded([] { throw std::runtime_error("after"); }).what);
    EXPECT_FALSE(MerRunGuarded([] {}));
  }
}

TEST(GuardFault, InnerGuardTakesTheFaultAndTheOuterStepGoesOn) {
  int steps = 0;
  const MerCaught outer = MerRunGuarded([&] {
    const MerCaught inner = MerRunGuarded([] { WriteThroughBadPointer(); });
    EXPECT_EQ(MerCaughtKind::kPlatformFault, inner.kind);
    ++steps;
    DivideByZero();
    ++steps;
  });
  EXPECT_EQ(1, steps);
  EXPECT_EQ(0xC0000094u, outer.fault_code);
}

// A frame registered inside the step, as a platform routine would: it passes the fault on and must get
// its unwind call before the guard resumes.
struct FrameCounts {
  int searches;
  int unwinds;
};

struct CountingFrame {
  CountingFrame* next;
  void* handler;
  FrameCounts* counts;
};

extern "C" EXCEPTION_DISPOSITION __cdecl CountingHandler(EXCEPTION_RECORD* record, void* frame, CONTEXT*, void*) {
  FrameCounts* counts = static_cast<CountingFrame*>(frame)->counts;
  if (record->ExceptionFlags & 0x06) {
    ++counts->unwinds;
  } else {
    ++counts->searches;
  }
  return ExceptionContinueSearch;
}

__attribute__((noinline)) void FaultUnderOwnFrame(FrameCounts* counts) {
  CountingFrame frame = {static_cast<CountingFrame*>(ChainHead()), reinterpret_cast<void*>(&CountingHandler),
                         counts};
  asm volatile("movl %0, %%fs:0" : : "r"(&frame) : "memory");
  WriteThroughBadPointer();
  asm volatile("movl %0, %%fs:0" : : "r"(frame.next) : "memory");
}

TEST(GuardFault, FramesAboveTheGuardAreUnwound) {
  void* const head_before = ChainHead();
  FrameCounts counts = {};
  const MerCaught caught = MerRunGuarded([&] { FaultUnderOwnFrame(&counts); });
  EXPECT_EQ(MerCaughtKind::kPlatformFault, caught.kind);
  EXPECT_EQ(1, counts.searches);
  EXPECT_EQ(1, counts.unwinds);
  EXPECT_EQ(head_before, ChainHead());
}

TEST(GuardFault, PlatformRoutinesKeepHandlingTheirOwnFaults) {
  BOOL bad = FALSE;
  const MerCaught caught = MerRunGuarded([&] { bad = IsBadReadPtr(reinterpret_cast<void*>(g_bad_address), 4); });
  EXPECT_FALSE(caught);
  EXPECT_TRUE(bad);
}

extern "C" EXCEPTION_DISPOSITION __cdecl ContinueCustomer(EXCEPTION_RECORD* record, void* frame, CONTEXT*, void*) {
  if ((record->ExceptionFlags & 0x06) == 0 && record->ExceptionCode == 0xE0434F4Du) {
    ++static_cast<CountingFrame*>(frame)->counts->searches;
    return ExceptionContinueExecution;
  }
  return ExceptionContinueSearch;
}

TEST(GuardFault, CustomerExceptionsOfOtherRuntimesPassOn) {
  // Another runtime's exception is not a platform fault: it goes past the guard to an outer frame, which
  // here lets the raising code continue.
  FrameCounts counts = {};
  CountingFrame outer = {static_cast<CountingFrame*>(ChainHead()), reinterpret_cast<void*>(&ContinueCustomer),
                         &counts};
  asm volatile("movl %0, %%fs:0" : : "r"(&outer) : "memory");
  bool continued = false;
  const MerCaught caught = MerRunGuarded([&] {
    RaiseException(0xE0434F4Du, 0, 0, nullptr);
    continued = true;
  });
  asm volatile("movl %0, %%fs:0" : : "r"(outer.next) : "memory");
  EXPECT_FALSE(caught);
  EXPECT_TRUE(continued);
  EXPECT_EQ(1, counts.searches);
}

TEST(GuardFault, LoggedFaultCarriesAddressAndName) {
  testing_support::TempDir dir;
  testing_support::ScopedCurrentDir cwd(dir.MakeDir("client"));
  ResetExceptionLogForTest();
  EXPECT_FALSE(MerGuard({".\\MerNet", "CMerNet::SetDynEnDe", 622}, [] { WriteThroughBadPointer(); }));
  const std::string log = dir.Read("clientexception.log");
  ResetExceptionLogForTest();
  EXPECT_NE(std::string::npos, log.find(",File:.\\MerNet,Function:CMerNet::SetDynEnDe,Line:622,Address:0x"));
  EXPECT_NE(std::string::npos, log.find(",Exception:EXCEPTION_ACCESS_VIOLATION,Msg:\r\n"));
}

}  // namespace
