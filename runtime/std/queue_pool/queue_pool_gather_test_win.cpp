// The gathering pool: where items go, resizing with items queued and producers waiting, and its start rules.
#include "runtime/std/queue_pool/queue_pool_gather_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "common/windows_lean.h"
#include "runtime/std/queue_pool/random_index_win.h"
#include "runtime/testing/background_call_win.h"
#include "runtime/testing/queue_consumer_win.h"
#include "runtime/testing/queue_test_item.h"
#include "runtime/testing/waiting_lib_log_sink.h"

namespace {

using runtime_std::queue_pool::CQueuePoolInitiativeCGather;
using runtime_std::queue_pool::IRandomSource;
using runtime_std::queue_pool::SetQueuePoolRandomSource;
using runtime_testing::BackgroundCall;
using runtime_testing::JoinTexts;
using runtime_testing::QueueTestItem;
using runtime_testing::WaitingLibLogSink;

typedef CQueuePoolInitiativeCGather<QueueTestItem> Gather;
typedef runtime_testing::RecordingConsumer<QueueTestItem> Consumer;

// The log text that tells the tests a producer is about to wait in a member's push. Counting it
// shows how often that producer has blocked.
const char kBlockTrace[] = "将阻塞CQueuePoolInitiativeC::push的操作";

// Gives 0, 1, 2, ... whatever the seed, so each new index is the next member in turn.
class CyclingSource : public IRandomSource {
 public:
  // Installs itself as the source of random indexes and keeps the one it replaces, which the
  // destructor puts back. Each test declares it before the pool so that it outlives every push.
  CyclingSource() : previous_(SetQueuePoolRandomSource(this)) {}
  ~CyclingSource() { SetQueuePoolRandomSource(previous_); }
  void Seed(uint32_t) override {}
  int32_t Next() override { return next_++; }

 private:
  IRandomSource* previous_;
  std::atomic<int32_t> next_{0};
};

// iOptimizeSync is fixed at 1, so a worker takes a member's whole queue in one pass; the expected
// delivery orders rest on that.
Gather::StartRecordType Record(int32_t queue_count, int32_t max_element, int32_t workers, int32_t push_wait,
                               int32_t fifo, Consumer* consumer) {
  Gather::StartRecordType record;
  record.bEnable = 1;
  record.iMaxElement = max_element;
  record.iWorkerCount = workers;
  record.bPushWait = static_cast<uint8_t>(push_wait);
  record.iOptimizeSync = 1;
  record.bMessageWait = 1;
  record.iQueueCount = queue_count;
  record.bFIFO = fifo;
  record.strTypeID = "QUEUE_GATHER";
  record.pConsumer = consumer;
  return record;
}

// Each size is read under its own lock, so the text is a true snapshot only while the workers are
// gated and no push is moving.
std::string MemberSizes(Gather& pool) {
  std::string sizes;
  for (int32_t i = 0; i < pool.GetMemberCount(); ++i) sizes += (i ? "," : "") + std::to_string(pool.GetMemberSize(i));
  return sizes;
}

TEST(CQueuePoolInitiativeCGather, FIFOKeepsAKeyOnItsMemberAndTheLowestMemberIsServedFirst) {
  struct Case {
    const char* name;
    int32_t fifo;
    const char* sizes;  // after three items of one key
  };
  const Case cases[] = {
      {"FIFO on: one member holds the key", 1, "3,0,0"},
      {"FIFO off: each item to the next member", 0, "1,1,1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CyclingSource source;
    Consumer consumer(/*gated=*/true);
    std::unique_ptr<Gather> pool(new Gather);
    ASSERT_EQ(1, pool->Start(Record(3, 100, 2, 0, c.fifo, &consumer)));
    // Both workers must be held at the gate before the first push, or they could drain members
    // before the sizes are read.
    ASSERT_TRUE(consumer.WaitForPassStarts(2, 5000));
    for (const char* text : {"1", "2", "3"}) pool->push(QueueTestItem("key", text));
    // With FIFO on, the first push draws 0 and stores it for the key, and the next two find it in
    // the map: 3,0,0. With FIFO off, the draws are 0, 1 and 2.
    EXPECT_EQ(c.sizes, MemberSizes(*pool));
    consumer.AllowPasses(1);
    // Two passes had already started, so the third start is the released worker coming back, with
    // its batch delivered.
    ASSERT_TRUE(consumer.WaitForPassStarts(3, 5000));
    EXPECT_EQ(c.fifo ? "123" : "1", JoinTexts(consumer.Delivered())) << "member 0 goes first";
    consumer.Open();
    ASSERT_TRUE(consumer.WaitForDelivered(3, 5000));
    pool.reset();
  }
}

TEST(CQueuePoolInitiativeCGather, AShrinkKeepsEveryItemAndAWaitingProducerPushesAgain) {
  CyclingSource source;
  WaitingLibLogSink sink;
  Consumer consumer(/*gated=*/true);
  std::unique_ptr<Gather> pool(new Gather);
  // Three members with a limit of 3 and waiting pushes: nine items fill the pool exactly, and a
  // tenth must block.
  ASSERT_EQ(1, pool->Start(Record(3, 3, 1, 1, 1, &consumer)));
  ASSERT_TRUE(consumer.WaitForPassStarts(1, 5000));
  for (const char* key : {"a", "b", "c"}) {
    for (const char* n : {"1", "2", "3"}) pool->push(QueueTestItem(key, std::string(key) + n));
  }
  ASSERT_EQ("3,3,3", MemberSizes(*pool));
  Gather* target = pool.get();
  BackgroundCall producer([target] { target->push(QueueTestItem("c", "c4")); });
  // The producer has to be blocked inside member 2 before the shrink; otherwise it would route to
  // the remaining member directly and never take the retry path.
  ASSERT_TRUE(sink.WaitForCount(kBlockTrace, 1, 5000));

  // Members 1 and 2 retire in that order and member 0 adopts their items behind its own, beyond
  // its limit of 3, since adopting drops nothing.
  pool->SetQueueCount(1);
  EXPECT_EQ("9", MemberSizes(*pool));
  // The retired member sends c4 back to the routing loop. The key map is empty and only member 0
  // is left, holding 9 items against a limit of 3, so the push blocks a second time.
  ASSERT_TRUE(sink.WaitForCount(kBlockTrace, 2, 5000)) << "the producer did not push again on the member left";
  consumer.Open();
  // Waiting here fixes c4's place ahead of b4 and a4.
  ASSERT_TRUE(producer.WaitDone(5000));
  pool->push(QueueTestItem("b", "b4"));  // its old member is gone; the key starts afresh
  pool->push(QueueTestItem("a", "a4"));
  ASSERT_TRUE(consumer.WaitForDelivered(12, 5000));
  // Destroying the pool collects its worker, so the record is complete and still when it is read.
  pool.reset();
  EXPECT_EQ("a1a2a3b1b2b3c1c2c3c4b4a4", JoinTexts(consumer.Delivered()));
}

TEST(CQueuePoolInitiativeCGather, AGrowthIsServedAtOnce) {
  CyclingSource source;
  Consumer consumer(/*gated=*/false);
  std::unique_ptr<Gather> pool(new Gather);
  ASSERT_EQ(1, pool->Start(Record(1, 100, 1, 0, 0, &consumer)));
  ASSERT_TRUE(consumer.WaitForPassStarts(1, 5000));
  // SetQueueCount returns 0 even when it resizes, so the member count is what gets checked.
  pool->SetQueueCount(3);
  EXPECT_EQ(3, pool->GetMemberCount());
  // FIFO is off, so the empty key is not used. The draws 0 to 5 put two items on each of the three
  // members, and all six arrive only if the worker takes up the two new ones.
  for (const char* text : {"0", "1", "2", "3", "4", "5"}) pool->push(QueueTestItem("", text));
  EXPECT_TRUE(consumer.WaitForDelivered(6, 5000)) << "the new members are not served";
  pool.reset();
}

TEST(CQueuePoolInitiativeCGather, StartsOnlyWithMembersAndWorkers) {
  struct Case {
    const char* name;
    int32_t enable, queue_count, workers;
    int result;
  };
  const Case cases[] = {
      {"enable flag 0", 0, 3, 2, 0},
      {"no member", 1, 0, 2, 0},
      {"no worker", 1, 3, 0, 0},
      {"members and workers", 1, 3, 2, 1},
      {"more members than one wait takes: held at the limit", 1, 100, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Consumer consumer(/*gated=*/false);
    Gather pool;
    Gather::StartRecordType record = Record(c.queue_count, 100, c.workers, 0, 1, &consumer);
    record.bEnable = c.enable;
    EXPECT_EQ(c.result, pool.Start(record));
    // Pushed even when the start was refused: with no members, no index passes the range check, so
    // push returns without waiting.
    pool.push(QueueTestItem("k", "x"));
    if (c.result) {
      EXPECT_EQ(1, pool.Start(record)) << "a second start changes nothing";
      // A request for 100 is held at 61: the 64 handles of one wait, less one, less the stop and
      // wake events.
      EXPECT_EQ(std::min(c.queue_count, Gather::kMaxMembers), pool.GetMemberCount());
      EXPECT_TRUE(consumer.WaitForDelivered(1, 5000));
    } else {
      EXPECT_EQ(0, pool.GetMemberCount()) << "the item has nowhere to go and is dropped";
      EXPECT_EQ(0, pool.SetQueueCount(2));
      EXPECT_EQ(0, pool.GetMemberCount()) << "no resize before a start";
    }
  }
}

}  // namespace
