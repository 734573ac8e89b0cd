// Named-key visit locks: which names share a lock, what a visit holds, and the texts of a missing key.
#include "runtime/core/sync_granular/sync_model_win.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "common/windows_lean.h"
#include "runtime/testing/other_thread_win.h"

namespace {

using runtime_core::ns_exception::ExceptionError;
using runtime_core::ns_exception::ExceptionUnknown;
using runtime_core::ns_sync_mode::CSyncModeHelp;
using runtime_core::ns_sync_mode::CSyncWinCS;
using runtime_core::sync::SyncModelWin;
using runtime_testing::FreeForOthers;
using runtime_testing::OnOtherThread;

// Runs the model against real locks and events: keys are registered first, then one thread holds a
// visit while others try the same or another index. A guard starts with no lock; the visit
// installs the key's lock in it and the guard's destructor ends the visit, so the scopes in these
// tests decide how long a lock is held. Later tests cover cached pointers, copies, the exact texts
// for missing keys, and a lock type whose attempts can fail.
typedef CSyncModeHelp<CSyncWinCS<1, 4000>> Guard;

// A visit of `name` with the wait flag, held on another thread until Finish().
class HeldVisit {
 public:
  // The unnamed pointer only lets the compiler deduce GuardType, since a constructor's template
  // arguments cannot be written out; callers pass a typed null.
  template <class Model, class GuardType>
  HeldVisit(Model& model, const char* name, GuardType*)
      : holder_([this, &model, name] {
                  // On the heap because the visit must outlast this function; deleting the guard
                  // through release_ is what gives the lock back.
                  auto* guard = new GuardType(nullptr);
                  release_ = [guard] { delete guard; };
                  return model.WaitForVisitO(name, *guard, 1);
                },
                [this] { release_(); }) {}
  int result() const { return holder_.result(); }
  void Finish() { holder_.Finish(); }

 private:
  // Declared before holder_ so that it exists before the functions given to holder_ can assign or
  // call it, and is destroyed after holder_.
  std::function<void()> release_;
  OnOtherThread holder_;
};

// Indexes 1, 1 and 2 make two locks for three names: holding the first name must block the second
// and leave the third free.
TEST(CSyncModel, NamesOnOneIndexShareALockAndOthersDoNot) {
  SyncModelWin model;
  ASSERT_EQ(1, model.RegisterObjectKey("mt_mapThreadInfo", 1));
  ASSERT_EQ(1, model.RegisterObjectKey("m_vechThread", 1));
  ASSERT_EQ(1, model.RegisterObjectKey("m_other", 2));
  EXPECT_EQ(3, model.GetObjectKeyCount());
  EXPECT_EQ(0, model.GetGlobalKeyCount());

  HeldVisit holder(model, "mt_mapThreadInfo", static_cast<Guard*>(nullptr));
  ASSERT_EQ(1, holder.result());
  HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  // -1 is no result of a visit, so a thread that never got its answer cannot pass for one that
  // failed with 0.
  int blocked_result = -1;
  std::thread blocked([&] {
    Guard guard(nullptr);
    blocked_result = model.WaitForVisitO("m_vechThread", guard, 1);
    SetEvent(done);
  });
  {
    Guard other(nullptr);
    EXPECT_EQ(1, model.WaitForVisitO("m_other", other, 1)) << "another index is free meanwhile";
  }
  // The timeout is the expected outcome: the event is set only after the visit of m_vechThread
  // returns, which must not happen while the holder has index 1.
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(done, 200)) << "the shared lock did not block";
  // Must come before the join, because the blocked thread cannot end while the holder keeps the
  // lock.
  holder.Finish();
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(done, 5000));
  blocked.join();
  CloseHandle(done);
  // Read after the join, so the other thread's write is complete and there is no race.
  EXPECT_EQ(1, blocked_result);
}

// Both flags return 1 and leave the lock installed in the guard; they differ in ownership. With 0
// the visit waits until the lock is free and does not keep it, with 1 the guard keeps it until the
// inner scope ends.
TEST(CSyncModel, AVisitHoldsTheLockOnlyWithTheWaitFlag) {
  SyncModelWin model;
  model.RegisterObjectKey("m_Encrypt", 0);
  CSyncWinCS<1, 4000>* lock = model.GetSync_Object("m_Encrypt");
  for (int wait : {0, 1}) {
    SCOPED_TRACE(wait);
    {
      Guard guard(nullptr);
      EXPECT_EQ(1, model.WaitForVisitO("m_Encrypt", guard, wait));
      EXPECT_EQ(lock, guard.GetLock());
      EXPECT_EQ(wait == 0, FreeForOthers(lock->GetHandle()));
    }
    EXPECT_TRUE(FreeForOthers(lock->GetHandle()));
  }
}

// An owner that caches the lock of its key, as every container does.
struct CachedKeyOwner {
  // Registration has to come first: looking up an unregistered name throws ExceptionError out of
  // this constructor.
  CachedKeyOwner() {
    m_SyncModel.RegisterObjectKey("mt_Container", 1);
    mt_ContainerSyncPtr = m_SyncModel.GetSync_Object("mt_Container");
  }
  // Visits the cached lock and reports, while still in the visit's scope, whether others could take it.
  int VisitAndLook(int wait, bool* free_meanwhile) {
    WAITFORVISIT_OBJECT(mt_Container, bCanVisit, wait);
    *free_meanwhile = FreeForOthers(mt_ContainerSyncPtr->GetHandle());
    // bVisit is declared by the visit macro and carries the visit's result.
    return bVisit;
  }
  SyncModelWin m_SyncModel;
  // Borrowed from m_SyncModel, which owns the lock; valid only as long as the model or a copy of
  // it lives.
  CSyncWinCS<1, 4000>* mt_ContainerSyncPtr;
};

TEST(CSyncModel, TheVisitMacroTakesTheCachedLockForItsScope) {
  CachedKeyOwner owner;
  // Starts as true so that the first EXPECT_FALSE proves the visit really wrote it.
  bool free_meanwhile = true;
  EXPECT_EQ(1, owner.VisitAndLook(1, &free_meanwhile));
  EXPECT_FALSE(free_meanwhile);
  EXPECT_EQ(1, owner.VisitAndLook(0, &free_meanwhile));
  EXPECT_TRUE(free_meanwhile);
  EXPECT_TRUE(FreeForOthers(owner.mt_ContainerSyncPtr->GetHandle()));
}

// Registration overwrites the name's index but never removes or replaces a lock. Moving m_a from 1
// to 2 creates a lock for 2, while m_b stays on the old one; m_c then joins the lock already at 2.
// The count stays at 3 because m_a is still one entry.
TEST(CSyncModel, ReRegistrationMovesTheNameAndKeepsTheOldLock) {
  SyncModelWin model;
  model.RegisterObjectKey("m_a", 1);
  model.RegisterObjectKey("m_b", 1);
  CSyncWinCS<1, 4000>* first = model.GetSync_Object("m_a");
  model.RegisterObjectKey("m_a", 2);
  EXPECT_NE(first, model.GetSync_Object("m_a"));
  EXPECT_EQ(first, model.GetSync_Object("m_b"));
  model.RegisterObjectKey("m_c", 2);
  EXPECT_EQ(model.GetSync_Object("m_a"), model.GetSync_Object("m_c")) << "an index keeps its first lock";
  EXPECT_EQ(3, model.GetObjectKeyCount());
}

// Lets the original die before the copy is used, which shows that the tables hold shared ownership
// and not plain pointers into the first model.
TEST(CSyncModel, ACopySharesEveryLockAndEvent) {
  std::unique_ptr<SyncModelWin> model(new SyncModelWin);
  model->RegisterObjectKey("mt_Handle", 0);
  model->RegisterObjectKeyEx("bCanPop", 2);
  SyncModelWin copy(*model);
  EXPECT_EQ(model->GetSync_Object("mt_Handle"), copy.GetSync_Object("mt_Handle"));
  auto* event = copy.GetSyncEx_Object("bCanPop");
  EXPECT_EQ(model->GetSyncEx_Object("bCanPop"), event);
  model.reset();
  ASSERT_NE(nullptr, event);
  EXPECT_TRUE(event->IsValid()) << "the copy keeps the event alive";
  EXPECT_EQ(1, event->Signal());
  Guard guard(nullptr);
  EXPECT_EQ(1, copy.WaitForVisitO("mt_Handle", guard, 1));
}

// A new event starts unsignalled, and a wait of 0 ms only polls it: the first poll times out, and
// after Signal() two polls in a row succeed because a successful wait does not reset it.
TEST(CSyncModel, EventKeysAreClosedManualResetGates) {
  SyncModelWin model;
  EXPECT_EQ(1, model.RegisterObjectKeyEx("bCanPop", 2));
  EXPECT_EQ(1, model.RegisterObjectKeyEx("bCanPush", 3));
  auto* can_pop = model.GetSyncEx_Object("bCanPop");
  ASSERT_NE(nullptr, can_pop);
  EXPECT_NE(can_pop, model.GetSyncEx_Object("bCanPush"));
  EXPECT_EQ(static_cast<uint32_t>(WAIT_TIMEOUT), can_pop->WaitFor(can_pop->GetHandle(), 0));
  can_pop->Signal();
  EXPECT_EQ(0u, can_pop->WaitFor(can_pop->GetHandle(), 0));
  EXPECT_EQ(0u, can_pop->WaitFor(can_pop->GetHandle(), 0)) << "manual reset: it stays open";
}

// "[错误原因: " ... "] [FUNCTIONS: " ... "] [LINE: <digits>]"
void ExpectErrorText(const std::string& reason, const std::string& function, const std::string& text) {
  const std::string head = "[\xb4\xed\xce\xf3\xd4\xad\xd2\xf2: " + reason + "] [FUNCTIONS: " + function + "] [LINE: ";
  ASSERT_EQ(head, text.substr(0, head.size())) << text;
  // What remains is the line number and the closing bracket, hence at least two characters. The
  // digits are checked without fixing a value, so edits to the header do not break the tests.
  const std::string line = text.substr(head.size());
  ASSERT_GE(line.size(), 2u);
  EXPECT_EQ(']', line.back());
  for (size_t i = 0; i + 1 < line.size(); ++i) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(line[i])));
}

const char kFailed[] = " \xd4\xcb\xd0\xd0\xca\xa7\xb0\xdc ";  // " 运行失败 "
const char kNotIn[] = "\xc0\xef\xd5\xd2\xb2\xbb\xb5\xbd";     // "里找不到"
const std::string kCS = "class runtime_core::ns_sync_mode::CSyncWinCS<1,4000>";
// Written out by hand instead of calling SpelledName(), so that a change in the spelled class name
// shows up here.
const std::string kMember = "runtime_core::ns_sync_granular::CSyncGranularMember<" + kCS + "," + kCS + ",3000>";
const std::string kMemberEx = "runtime_core::ns_sync_granular::CSyncGranularMemberEx<" + kCS + "," + kCS + ",3000>";

// Visits report a missing key with a standard exception, the lock and event lookups with
// ExceptionError; the two take different catch clauses.
enum class Kind { kStandard, kError };

struct MissingCase {
  const char* name;
  std::function<void(SyncModelWin&)> call;
  Kind kind;
  std::string reason;
  std::string function;
};

// A lookup has two steps, name to index and index to lock or event, and each can fail with its own
// text. The first names the key alone, as in [m_nope]; the second adds the index, as in
// [7][bCanPop].
TEST(CSyncModel, AMissingNameOrIndexThrowsTheLibraryText) {
  const MissingCase cases[] = {
      {"visit of an unknown object key",
       [](SyncModelWin& m) {
         Guard g(nullptr);
         m.WaitForVisitO("m_nope", g, 1);
       },
       Kind::kStandard, std::string("CGranularMember::WaitForVisitO") + kFailed + "m_mapObjectKey" + kNotIn + " [m_nope]",
       kMember + "::WaitForVisitO"},
      {"visit of an unknown global key",
       [](SyncModelWin& m) {
         Guard g(nullptr);
         m.WaitForVisitG("m_nope", g, 1);
       },
       Kind::kStandard, std::string("CGranularMember::WaitForVisitO") + kFailed + "m_mapGlobalKey" + kNotIn + " [m_nope]",
       kMember + "::WaitForVisitG"},
      {"visit of a name whose index has an event but no lock",
       [](SyncModelWin& m) {
         Guard g(nullptr);
         m.WaitForVisitO("bCanPop", g, 1);
       },
       Kind::kStandard, std::string("CGranularMember::WaitForVisitO") + kFailed + "m_mapObjectValue" + kNotIn + "[7][bCanPop]",
       kMember + "::WaitForVisitO"},
      {"lock of an unknown object key", [](SyncModelWin& m) { m.GetSync_Object("m_nope"); }, Kind::kError,
       std::string("CGranularMember::GetSync_Object") + kFailed + "m_mapObjectKey" + kNotIn + " [m_nope]",
       kMember + "::GetSync_Object"},
      {"lock of an unknown global key", [](SyncModelWin& m) { m.GetSync_Global("m_nope"); }, Kind::kError,
       std::string("CGranularMember::GetSync_Global") + kFailed + "m_mapGlobalKey" + kNotIn + " [m_nope]",
       kMember + "::GetSync_Global"},
      {"lock of an event-only name", [](SyncModelWin& m) { m.GetSync_Object("bCanPop"); }, Kind::kError,
       std::string("CGranularMember::WaitForVisitO") + kFailed + "m_mapObjectValue" + kNotIn + "[7][bCanPop]",
       kMember + "::GetSync_Object"},
      {"event of an unknown key", [](SyncModelWin& m) { m.GetSyncEx_Object("m_nope"); }, Kind::kError,
       std::string("CGranularMemberEx::GetSyncEx_Object") + kFailed + "m_mapObjectKey" + kNotIn + " [m_nope]",
       kMemberEx + "::GetSyncEx_Object"},
      {"event of a lock-only name", [](SyncModelWin& m) { m.GetSyncEx_Object("m_lock"); }, Kind::kError,
       std::string("CGranularMember::WaitForVisitO") + kFailed + "m_mapObjectValue" + kNotIn + "[3][m_lock]",
       kMemberEx + "::GetSyncEx_Object"},
  };
  for (const MissingCase& c : cases) {
    SCOPED_TRACE(c.name);
    SyncModelWin model;
    // Both calls write to the same name map but to separate value tables. So bCanPop is found by
    // name yet has no lock at 7, and m_lock is found yet has no event at 3, which reaches the
    // second step's failure.
    model.RegisterObjectKeyEx("bCanPop", 7);
    model.RegisterObjectKey("m_lock", 3);
    // The clauses run from most to least derived; with std::exception first, the library kinds
    // would never be told apart.
    try {
      c.call(model);
      ADD_FAILURE() << "nothing thrown";
    } catch (const ExceptionError& e) {
      EXPECT_EQ(Kind::kError, c.kind);
      ExpectErrorText(c.reason, c.function, e.GetErrorInfo());
    } catch (const ExceptionUnknown&) {
      ADD_FAILURE() << "another library exception";
    } catch (const std::exception& e) {
      EXPECT_EQ(Kind::kStandard, c.kind) << "a visit throws a standard exception, not a library one";
      ExpectErrorText(c.reason, c.function, e.what());
    }
  }
}

// Each failed attempt adds the full time since the start, so the 3,000 limit is reached well
// before 3,000 ms have passed. If attempts took 10 ms each, the total would be 10 + 20 + ... + 240
// = 3,000 after 24 attempts, about 240 ms.
TEST(CSyncModel, WithALockThatCanFailAVisitGivesUpOnTheRunningTotal) {
  typedef runtime_core::sync::CSyncModel<runtime_core::ns_sync_granular::CSyncGranularMemberEx, CSyncWinCS<0, 4000>,
                                         3000>
      TryingModel;
  typedef CSyncModeHelp<CSyncWinCS<0, 4000>> TryingGuard;
  TryingModel model;
  model.RegisterObjectKey("m_busy", 1);
  HeldVisit holder(model, "m_busy", static_cast<TryingGuard*>(nullptr));
  ASSERT_EQ(1, holder.result());
  const DWORD start = GetTickCount();
  TryingGuard guard(nullptr);
  EXPECT_EQ(0, model.WaitForVisitO("m_busy", guard, 1));
  // After giving up the guard must not count as locked, or its destructor would release a lock
  // that the other thread holds.
  EXPECT_EQ(0, guard.IsLocked());
  // Unsigned subtraction keeps the difference right even if the tick counter wraps between the two
  // readings.
  EXPECT_LT(GetTickCount() - start, 2000u) << "the total adds the whole time since the start after each attempt";
  holder.Finish();
  TryingGuard free_now(nullptr);
  // With the holder gone the same key is taken again, so the earlier 0 came from contention and
  // left the lock usable.
  EXPECT_EQ(1, model.WaitForVisitO("m_busy", free_now, 1));
}

}  // namespace
