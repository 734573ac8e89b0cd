// What each container kind adds to the frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/design_patten/memory_allocation/smart_ptr_win.h"
#include "runtime/std/threadsafe_container/hash_map_ex_win.h"
#include "runtime/std/threadsafe_container/map_ex_win.h"
#include "runtime/std/threadsafe_container/queue_ex_win.h"
#include "runtime/std/threadsafe_container/set_ex_win.h"
#include "runtime/std/threadsafe_container/vector_ex_win.h"

namespace {

using namespace runtime_std::threadsafe_container;

// The containers share one locked frame, and each test looks at what its own kind does on top:
// keys and hints for the maps and the set, the index fallback for the vector, order and the spare
// element for the queue. Only the torn-text test runs several threads, and it goes through
// CopyValue and AssignValue; the others use returned iterators and references directly, which
// holds as long as no second thread changes the container.
TEST(MapEx, IndexingInsertsAnAbsentKeyAndInsertKeepsAPresentOne) {
  MapEx<std::string, std::string> meta;
  EXPECT_EQ("", meta["VirtualNotify"]);
  EXPECT_EQ(1u, meta.size());
  ASSERT_TRUE(meta.find("VirtualNotify") != meta.end());
  meta["VirtualNotify"] = "0";
  // The stored "0" must survive: insert reports the existing element and drops the new value.
  const auto again = meta.insert(std::make_pair(std::string("VirtualNotify"), std::string("1")));
  EXPECT_FALSE(again.second);
  EXPECT_TRUE(again.first == meta.find("VirtualNotify"));
  EXPECT_EQ("0", again.first->second);
  EXPECT_TRUE(meta.find("absent") == meta.end());
}

TEST(MapEx, CopyAndAssignUnderTheLock) {
  MapEx<std::string, std::string> meta;
  std::string out = "kept";
  EXPECT_FALSE(meta.CopyValue("a", out));
  EXPECT_EQ("kept", out);
  // With the third argument true an absent key is refused, which the size of 0 confirms.
  EXPECT_FALSE(meta.AssignValue("a", "1", true)) << "only an existing name may change";
  EXPECT_EQ(0u, meta.size());
  EXPECT_TRUE(meta.AssignValue("a", "1"));
  EXPECT_TRUE(meta.AssignValue("a", "2", true));
  EXPECT_TRUE(meta.CopyValue("a", out));
  EXPECT_EQ("2", out);
}

// One thread rewrites a text of changing length while others read it; every copy must be one whole value.
TEST(MapEx, WritersAndReadersOfOneValueNeverSeeATornText) {
  MapEx<std::string, std::string> meta;
  // Stored before the threads start, because a reader that found no key would keep an empty text
  // and count it as torn.
  meta.AssignValue("VirtualNotify", "0");
  std::vector<std::thread> threads;
  bool torn = false;
  threads.emplace_back([&] {
    // Each text repeats one letter: i = 27 gives 28 times 'b'. Lengths run from 1 to 300.
    for (int i = 0; i < 20000; ++i) meta.AssignValue("VirtualNotify", std::string(1 + i % 300, 'a' + i % 26));
  });
  for (int r = 0; r < 3; ++r) {
    threads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        std::string value;
        meta.CopyValue("VirtualNotify", value);
        // A whole value has no character that differs from its first. The empty check comes first,
        // so value[0] is read only when there is one.
        if (value.empty() || value.find_first_not_of(value[0]) != std::string::npos) torn = true;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_FALSE(torn);
}

TEST(SetEx, FindsInsertsAtAHintAndErases) {
  SetEx<std::string> errors;
  errors.insert(errors.end(), "2006");
  // The hint is wrong on purpose, since "2013" sorts after "2006"; the order must still come out
  // right.
  errors.insert(errors.begin(), "2013");
  EXPECT_TRUE(errors.insert(errors.end(), "2006") == errors.find("2006")) << "the existing element";
  EXPECT_EQ(2u, errors.size());
  EXPECT_EQ("2006", *errors.begin());
  EXPECT_EQ(1u, errors.erase("2013"));
  EXPECT_TRUE(errors.find("2013") == errors.end());
}

TEST(HashMapEx, PlacesByTheHashWhateverTheHintSays) {
  HashMapEx<std::string, int> files;
  EXPECT_TRUE(files.insert(std::make_pair(std::string("C:\\Log\\Error.txt"), 1)).second);
  // The begin position is only a hint and says nothing about where the hash puts the new key.
  const auto placed = files.insert(files.begin(), std::make_pair(std::string("C:\\Log\\Debug.txt"), 2));
  EXPECT_TRUE(placed == files.find("C:\\Log\\Debug.txt"));
  EXPECT_FALSE(files.insert(std::make_pair(std::string("C:\\Log\\Debug.txt"), 3)).second);
  EXPECT_EQ(2, files.find("C:\\Log\\Debug.txt")->second);
  EXPECT_EQ(2u, files.size());
}

TEST(VectorEx, AppendsRemovesAndIndexes) {
  VectorEx<int> pools;
  pools.reserve(8);
  pools.push_back(1);
  pools.push_back(2);
  pools.push_back(3);
  pools.pop_back();
  EXPECT_EQ(2u, pools.size());
  EXPECT_EQ(2, pools[1]);
  EXPECT_EQ(0, pools[5]) << "an index beyond the size gives the default element";
  VectorEx<int> empty;
  // Must do nothing here; on a plain std::vector this call would be undefined.
  empty.pop_back();
  EXPECT_TRUE(empty.empty());
}

// Brace-initialised by position. The default flag lets a default-made item, such as the queue's
// spare element, start at 0.
struct Item {
  std::string key;
  std::string text;
  int32_t flag = 0;
};

TEST(QueueEx, HandsItemsOutFirstInFirstOut) {
  QueueEx<Item> queue;
  queue.push(Item{"257", "A", 0});
  queue.push(Item{"/x/y.txt", "B", 1});
  EXPECT_EQ(2u, queue.size());
  Item item;
  ASSERT_EQ(1, queue.pop_ex(item));
  EXPECT_EQ("A", item.text);
  EXPECT_EQ(1u, queue.size());
  ASSERT_EQ(1, queue.pop_ex(item));
  EXPECT_EQ("B", item.text);
  EXPECT_EQ("/x/y.txt", item.key);
  EXPECT_EQ(1, item.flag);
  EXPECT_EQ(0u, queue.size());
  // The queue is empty now, so pop_ex answers 0 and leaves the B from the previous call in place.
  EXPECT_EQ(0, queue.pop_ex(item));
  EXPECT_EQ("B", item.text) << "the caller's item is untouched";
}

TEST(QueueEx, FrontAndPopUseTheSpareElement) {
  QueueEx<Item> queue;
  EXPECT_EQ("", queue.front().text) << "a default item";
  EXPECT_EQ(0u, queue.size());
  queue.push(Item{"257", "A", 3});
  // Copies A into the spare element and returns a reference to that, not to the queued item.
  const Item& front = queue.front();
  EXPECT_EQ("A", front.text);
  EXPECT_EQ(3, front.flag);
  EXPECT_EQ(1u, queue.size()) << "front takes nothing out";
  EXPECT_EQ("A", queue.pop().text);
  EXPECT_TRUE(queue.empty());
  // The spare element still holds the A that front() stored; pop() reads it but never writes it.
  EXPECT_EQ("A", queue.pop().text) << "an empty queue gives a copy of the spare element";
  queue.push(Item{"1", "C", 0});
  queue.clear();
  EXPECT_EQ(0u, queue.size());
}

// The pop thread of a queue pool makes size and pop one step by holding the queue's lock.
TEST(QueueEx, SizeAndPopAreOneStepUnderTheHeldLock) {
  QueueEx<Item> queue;
  for (const char* text : {"A", "B", "C"}) queue.push(Item{"257", text, 0});
  std::vector<std::string> taken;
  {
    // pop() takes the container's lock itself, so this relies on the owning thread being able to
    // enter it again. The inner block releases the lock before the result is compared.
    runtime_core::ns_sync_mode::CSyncModeHelp<runtime_core::ns_sync_mode::CSyncWinCS<1, 4000>> guard(
        queue.GetContainerLock());
    ASSERT_EQ(1, guard.Lock());
    while (queue.size() > 0) taken.push_back(queue.pop().text);
  }
  EXPECT_EQ((std::vector<std::string>{"A", "B", "C"}), taken);
}

TEST(QueueEx, ServesAsAQueuePoolThroughItsRoot) {
  typedef runtime_std::queue_pool::IQueuePoolInitiative<Item, 4294967295u, runtime_core::sync::SyncModelWin,
                                                        DefaultQueueWaitPolicy, std::allocator<Item>>
      Pool;
  QueueEx<Item>* queue = new QueueEx<Item>;
  // From here the queue is driven through its root, so push and clear must reach the overrides in
  // QueueEx.
  Pool* pool = queue;
  pool->push(Item{"257", "A", 0});
  pool->push(Item{"257", "B", 0});
  EXPECT_EQ(1, pool->CanPop());
  EXPECT_EQ(2u, queue->size());
  // QueueEx overrides neither SetMaxElement nor Start, so both answers come from its pool base.
  EXPECT_EQ(1, pool->SetMaxElement(3));
  EXPECT_EQ(1, pool->Start(Pool::StartRecordType()));
  pool->clear();
  EXPECT_TRUE(queue->empty());
  // Deletes the whole queue through the root pointer, which needs a virtual destructor there.
  delete pool;
}

// The gathering pool keeps its member pools as plain smart pointers in a vector.
TEST(VectorEx, HoldsSharedPointersOfMemberPools) {
  typedef runtime_core::design_patten::memory_allocation::SmartPtr<Item> ItemPtr;
  VectorEx<ItemPtr> members;
  members.reserve(4);
  for (const char* text : {"0", "1", "2"}) members.push_back(ItemPtr(new Item{"", text, 0}));
  // A second owner: the count rises to 2 here and falls back to 1 when pop_back drops the vector's
  // pointer.
  ItemPtr kept = members[2];
  members.pop_back();
  EXPECT_EQ(2u, members.size());
  EXPECT_EQ("1", members[1]->text);
  EXPECT_EQ("2", kept->text) << "the removed member lives on in its other pointer";
  EXPECT_EQ(1, kept.UseCount());
}

// A file record embeds its own lock model; a copy put into the hash map shares its locks.
struct FileRecord {
  // Registers the key before any copy is made, so record and copy can both look up the same lock
  // object.
  FileRecord() { model.RegisterObjectKey("mt_Handle", 0); }
  runtime_core::sync::SyncModelWin model;
  int handle = 0;
};

TEST(HashMapEx, ACopiedRecordSharesItsLockModel) {
  HashMapEx<std::string, FileRecord> files;
  FileRecord record;
  record.handle = 5;
  ASSERT_TRUE(files.insert(std::make_pair(std::string("C:\\Log\\Error.txt"), record)).second);
  const auto stored = files.find("C:\\Log\\Error.txt");
  ASSERT_TRUE(stored != files.end());
  EXPECT_EQ(5, stored->second.handle);
  // Equal pointers mean one lock object, so locking through either record also holds off users of
  // the other.
  EXPECT_EQ(record.model.GetSync_Object("mt_Handle"), stored->second.model.GetSync_Object("mt_Handle"));
  int walked = 0;
  for (auto it = files.begin(); it != files.end(); ++it) ++walked;
  EXPECT_EQ(1, walked);
}

}  // namespace
