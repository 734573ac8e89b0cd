// The two pool kinds as the object factory hands them out: created by their identifiers, then what both
// must do through the pool face: many producers against a small queue, and destruction while a producer
// waits.
#include "runtime/std/queue_pool/queue_pool_kinds_win.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/windows_lean.h"
#include "runtime/testing/background_call_win.h"
#include "runtime/testing/queue_consumer_win.h"
#include "runtime/testing/queue_test_item.h"
#include "runtime/testing/recording_lib_log_sink.h"
#include "runtime/testing/waiting_lib_log_sink.h"

namespace {

using namespace runtime_std::queue_pool;
using runtime_testing::BackgroundCall;
using runtime_testing::JoinTexts;
using runtime_testing::QueueTestItem;
// StartPool turns a Settings row into a running pool that delivers to a RecordingConsumer; the
// tests push through Face and then compare what the consumer recorded. The tests that start pools
// declare the consumer before the pool, so the pool, which was given a raw pointer to it, is
// destroyed first even when an ASSERT leaves early. They also reset the pool before reading the
// deliveries and the worker exit codes, because only then have the workers finished.
typedef QueuePoolKinds<QueueTestItem>::FaceType Face;
typedef runtime_testing::RecordingConsumer<QueueTestItem> Consumer;

// Rows are filled by position, and the seven numbers share one type, so a reordered field would
// shift values without a compile error.
struct Settings {
  const char* kind;
  int32_t queue_count, max_element, workers, push_wait, optimize_sync, fifo, message_wait;
};

// A started pool of the kind, made by the factory.
std::unique_ptr<Face> StartPool(const Settings& s, Consumer* consumer) {
  // Repeated for each pool without effect: a registered kind keeps its creator.
  RegisterQueuePoolKinds<QueueTestItem>();
  std::unique_ptr<Face> pool(CreateQueuePool<QueueTestItem>(s.kind));
  if (!pool) return pool;
  Face::StartRecordType record;
  record.bEnable = 1;
  record.iMaxElement = s.max_element;
  record.iWorkerCount = s.workers;
  record.bPushWait = static_cast<uint8_t>(s.push_wait);
  record.iOptimizeSync = s.optimize_sync;
  record.bMessageWait = s.message_wait;
  record.iQueueCount = s.queue_count;
  record.bFIFO = s.fifo;
  record.strTypeID = s.kind;
  record.pConsumer = consumer;
  pool->Start(record);
  return pool;
}

TEST(QueuePoolKinds, EachIdentifierCreatesItsKindUnstarted) {
  ASSERT_EQ(1, RegisterQueuePoolKinds<QueueTestItem>());
  EXPECT_EQ(1, RegisterQueuePoolKinds<QueueTestItem>()) << "registering again keeps both";

  std::unique_ptr<Face> single(CreateQueuePool<QueueTestItem>("QUEUE"));
  ASSERT_TRUE(single != nullptr);
  // The factory returns the common face, so the cast is what tells the two kinds apart.
  EXPECT_TRUE(dynamic_cast<CQueuePoolInitiativeC<QueueTestItem>*>(single.get()) != nullptr);
  std::unique_ptr<Face> gather(CreateQueuePool<QueueTestItem>("QUEUE_GATHER"));
  ASSERT_TRUE(gather != nullptr);
  EXPECT_TRUE(dynamic_cast<CQueuePoolInitiativeCGather<QueueTestItem>*>(gather.get()) != nullptr);
  single->push(QueueTestItem("k", "x"));
  EXPECT_EQ(1u, dynamic_cast<CQueuePoolInitiativeC<QueueTestItem>*>(single.get())->size()) << "queued, not started";

  // Set up just before the failing call, so the count of 1 covers that call's record alone.
  runtime_testing::RecordingLibLogSink sink;
  EXPECT_EQ(nullptr, CreateQueuePool<QueueTestItem>("QUEUE_OTHER"));
  ASSERT_EQ(1u, sink.Records().size());
  EXPECT_EQ("UnknownType id={QUEUE_OTHER}", sink.Records()[0].text);
}

TEST(QueuePoolKinds, FourProducersAgainstASmallQueueDeliverEveryItemOnce) {
  // pushWait on, a maximum of 8, 2 workers.
  const Settings cases[] = {
      {"QUEUE", 1, 8, 2, 1, 1, 1, 1},
      {"QUEUE", 1, 8, 2, 1, 0, 0, 0},
      {"QUEUE_GATHER", 3, 8, 2, 1, 1, 1, 1},
      {"QUEUE_GATHER", 3, 8, 2, 1, 1, 0, 0},
  };
  constexpr int kProducers = 4;
  constexpr int kItems = 10000;
  for (const Settings& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + (c.optimize_sync ? ", whole queue per pass" : ", one item per pass") +
                 (c.fifo ? ", FIFO on" : ", FIFO off"));
    Consumer consumer(/*gated=*/false);
    std::unique_ptr<Face> pool = StartPool(c, &consumer);
    ASSERT_TRUE(pool != nullptr);
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
      producers.emplace_back([&pool, p] {
        for (int i = 0; i < kItems; ++i) {
          // The text is unique across producers: p = 2 and i = 5 give 20005. The keys repeat over
          // five values.
          pool->push(QueueTestItem(std::to_string(i % 5), std::to_string(p * kItems + i)));
        }
      });
    }
    // Joined before the next ASSERT, since leaving the test with a joinable std::thread would end
    // the process.
    for (std::thread& producer : producers) producer.join();
    ASSERT_TRUE(consumer.WaitForDelivered(kProducers * kItems, 60000)) << "items were lost or a worker hangs";
    pool.reset();
    // One counter for each of the 40000 numbers: a lost item leaves 0, a repeated one gives 2.
    std::vector<int> seen(kProducers * kItems, 0);
    for (const QueueTestItem& item : consumer.Delivered()) ++seen[std::stoi(item.text)];
    EXPECT_EQ(std::vector<int>(kProducers * kItems, 1), seen);
    // The 2 is the worker count of the rows above; the gathering rows also expect two codes for
    // their three queues.
    EXPECT_EQ(std::vector<DWORD>(2, kQueuePoolThreadEnded), consumer.WorkerExitCodes()) << "a worker was terminated";
  }
}

TEST(QueuePoolKinds, DestroyingReleasesABlockedProducerAndEndsTheWorkersQuickly) {
  // A queue of 2 with pushWait; the one worker sleeps a minute before each wait.
  const Settings cases[] = {
      {"QUEUE", 1, 2, 1, 1, 1, 1, 0},
      {"QUEUE", 1, 2, 1, 1, 1, 1, 1},
      {"QUEUE_GATHER", 1, 2, 1, 1, 1, 1, 0},
      {"QUEUE_GATHER", 1, 2, 1, 1, 1, 1, 1},
  };
  for (const Settings& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + (c.message_wait ? ", message wait" : ""));
    runtime_testing::WaitingLibLogSink sink;
    // The long sleep keeps the worker from taking anything, so the queue stays full.
    Consumer consumer(/*gated=*/false, /*sleep_ms=*/60000);
    std::unique_ptr<Face> pool = StartPool(c, &consumer);
    ASSERT_TRUE(pool != nullptr);
    ASSERT_TRUE(consumer.WaitForPassStarts(1, 5000));
    pool->push(QueueTestItem("k", "A"));
    pool->push(QueueTestItem("k", "B"));
    // The thread gets the plain pointer because reset() changes the unique_ptr while the push is
    // still running.
    Face* target = pool.get();
    BackgroundCall producer([target] { target->push(QueueTestItem("k", "C")); });
    // This record shows that the push of C has met the full queue; without the wait, the pool
    // could be destroyed before the push began.
    ASSERT_TRUE(sink.WaitForCount("将阻塞CQueuePoolInitiativeC::push的操作", 1, 5000));
    const DWORD start = GetTickCount();
    pool.reset();
    // Far below the 60000 ms sleep, so the destructor cannot have waited for it to run out. The
    // unsigned difference stays right when the tick count wraps.
    EXPECT_LT(GetTickCount() - start, 1000u);
    EXPECT_TRUE(producer.WaitDone(1000)) << "the producer still waits";
    EXPECT_EQ("", JoinTexts(consumer.Delivered())) << "queued items are destroyed, not delivered";
    EXPECT_EQ(std::vector<DWORD>{kQueuePoolThreadEnded}, consumer.WorkerExitCodes()) << "the worker was terminated";
  }
}

}  // namespace
