// The container frame as every kind shares it: a new container, the re-entrant lock, exceptions, and the
// failure value of each operation when the lock refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>

#include "common/windows_lean.h"
#include "runtime/core/exception/exception.h"
#include "runtime/std/threadsafe_container/hash_map_ex_win.h"
#include "runtime/std/threadsafe_container/map_ex_win.h"
#include "runtime/std/threadsafe_container/queue_ex_win.h"
#include "runtime/std/threadsafe_container/set_ex_win.h"
#include "runtime/std/threadsafe_container/vector_ex_win.h"
#include "runtime/testing/other_thread_win.h"
#include "runtime/testing/refusing_lock_win.h"

namespace {

using namespace runtime_std::threadsafe_container;
using runtime_testing::FreeForOthers;
using runtime_testing::RefusingSyncModel;

// A kind with its wrapped container in the open, to fill and inspect it behind the lock's back.
template <class Kind>
struct Open : Kind {
  using Kind::mt_Container;
};

// Works through the calls that every kind offers, so one body serves all five. `container` cannot
// be const because empty(), size() and clear() are non-const even where they only read.
template <class Kind>
void ExpectNewAndEmpty(Kind& container) {
  EXPECT_TRUE(container.empty());
  EXPECT_EQ(0u, container.size());
  EXPECT_TRUE(container.begin() == container.end());
  // A const reference selects the const begin() and end(), which are separate overrides with their
  // own lock guard and give const_iterator.
  const Kind& read_only = container;
  EXPECT_TRUE(read_only.begin() == read_only.end());
  container.clear();
  EXPECT_TRUE(container.empty());
}

TEST(ContainerFrame, EveryKindStartsEmpty) {
  MapEx<std::string, int> map;
  SetEx<std::string> set;
  HashMapEx<std::string, int> hash;
  VectorEx<int> vector;
  QueueEx<std::string> queue;
  ExpectNewAndEmpty(map);
  ExpectNewAndEmpty(set);
  ExpectNewAndEmpty(hash);
  ExpectNewAndEmpty(vector);
  ExpectNewAndEmpty(queue);
  // Only the keyed kinds have erase by key. A missing key gives 0, the same value as a refused
  // lock.
  EXPECT_EQ(0u, map.erase("absent"));
  EXPECT_EQ(0u, set.erase("absent"));
  EXPECT_EQ(0u, hash.erase("absent"));
}

// The guard is taken before the second thread exists, so that thread's size() has to wait until
// the block ends and the guard lets go.
TEST(ContainerFrame, TheLockHolderReentersWhileAnotherThreadWaits) {
  MapEx<std::string, int> map;
  // Manual reset: once set, the event stays set, whichever wait below looks at it.
  HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  uint32_t seen_by_other = 0;
  // Declared outside the guarded block because joining inside it would deadlock: the thread needs
  // the lock this thread holds.
  std::thread other;
  {
    runtime_core::ns_sync_mode::CSyncModeHelp<runtime_core::ns_sync_mode::CSyncWinCS<1, 4000>> guard(
        map.GetContainerLock());
    // Asserted before the thread starts: a fatal return later would destroy a joinable
    // std::thread, which terminates the process.
    ASSERT_EQ(1, guard.Lock());
    other = std::thread([&] {
      seen_by_other = map.size();
      SetEvent(done);
    });
    // The argument map.end() takes and releases the lock inside the guard, then insert takes it
    // again.
    map.insert(map.end(), std::make_pair(std::string("a"), 1));
    map.insert(std::make_pair(std::string("b"), 2));
    EXPECT_EQ(2u, map.size());
    EXPECT_EQ(1u, map.erase("a"));
    // The size runs 0, 1, 2, 1, so a reading of 1 could also come from between the inserts. This
    // timeout is what shows that the thread stayed outside for the whole step.
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(done, 200)) << "the other thread got in";
  }
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(done, 5000));
  other.join();
  CloseHandle(done);
  // Read without the lock: join() has already ordered the thread's write before this line.
  EXPECT_EQ(1u, seen_by_other) << "it saw the result of the whole step";
}

// Copying one throws while `g_throw_on_copy` is set.
bool g_throw_on_copy = false;
struct Fragile {
  // Needed because the copy constructor suppresses the implicit one, and the frame keeps
  // default-constructed elements as members (`m_tSpare`, `m_tDefault`).
  Fragile() = default;
  // Declaring it also suppresses the implicit move constructor, so a temporary is copied too and
  // can throw.
  Fragile(const Fragile&) {
    if (g_throw_on_copy) throw std::runtime_error("copy failed");
  }
  Fragile& operator=(const Fragile&) = default;
};

TEST(ContainerFrame, AnExceptionOfTheWrappedContainerLeavesTheLockFree) {
  VectorEx<Fragile> vector;
  QueueEx<Fragile> queue;
  g_throw_on_copy = true;
  EXPECT_THROW(vector.push_back(Fragile()), std::runtime_error);
  EXPECT_THROW(vector.insert(vector.end(), Fragile()), std::runtime_error);
  EXPECT_THROW(queue.push(Fragile()), std::runtime_error);
  // EXPECT_THROW does not leave the test on failure, so the global flag is reset either way.
  g_throw_on_copy = false;
  // A call from this thread would prove nothing, since a re-entrant lock admits its holder again;
  // the question is whether other threads can take it.
  EXPECT_TRUE(FreeForOthers(vector.GetContainerLock()->GetHandle()));
  EXPECT_TRUE(FreeForOthers(queue.GetContainerLock()->GetHandle()));
  EXPECT_EQ(0u, vector.size());
  EXPECT_EQ(0u, queue.size());
}

// `text` tells elements apart: a default-made Item has "", the ones put in the queue "A" or "B".
struct Item {
  std::string key;
  std::string text;
  int32_t flag = 0;
};

// With a lock that refuses, every operation returns its failure value and the contents stay as they were.
TEST(ContainerFrame, WithARefusingLockEveryOperationGivesItsFailureValue) {
  typedef std::string S;
  {
    SCOPED_TRACE("MapEx");
    Open<MapEx<S, int, std::less<S>, std::allocator<std::pair<const S, int>>, RefusingSyncModel>> map;
    // Filled directly, since an insert through the container would be refused.
    map.mt_Container = {{"a", 1}, {"b", 2}};
    const auto end = map.mt_Container.end();
    // empty() starts from false and size() from 0, so under refusal the two disagree and neither
    // describes the contents.
    EXPECT_FALSE(map.empty());
    EXPECT_EQ(0u, map.size());
    map.clear();
    EXPECT_TRUE(map.begin() == end);
    EXPECT_TRUE(map.find("a") == end);
    EXPECT_TRUE(map.erase(map.mt_Container.begin()) == end);
    EXPECT_TRUE(map.erase(map.mt_Container.begin(), end) == end);
    EXPECT_EQ(0u, map.erase("a"));
    const auto inserted = map.insert(std::make_pair(S("c"), 3));
    EXPECT_TRUE(inserted.first == end);
    EXPECT_FALSE(inserted.second);
    // The keyed layer overrides the hinted insert and returns iterator() on refusal, where the
    // positional layer returns end(). Such a position must not be dereferenced.
    EXPECT_TRUE(map.insert(end, std::make_pair(S("c"), 3)) != end) << "an empty position, not the end";
    try {
      map["c"] = 3;
      ADD_FAILURE() << "operator[] did not throw";
    } catch (const runtime_core::ns_exception::ExceptionError& e) {
      EXPECT_EQ(runtime_core::ns_exception::FormatErrorText(
                    "!bVisit = WAITFORVISIT_OBJECT( mt_Container , bCanVisit , TRUE )",
                    "runtime_std::threadsafe_container::MapEx<K,V,Compare,Allocator,SyncModel>::operator []", 25),
                e.GetErrorInfo());
    }
    // "a" holds 1, so a -1 that survives shows the output was not written.
    int copied = -1;
    EXPECT_FALSE(map.CopyValue("a", copied));
    EXPECT_EQ(-1, copied);
    EXPECT_FALSE(map.AssignValue("a", 9));
    // Comparing the whole map covers every refused change above at once, clear() and operator[]
    // included.
    EXPECT_EQ((std::map<S, int>{{"a", 1}, {"b", 2}}), map.mt_Container);
    EXPECT_EQ(0, map.GetContainerLock()->Unlocks()) << "a guard released a lock it never held";
  }
  {
    SCOPED_TRACE("SetEx");
    Open<SetEx<S, std::less<S>, std::allocator<S>, RefusingSyncModel>> set;
    set.mt_Container = {"a"};
    const auto end = set.mt_Container.end();
    EXPECT_TRUE(set.find("a") == end);
    EXPECT_TRUE(set.insert(end, S("b")) != end) << "an empty position, not the end";
    EXPECT_EQ(0u, set.erase("a"));
    EXPECT_EQ(std::set<S>{"a"}, set.mt_Container);
  }
  {
    SCOPED_TRACE("HashMapEx: its empty position equals the end position here");
    Open<HashMapEx<S, int, std::hash<S>, std::equal_to<S>, std::allocator<std::pair<const S, int>>, RefusingSyncModel>>
        hash;
    hash.mt_Container = {{"a", 1}};
    const auto end = hash.mt_Container.end();
    EXPECT_TRUE(hash.find("a") == end);
    EXPECT_FALSE(hash.insert(std::make_pair(S("b"), 2)).second);
    // Its result is left unchecked because here it could not be told from the end position.
    hash.insert(end, std::make_pair(S("b"), 2));
    EXPECT_EQ(0u, hash.erase("a"));
    EXPECT_EQ(1u, hash.mt_Container.size());
  }
  {
    SCOPED_TRACE("VectorEx");
    Open<VectorEx<int, RefusingSyncModel>> vector;
    vector.mt_Container = {1, 2};
    // A reserve that got through would leave the elements equal, so only the capacity can reveal
    // it.
    const size_t capacity = vector.mt_Container.capacity();
    const auto end = vector.mt_Container.end();
    EXPECT_TRUE(vector.insert(vector.mt_Container.begin(), 7) == end);
    vector.push_back(3);
    vector.pop_back();
    vector.reserve(100);
    EXPECT_EQ(capacity, vector.mt_Container.capacity());
    vector[0] = 42;  // the default element
    // Every refused index gives the same `m_tDefault`, so 42 written through [0] is read back
    // through [1] while the vector keeps 1, 2.
    EXPECT_EQ(42, vector[1]);
    EXPECT_EQ((std::vector<int>{1, 2}), vector.mt_Container);
  }
  {
    SCOPED_TRACE("QueueEx");
    Open<QueueEx<Item, RefusingSyncModel>> queue;
    queue.mt_Container.push_back(Item{"k", "A", 1});
    queue.push(Item{"k", "B", 2});
    EXPECT_EQ("", queue.front().text) << "front gives the unchanged spare element";
    EXPECT_EQ("", queue.pop().text);
    // Differs from a default Item, so being overwritten with the spare element would show.
    Item mine{"mine", "untouched", 7};
    EXPECT_EQ(0, queue.pop_ex(mine));
    EXPECT_EQ("untouched", mine.text);
    // Fatal on failure, because front() of an empty container is undefined.
    ASSERT_EQ(1u, queue.mt_Container.size());
    EXPECT_EQ("A", queue.mt_Container.front().text);
  }
}

TEST(ContainerFrame, OneObjectServesEveryFace) {
  typedef MapEx<std::string, int> Map;
  // Has to match the type MapEx passes to its bases exactly, or the references below do not
  // convert.
  typedef CSTLContainerType<Map, std::map<std::string, int>, runtime_core::sync::SyncModelWin> Type;
  Map map;
  ISTLContainer& plain = map;
  ISTLContainer0_T<Type>& sized = map;
  ISTLContainer1_T<Type>& positions = map;
  ISTLContainer2_T<Type>& keyed = map;
  keyed.insert(positions.end(), std::make_pair(std::string("a"), 1));
  // Reaches the same override as `keyed.insert`: the keyed layer's insert is the final one for
  // both faces. Two elements go in, erase("a") leaves one, and clear() through `plain` leaves
  // none.
  positions.insert(positions.begin(), std::make_pair(std::string("b"), 2));
  EXPECT_EQ(2u, sized.size());
  EXPECT_EQ(1u, keyed.erase("a"));
  EXPECT_FALSE(plain.empty());
  plain.clear();
  EXPECT_EQ(0u, map.size());
}

}  // namespace
