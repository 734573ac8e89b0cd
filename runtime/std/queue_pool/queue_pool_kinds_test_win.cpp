// The two pool kinds in the object factory, created by their identifiers.
#include "runtime/std/queue_pool/queue_pool_kinds_win.h"

#include <gtest/gtest.h>

#include <memory>

#include "runtime/testing/queue_consumer_win.h"
#include "runtime/testing/queue_test_item.h"
#include "runtime/testing/recording_lib_log_sink.h"

namespace {

using namespace runtime_std::queue_pool;
using runtime_testing::QueueTestItem;
typedef QueuePoolKinds<QueueTestItem>::FaceType Face;

TEST(QueuePoolKinds, EachIdentifierCreatesItsKindUnstarted) {
  ASSERT_EQ(1, RegisterQueuePoolKinds<QueueTestItem>());
  EXPECT_EQ(1, RegisterQueuePoolKinds<QueueTestItem>()) << "registering again keeps both";

  std::unique_ptr<Face> single(CreateQueuePool<QueueTestItem>("QUEUE"));
  ASSERT_TRUE(single != nullptr);
  EXPECT_TRUE(dynamic_cast<CQueuePoolInitiativeC<QueueTestItem>*>(single.get()) != nullptr);
  std::unique_ptr<Face> gather(CreateQueuePool<QueueTestItem>("QUEUE_GATHER"));
  ASSERT_TRUE(gather != nullptr);
  EXPECT_TRUE(dynamic_cast<CQueuePoolInitiativeCGather<QueueTestItem>*>(gather.get()) != nullptr);

  // Started through the face, each hands items to its consumer.
  runtime_testing::RecordingConsumer<QueueTestItem> consumer(/*gated=*/false);
  for (Face* pool : {single.get(), gather.get()}) {
    Face::StartRecordType record;
    record.bEnable = 1;
    record.iMaxElement = 10;
    record.iWorkerCount = 1;
    record.iOptimizeSync = 1;
    record.bMessageWait = 1;
    record.iQueueCount = 1;
    record.bFIFO = 1;
    record.pConsumer = &consumer;
    EXPECT_EQ(1, pool->Start(record));
    pool->push(QueueTestItem("k", "x"));
  }
  EXPECT_TRUE(consumer.WaitForDelivered(2, 5000));
  single.reset();
  gather.reset();

  runtime_testing::RecordingLibLogSink sink;
  EXPECT_EQ(nullptr, CreateQueuePool<QueueTestItem>("QUEUE_OTHER"));
  ASSERT_EQ(1u, sink.Records().size());
  EXPECT_EQ("UnknownType id={QUEUE_OTHER}", sink.Records()[0].text);
}

}  // namespace
