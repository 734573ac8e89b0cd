// Thread sets: what BeginThread records, and how each collector ends cooperative, stuck and messaging
// threads, for sets of any size.
#include "runtime/core/thread/thread_set_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "common/windows_lean.h"
#include "runtime/testing/recording_lib_log_sink.h"

namespace {

using namespace runtime_core::thread;
using runtime_testing::RecordingLibLogSink;

// Apart from the check of default values, the tests start Worker threads through a ThreadSet and
// let the set go out of scope, so that its destruction collects them. The Behaviour in the shared
// Owner decides how a worker reacts to the stop state. Results are read from outside the set:
// handles duplicated beforehand give the exit codes, atomics in Owner carry what a worker saw, and
// the sink holds the log records. Each Owner is declared before its set and so outlives the
// threads that use it.
enum class Behaviour { kCooperative, kNeverLooks, kSpinsOnItsRecord, kSendsOnStop, kCollectsItsOwnSet };

struct Owner;
typedef CThreadHelpEx<Owner> ThreadSet;

// One instance serves all workers of a test. The plain fields are set before BeginThread and only
// read afterwards; what a worker writes back goes through the atomics.
struct Owner {
  Behaviour behaviour = Behaviour::kCooperative;
  HWND window = nullptr;
  ThreadSet* set = nullptr;
  // -1 differs from both expected answers (1 and 0), so a worker that never reaches its calls
  // fails the test.
  std::atomic<int> second_collect{-1};
  std::atomic<int> begin_during_collect{-1};
};

// The argument is the thread's whole record, not the parameter given to BeginThread; the owner is
// reached through the record's m_spParam.
unsigned __stdcall Worker(void* argument) {
  auto* meta = static_cast<ThreadSet::MetaType*>(argument);
  Owner* owner = meta->m_spParam->m_pOwner;
  if (owner->behaviour == Behaviour::kNeverLooks) {
    for (;;) Sleep(50);
  }
  if (owner->behaviour == Behaviour::kSpinsOnItsRecord) {
    // The volatile writes keep the loop from being optimised away. Unlike the sleeping variant,
    // this thread may touch its record at any moment, so freeing the record early would be a use
    // after free.
    volatile uint32_t sum = 0;
    for (;;) sum += meta->m_dwThreadId;  // reads its record until terminated
  }
  while (meta->GetRunState() != kRunStop) Sleep(5);
  // SendMessageA returns only once the window's thread has handled the message, so the worker
  // reaches its return value only if that thread dispatches while it waits.
  if (owner->behaviour == Behaviour::kSendsOnStop) SendMessageA(owner->window, WM_USER, GetCurrentThreadId(), 0);
  if (owner->behaviour == Behaviour::kCollectsItsOwnSet) {
    // Reached only after kRunStop was seen, hence while the first collection is still waiting for
    // this very thread.
    owner->second_collect = ThreadSet::CollectThread(owner->set);
    CThreadParam<Owner> param;
    param.m_pOwner = owner;
    owner->begin_during_collect = owner->set->BeginThread(&param, 1, 50, 5, 0, -1, 0);
  }
  return 7;
}

// Duplicates of the set's handles, which stay valid after the collection closes the originals.
std::vector<HANDLE> KeepHandles(const ThreadSet& set) {
  std::vector<HANDLE> copies;
  for (HANDLE handle : set.GetHandles()) {
    HANDLE copy = nullptr;
    DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS);
    copies.push_back(copy);
  }
  return copies;
}

// Exit codes of the kept handles (7: ended on its own; 0: terminated), closing them.
std::vector<DWORD> ExitCodes(std::vector<HANDLE>& handles) {
  std::vector<DWORD> codes;
  for (HANDLE handle : handles) {
    // Stays in place if the query fails and matches neither 7 nor 0. A thread still running after
    // the 5 s wait reports STILL_ACTIVE (259), which also fails the comparison.
    DWORD code = 12345;
    WaitForSingleObject(handle, 5000);
    GetExitCodeThread(handle, &code);
    codes.push_back(code);
    CloseHandle(handle);
  }
  handles.clear();
  return codes;
}

TEST(CThreadWin, ARecordBeforeBeginThreadHoldsTheDefaults) {
  ThreadSet::MetaType meta;
  const CThreadRunRecord& run = *meta.m_spRunRecord;
  EXPECT_EQ(nullptr, run.pThreadSet);
  EXPECT_EQ(kRunStarted, run.iRunState.load());
  EXPECT_EQ(nullptr, run.pOwner);
  EXPECT_EQ(-1, run.iCallerValue);
  EXPECT_EQ(100, run.iCallerValue2);
  // The raw default, not converted minutes: BeginThread with 5 minutes stores 300000 here instead.
  EXPECT_EQ(5, run.iSpanMinutesMs);
  EXPECT_EQ(1, run.iSpanSecondsMs);
  EXPECT_EQ(0, run.iRegisterFailed);
  EXPECT_EQ(4294967295u, meta.m_dwThreadId);
  EXPECT_EQ(nullptr, meta.GetAttr());
  EXPECT_EQ(nullptr, meta.GetHandle());
}

TEST(CThreadWin, BeginThreadGivesEachThreadItsOwnRecord) {
  Owner owner;
  ThreadSet set(&owner, &Worker, 0);
  CThreadParam<Owner> param;
  param.m_pOwner = &owner;
  ASSERT_EQ(1, set.BeginThread(&param, 3, 50, 5, 0, -1, 0));
  ASSERT_EQ(3u, set.GetThreadMap().size());
  ASSERT_EQ(3u, set.GetHandles().size());
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const HANDLE handle = set.GetHandles()[i];
    const auto entry = set.GetThreadMap().find(GetThreadId(handle));
    ASSERT_TRUE(entry != set.GetThreadMap().end());
    ThreadSet::MetaType& meta = *entry->second;
    EXPECT_EQ(handle, meta.GetHandle());
    EXPECT_EQ(entry->first, meta.m_dwThreadId);
    EXPECT_EQ(&owner, meta.m_spParam->m_pOwner);
    const CThreadRunRecord& run = *meta.m_spRunRecord;
    EXPECT_EQ(&set, run.pThreadSet);
    EXPECT_EQ(kRunStarted, run.iRunState.load());
    EXPECT_EQ(&owner, run.pOwner);
    EXPECT_EQ(-1, run.iCallerValue);
    EXPECT_EQ(50, run.iCallerValue2);
    EXPECT_EQ(5 * 60000, run.iSpanMinutesMs);
    EXPECT_EQ(0, run.iSpanSecondsMs);
    EXPECT_EQ(0, run.iRegisterFailed);
  }
  // Both calls that start nothing still answer 1, so the unchanged handle count is the real
  // evidence.
  EXPECT_EQ(1, set.BeginThread(nullptr, 2, 50, 5, 0, -1, 0)) << "no parameter: nothing starts";
  EXPECT_EQ(1, set.BeginThread(&param, 0, 50, 5, 0, -1, 0));
  EXPECT_EQ(3u, set.GetHandles().size());
}

struct CollectCase {
  const char* name;
  int message_wait;
  int threads;
};

TEST(CThreadWin, CollectsCooperativeThreadsOfAnySetWithoutTerminating) {
  // A hundred exceeds the limit of one wait: WaitForAllEnded takes 64 handles and then 36, while
  // the message form passes at most 63 and drops each handle as its thread ends.
  const CollectCase cases[] = {
      {"three threads", 0, 3},
      {"a hundred threads, more than one wait takes", 0, 100},
      {"three threads, message form", 1, 3},
      {"a hundred threads, message form", 1, 100},
  };
  for (const CollectCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingLibLogSink sink;
    Owner owner;
    std::vector<HANDLE> kept;
    {
      ThreadSet set(&owner, &Worker, c.message_wait);
      CThreadParam<Owner> param;
      param.m_pOwner = &owner;
      ASSERT_EQ(1, set.BeginThread(&param, c.threads, 50, 5, 0, -1, 0));
      // Must happen before the block ends, because the set closes its own handles when it goes.
      kept = KeepHandles(set);
    }
    EXPECT_EQ(std::vector<DWORD>(c.threads, 7), ExitCodes(kept)) << "a thread was terminated";
    const auto records = sink.Records();
    if (c.message_wait) {
      EXPECT_TRUE(records.empty());
    } else {
      ASSERT_EQ(2u, records.size());
      EXPECT_EQ("CollectThread begin", records[0].text);
      EXPECT_EQ("CollectThread end", records[1].text);
      EXPECT_EQ(0x101u, records[0].type);
      EXPECT_EQ(0x101u, records[1].type);
    }
  }
}

TEST(CThreadWin, TerminatesAThreadThatNeverLooksAfterAboutTwoSecondsAndFreesItsRecordOnlyOnceItIsGone) {
  for (const Behaviour behaviour : {Behaviour::kNeverLooks, Behaviour::kSpinsOnItsRecord}) {
    SCOPED_TRACE(behaviour == Behaviour::kNeverLooks ? "asleep" : "spinning on its record");
    Owner owner;
    owner.behaviour = behaviour;
    std::vector<HANDLE> kept;
    const DWORD start = GetTickCount();
    {
      ThreadSet set(&owner, &Worker, 0);
      CThreadParam<Owner> param;
      param.m_pOwner = &owner;
      set.BeginThread(&param, 1, 50, 5, 0, -1, 0);
      kept = KeepHandles(set);
    }
    const DWORD elapsed = GetTickCount() - start;
    // The zero time-out only asks whether the thread is already gone. It has to come before
    // ExitCodes, whose wait of up to 5 s would hide a thread that outlived the collection.
    EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(kept[0], 0))
        << "the collection ended while the terminated thread could still run";
    // Slightly under two seconds, since GetTickCount advances in coarse steps; the upper bound
    // leaves room for a busy machine.
    EXPECT_GE(elapsed, 1900u);
    EXPECT_LT(elapsed, 6000u);
    EXPECT_EQ(std::vector<DWORD>{0}, ExitCodes(kept));
  }
}

LRESULT CALLBACK CountingWindow(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_USER) {
    ++*reinterpret_cast<std::atomic<int>*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    return 0;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

TEST(CThreadWin, CollectThreadMsgDispatchesWhatThreadsBeingCollectedSend) {
  WNDCLASSA window_class = {};
  window_class.lpfnWndProc = &CountingWindow;
  window_class.hInstance = GetModuleHandleA(nullptr);
  window_class.lpszClassName = "RuntimeThreadSetTestWindow";
  RegisterClassA(&window_class);
  HWND window = CreateWindowExA(0, window_class.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                window_class.hInstance, nullptr);
  ASSERT_NE(nullptr, window);
  std::atomic<int> received{0};
  // Needed before any worker starts: CountingWindow dereferences this pointer on every WM_USER
  // without a null check.
  SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&received));

  Owner owner;
  owner.behaviour = Behaviour::kSendsOnStop;
  owner.window = window;
  std::vector<HANDLE> kept;
  {
    // The window belongs to this thread, which also destroys the set, so the collection itself has
    // to dispatch the three messages.
    ThreadSet set(&owner, &Worker, 1);
    CThreadParam<Owner> param;
    param.m_pOwner = &owner;
    set.BeginThread(&param, 3, 50, 5, 0, -1, 0);
    kept = KeepHandles(set);
  }
  EXPECT_EQ(3, received.load());
  EXPECT_EQ(std::vector<DWORD>(3, 7), ExitCodes(kept)) << "a sender was terminated, not served";
  DestroyWindow(window);
}

TEST(CThreadWin, ASecondCollectionAndNewThreadsAreRefusedWhileOneRuns) {
  RecordingLibLogSink sink;
  Owner owner;
  owner.behaviour = Behaviour::kCollectsItsOwnSet;
  {
    ThreadSet set(&owner, &Worker, 0);
    owner.set = &set;
    CThreadParam<Owner> param;
    param.m_pOwner = &owner;
    set.BeginThread(&param, 1, 50, 5, 0, -1, 0);
  }
  // The refused collection answers 1 and the refused start 0.
  EXPECT_EQ(1, owner.second_collect.load());
  EXPECT_EQ(0, owner.begin_during_collect.load());
  EXPECT_EQ(2u, sink.Records().size()) << "only the first collection logged";

  // Drops the first collection's two records, so that anything found below comes from the empty
  // set.
  sink.Clear();
  { ThreadSet empty(&owner, &Worker, 0); }
  EXPECT_TRUE(sink.Records().empty()) << "a set with no thread collects nothing and logs nothing";
}

}  // namespace
