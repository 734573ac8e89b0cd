// Lock policies and the scoped guard: what each operation returns and who holds the lock afterwards.
#include <gtest/gtest.h>

#include <cstdint>

#include "common/windows_lean.h"
#include "runtime/core/sync_mode/sync_mode_help_win.h"
#include "runtime/core/sync_mode/sync_mode_wait_win.h"
#include "runtime/core/sync_mode/sync_win_cs_win.h"
#include "runtime/core/sync_mode/sync_win_event_win.h"
#include "runtime/testing/other_thread_win.h"

namespace {

using namespace runtime_core::ns_sync_mode;
using runtime_testing::FreeForOthers;
using runtime_testing::OnOtherThread;

// Runs the lock policies, the scoped guard and the multi-object wait against real Win32 objects,
// checking both the return value and the state left behind. A critical section lets its owner
// enter again, so whether it is held is judged from a second thread through FreeForOthers. The
// auto-reset test reads the raw handle, because the policy's own calls return 1 whether or not
// they signalled. Time-outs of 10 to 30 ms keep the waits that must fail short.
typedef CSyncWinCS<1, 4000> BlockingCS;
typedef CSyncWinCS<0, 4000> TryingCS;

TEST(CSyncWinCS, NonBlockingLockOfASectionHeldElsewhereFailsAndReleasesNothing) {
  TryingCS cs;
  OnOtherThread holder([&] { return cs.Lock(); }, [&] { cs.Unlock(); });
  ASSERT_EQ(1, holder.result());
  {
    CSyncModeHelp<TryingCS> guard(&cs);
    // TryEnterCriticalSection fails, so the guard's flag stays 0 and its destructor skips Unlock.
    // Leaving here would corrupt a section that belongs to the holder's thread.
    EXPECT_EQ(0, guard.Lock());
    EXPECT_EQ(0, guard.IsLocked());
  }
  EXPECT_FALSE(FreeForOthers(cs.GetHandle())) << "the guard released a section it never held";
  EXPECT_FALSE(TryEnterCriticalSection(cs.GetHandle()));
  holder.Finish();
  EXPECT_TRUE(FreeForOthers(cs.GetHandle()));
}

TEST(CSyncModeHelp, LockExWaitsOrKeepsAsAsked) {
  struct Case {
    const char* name;
    int wait;
    bool held_in_scope;
  };
  const Case cases[] = {{"LockEx(0) passes through a free lock", 0, false},
                        {"LockEx(1) keeps it until the guard ends", 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BlockingCS cs;
    {
      CSyncModeHelp<BlockingCS> guard(&cs);
      // Both ways return 1, so only IsLocked and the other thread tell them apart: LockEx(0) goes
      // through Visit, which enters and leaves before it returns.
      EXPECT_EQ(1, guard.LockEx(c.wait));
      EXPECT_EQ(c.held_in_scope ? 1 : 0, guard.IsLocked());
      EXPECT_EQ(!c.held_in_scope, FreeForOthers(cs.GetHandle()));
    }
    EXPECT_TRUE(FreeForOthers(cs.GetHandle()));
  }
}

TEST(CSyncModeHelp, AnUnlockedGuardReleasesNothingMore) {
  BlockingCS cs;
  ASSERT_EQ(1, cs.Lock());  // held once by this thread outside the guard
  {
    CSyncModeHelp<BlockingCS> guard(&cs);
    // The section counts entries: 1 from outside, 2 with the guard, 1 after Unlock. One more leave
    // in the destructor would bring it to 0 and free it under this thread.
    ASSERT_EQ(1, guard.Lock());
    guard.Unlock();
  }
  EXPECT_FALSE(FreeForOthers(cs.GetHandle())) << "the guard left the section a second time";
  cs.Unlock();
  EXPECT_TRUE(FreeForOthers(cs.GetHandle()));
}

TEST(CSyncModeHelp, WithoutALockDoesNothing) {
  CSyncModeHelp<BlockingCS> guard(nullptr);
  EXPECT_EQ(0, guard.Lock());
  EXPECT_EQ(0, guard.Visit());
  EXPECT_EQ(0, guard.Unlock());
  EXPECT_EQ(0, guard.IsLocked());
}

TEST(CSyncWinCS, IsCreatedAnewByTheLockAfterDestroyAndKeepsTheEventDefaults) {
  BlockingCS cs;
  EXPECT_EQ(1, cs.Destroy());
  {
    CSyncModeHelp<BlockingCS> guard(&cs);
    // Destroy cleared the created flag, so this Lock first initialises the section again in the
    // same storage.
    EXPECT_EQ(1, guard.Lock());
    EXPECT_FALSE(FreeForOthers(cs.GetHandle()));
  }
  EXPECT_TRUE(FreeForOthers(cs.GetHandle()));
  EXPECT_EQ(0, cs.Signal());
  EXPECT_EQ(0, cs.Wait());
  EXPECT_EQ(0, cs.Reset());
  // The section inherits this default, which waits for nothing; its 0 merely equals WAIT_OBJECT_0.
  EXPECT_EQ(0u, cs.WaitFor(cs.GetHandle(), 0));
  EXPECT_EQ(0, cs.SignalAndWait(cs));
  EXPECT_EQ(1, cs.Reserved(5));
}

TEST(CSyncWinEvent, ManualResetIsAGate) {
  CSyncWinEvent<1, 0, 30> gate;
  ASSERT_TRUE(gate.IsValid());
  EXPECT_EQ(0, gate.Lock()) << "closed: the wait times out";
  EXPECT_EQ(1, gate.Signal());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(1, gate.Lock()) << "open: every Lock passes";
  EXPECT_EQ(1, gate.Unlock());
  EXPECT_EQ(1, gate.Visit());
  EXPECT_EQ(1, gate.Reset());
  EXPECT_EQ(0, gate.Lock());
}

TEST(CSyncWinEvent, AutoResetIsHandedOnOnlyByItsOwner) {
  CSyncWinEvent<0, 1, 30> event;
  HANDLE handle = *event.GetHandle();
  EXPECT_EQ(1, event.Lock()) << "takes the signalled event";
  EXPECT_EQ(0, event.Lock()) << "taken: the next wait times out";
  EXPECT_EQ(1, event.Unlock());
  // This wait consumes the signal, so the event is unsignalled again before the second Unlock.
  // That Unlock finds the owned flag cleared and returns 1 without calling SetEvent.
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(handle, 0)) << "Unlock handed it on";
  EXPECT_EQ(1, event.Unlock());
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(handle, 0)) << "a second Unlock signalled it";
}

TEST(CSyncWinEvent, WaitCodesAndSignalAndWait) {
  CSyncWinEvent<1, 0, 30> self;
  CSyncWinEvent<1, 0, 30> other;
  EXPECT_EQ(static_cast<uint32_t>(WAIT_TIMEOUT), self.WaitFor(other.GetHandle(), 10));
  // Resets self, signals other, then times out on self. The other event is manual-reset, so it
  // stays signalled for the next check.
  EXPECT_EQ(0, self.SignalAndWait(other.GetHandle(), 20)) << "nobody signals this event";
  EXPECT_EQ(0u, self.WaitFor(other.GetHandle(), 0)) << "the other one was signalled";
  EXPECT_EQ(1, self.SignalAndWait(self.GetHandle(), 20)) << "signalling itself ends the wait";
  EXPECT_EQ(1, other.Reset());
  EXPECT_EQ(0, self.SignalAndWait(static_cast<HANDLE*>(nullptr), 0));
}

struct WaitCase {
  const char* name;
  int signal;  // index of the event to signal, -1 none
  int message_wait;
  bool post_message;
  bool want;
  uint32_t code;
};

TEST(CSyncModeWaitWin, ReportsWhichObjectEndedTheWait) {
  typedef CSyncModeWaitWin<CSyncWinEvent<1, 0, 4294967295u>, 4294967295u> Waiter;
  // With two handles a message wake-up gives WAIT_OBJECT_0 + 2 = 2, which fails the test code < 2;
  // codes 0 and 1 pass it.
  const WaitCase cases[] = {
      {"first object", 0, 0, false, true, 0},
      {"second object", 1, 0, false, true, 1},
      {"time-out", -1, 0, false, false, WAIT_TIMEOUT},
      {"a queued message ends a message wait", -1, 1, true, false, 2},
      {"an object wins over the message wait", 1, 1, false, true, 1},
  };
  MSG msg;
  // Must come before the posts: PostThreadMessageA fails for a thread that has no queue yet.
  PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // this thread gets a message queue
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.name);
    CSyncWinEvent<1, 0, 4294967295u> events[2];
    HANDLE handles[2] = {*events[0].GetHandle(), *events[1].GetHandle()};
    if (c.signal >= 0) events[c.signal].Signal();
    if (c.post_message) {
      ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_USER, 0, 0));
    }
    // A value no case expects, so a result that was never written shows up.
    uint32_t code = 12345;
    EXPECT_EQ(c.want, Waiter::Wait(2, handles, FALSE, 20, c.message_wait, QS_ALLINPUT, &code));
    EXPECT_EQ(c.code, code);
    // Empties the queue so that a posted message cannot end a later case's message wait.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
}

}  // namespace
