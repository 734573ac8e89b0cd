// The single-queue pool: its push and pass rules step by step, with the workers held at each pass.
#include "runtime/std/queue_pool/queue_pool_c_win.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/windows_lean.h"
#include "runtime/testing/background_call_win.h"
#include "runtime/testing/queue_consumer_win.h"
#include "runtime/testing/queue_test_item.h"
#include "runtime/testing/waiting_lib_log_sink.h"

namespace {

using runtime_std::queue_pool::CQueuePoolInitiativeC;
using runtime_testing::BackgroundCall;
using runtime_testing::JoinTexts;
using runtime_testing::QueueTestItem;
using runtime_testing::WaitingLibLogSink;

typedef CQueuePoolInitiativeC<QueueTestItem> Pool;
typedef runtime_testing::RecordingConsumer<QueueTestItem> Consumer;

// Fragments of the pool's own log texts, without the maximum that comes before them; a change of
// wording in the pool must be made here too, or the counts stay 0 and the waits time out.
const char kDropTrace[] = "将主动丢弃陈旧的内容";
const char kBlockTrace[] = "将阻塞CQueuePoolInitiativeC::push的操作";
const char kReleaseTrace[] = "解除阻塞CQueuePoolInitiativeC::push的操作";

Pool::StartRecordType Record(int32_t max_element, int32_t workers, int32_t push_wait, int32_t optimize_sync,
                             int32_t fifo, Consumer* consumer) {
  Pool::StartRecordType record;
  record.bEnable = 1;
  record.iMaxElement = max_element;
  record.iWorkerCount = workers;
  record.bPushWait = static_cast<uint8_t>(push_wait);
  record.iOptimizeSync = optimize_sync;
  record.bMessageWait = 1;
  record.iQueueCount = 1;
  record.bFIFO = fifo;
  record.strTypeID = "QUEUE";
  record.pConsumer = consumer;
  return record;
}

enum class Op {
  kPush,          // push each letter on the test thread
  kPushBlocking,  // push the letter on a new thread and wait until it blocks
  kPasses,        // let that many worker passes run and wait until the worker is back
  kJoin,          // wait until every blocked producer has returned
  kPushWaitOff,   // SetPushWait(0)
  kDelivered,     // every letter delivered so far
  kBatches,       // items per delivering pass
  kQueued,        // take every queued letter out (pop_ex) and compare
  kDropTraces,    // drop traces so far
};
// The text is letters, a number or a list of batch sizes, depending on the step; kJoin and
// kPushWaitOff do not read it.
struct Step {
  Op op;
  const char* text;
};
struct PoolCase {
  const char* name;
  int32_t max_element, workers, push_wait, optimize_sync, fifo;
  std::vector<Step> steps;
};

// In the pushWait cases with a maximum of 3, D meets size 3 >= 3 and blocks. With optimizeSync on,
// the first pass takes ABC and D comes alone in the second: 3,1. With it off, the first pass takes
// only A, D lines up behind B and C, and two more passes leave it queued. After pushWait goes off,
// FIFO on appends D without looking at the size, giving four items, while FIFO off runs the full
// check again and drops A.
const PoolCase kCases[] = {
    {"pushWait off: a full queue drops its oldest item, with one trace", 3, 0, 0, 1, 1,
     {{Op::kPush, "ABCD"}, {Op::kQueued, "BCD"}, {Op::kDropTraces, "1"}}},
    {"no workers: nothing is delivered, pushes queue up to the maximum", 3, 0, 0, 1, 1,
     {{Op::kPush, "AB"}, {Op::kQueued, "AB"}, {Op::kDelivered, ""}, {Op::kDropTraces, "0"}}},
    {"no workers and pushWait on: the oldest is dropped instead of waiting for ever", 3, 0, 1, 1, 1,
     {{Op::kPush, "ABCD"}, {Op::kQueued, "BCD"}, {Op::kDropTraces, "1"}}},
    {"a maximum of 0 never drops from an empty queue", 0, 0, 0, 1, 1,
     {{Op::kPush, "AB"}, {Op::kQueued, "B"}, {Op::kDropTraces, "1"}}},
    {"optimizeSync on: one pass delivers the whole queue, oldest first", 3, 1, 0, 1, 1,
     {{Op::kPush, "ABC"}, {Op::kPasses, "1"}, {Op::kDelivered, "ABC"}, {Op::kBatches, "3"}}},
    {"optimizeSync off: one item per pass", 3, 1, 0, 0, 1,
     {{Op::kPush, "ABC"}, {Op::kPasses, "2"}, {Op::kDelivered, "AB"}, {Op::kBatches, "1,1"}, {Op::kQueued, "C"}}},
    {"pushWait, FIFO on: the fourth push waits for a worker, then appends", 3, 1, 1, 1, 1,
     {{Op::kPush, "ABC"}, {Op::kPushBlocking, "D"}, {Op::kPasses, "1"}, {Op::kJoin, ""}, {Op::kPasses, "1"},
      {Op::kDelivered, "ABCD"}, {Op::kBatches, "3,1"}, {Op::kDropTraces, "0"}}},
    {"pushWait, FIFO off: the fourth push waits for a worker, then pushes again", 3, 1, 1, 0, 0,
     {{Op::kPush, "ABC"}, {Op::kPushBlocking, "D"}, {Op::kPasses, "1"}, {Op::kJoin, ""}, {Op::kPasses, "2"},
      {Op::kDelivered, "ABC"}, {Op::kQueued, "D"}, {Op::kDropTraces, "0"}}},
    {"a maximum of 0 with pushWait and FIFO off hands over instead of looping", 0, 1, 1, 1, 0,
     {{Op::kPush, "A"}, {Op::kPushBlocking, "B"}, {Op::kPasses, "1"}, {Op::kJoin, ""}, {Op::kPasses, "1"},
      {Op::kDelivered, "AB"}}},
    {"switching pushWait off releases the producer; FIFO on appends past the maximum", 3, 1, 1, 1, 1,
     {{Op::kPush, "ABC"}, {Op::kPushBlocking, "D"}, {Op::kPushWaitOff, ""}, {Op::kJoin, ""},
      {Op::kQueued, "ABCD"}, {Op::kDropTraces, "0"}}},
    {"switching pushWait off releases the producer; FIFO off pushes again and drops the oldest", 3, 1, 1, 1, 0,
     {{Op::kPush, "ABC"}, {Op::kPushBlocking, "D"}, {Op::kPushWaitOff, ""}, {Op::kJoin, ""},
      {Op::kQueued, "BCD"}, {Op::kDropTraces, "1"}}},
};

TEST(CQueuePoolInitiativeC, FollowsThePushAndPassRulesStepByStep) {
  for (const PoolCase& c : kCases) {
    SCOPED_TRACE(c.name);
    WaitingLibLogSink sink;
    Consumer consumer(/*gated=*/true);
    // Declared after the sink and the consumer so that it is destroyed before them; its workers
    // may call the consumer until they are collected.
    std::unique_ptr<Pool> pool(new Pool);
    ASSERT_EQ(1, pool->Start(Record(c.max_element, c.workers, c.push_wait, c.optimize_sync, c.fifo, &consumer)));
    // Running total of expected pass starts. GetSleep is the pool's first call in a pass, so a
    // held worker has taken nothing yet and the steps run against a still queue.
    int passes = c.workers;  // each worker waits at the start of its first pass
    ASSERT_TRUE(consumer.WaitForPassStarts(passes, 5000));
    std::vector<std::unique_ptr<BackgroundCall>> producers;
    for (const Step& step : c.steps) {
      const std::string text = step.text;
      switch (step.op) {
        case Op::kPush:
          // Must not meet a full queue that waits, since this thread is the one that lets the
          // workers run.
          for (char letter : text) pool->push(QueueTestItem("", std::string(1, letter)));
          break;
        case Op::kPushBlocking: {
          const size_t blocked = sink.Count(kBlockTrace);
          Pool* target = pool.get();
          // The text is copied because the thread may outlive this step; the pool pointer is
          // borrowed, so the pool must outlive the push.
          producers.emplace_back(new BackgroundCall([target, text] { target->push(QueueTestItem("", text)); }));
          ASSERT_TRUE(sink.WaitForCount(kBlockTrace, blocked + 1, 5000)) << "the push did not block";
          // The pool logs the trace just before its wait, so the short delay checks that the push
          // really stays there.
          EXPECT_FALSE(producers.back()->WaitDone(50)) << "the push returned while the queue was full";
          break;
        }
        case Op::kPasses:
          consumer.AllowPasses(std::stoi(text));
          passes += std::stoi(text);
          // With one worker, the start of the next pass proves that the one before has ended, so
          // what it delivered can be compared without a race.
          ASSERT_TRUE(consumer.WaitForPassStarts(passes, 5000)) << "the worker did not come back";
          break;
        case Op::kJoin:
          for (auto& producer : producers) ASSERT_TRUE(producer->WaitDone(5000)) << "a producer still waits";
          // Each producer in these cases blocks once and so logs one release.
          EXPECT_EQ(producers.size(), sink.Count(kReleaseTrace));
          break;
        case Op::kPushWaitOff:
          pool->SetPushWait(0);
          break;
        case Op::kDelivered:
          EXPECT_EQ(text, JoinTexts(consumer.Delivered()));
          break;
        case Op::kBatches:
          EXPECT_EQ(text, consumer.BatchSizes());
          break;
        case Op::kQueued: {
          std::string queued;
          // Taking items out empties the queue, so later steps start from nothing; the held
          // workers cannot compete for them.
          QueueTestItem item;
          while (pool->pop_ex(item)) queued += item.text;
          EXPECT_EQ(text, queued);
          break;
        }
        case Op::kDropTraces:
          EXPECT_EQ(static_cast<size_t>(std::stoi(text)), sink.Count(kDropTrace));
          break;
      }
    }
    // The gate has to open first: the pool's destructor collects its workers, and a held one could
    // not end.
    consumer.Open();
    pool.reset();
  }
}

TEST(CQueuePoolInitiativeC, AStartWithoutTheEnableFlagStartsNothing) {
  Consumer consumer(/*gated=*/false);
  Pool pool;
  Pool::StartRecordType record = Record(3, 2, 0, 1, 1, &consumer);
  record.bEnable = 0;
  // Start answers 1 either way, so only the missing passes and the item left in the queue show
  // that nothing started.
  EXPECT_EQ(1, pool.Start(record));
  // Goes in although no maximum was copied, since an empty queue is never full.
  pool.push(QueueTestItem("", "A"));
  EXPECT_FALSE(consumer.WaitForPassStarts(1, 100));
  EXPECT_EQ(1u, pool.size());
}

}  // namespace
