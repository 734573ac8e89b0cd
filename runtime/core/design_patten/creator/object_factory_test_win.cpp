// The object factory: registration, creation by identifier, and the record of an unknown one.
#include "runtime/core/design_patten/creator/object_factory_win.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "runtime/testing/recording_lib_log_sink.h"

namespace {

using runtime_core::design_patten::creator::CObjectFactory;
using runtime_core::design_patten::generialized_functor::Functor;
using runtime_testing::RecordingLibLogSink;

// The abstract product. Its virtual destructor lets a unique_ptr<Pool> delete whichever kind the
// factory made.
struct Pool {
  virtual ~Pool() = default;
  virtual std::string Kind() const = 0;
};
struct SinglePool : Pool {
  std::string Kind() const override { return "single"; }
};
struct GatheringPool : Pool {
  std::string Kind() const override { return "gathering"; }
};
Pool* NewSingle() { return new SinglePool; }
Pool* NewGathering() { return new GatheringPool; }

// The factory is one process-wide object, so a registration outlives the test that made it; each
// test therefore uses identifiers of its own.
typedef CObjectFactory<Pool> PoolFactory;
typedef Functor<Pool*> PoolCreator;

// A creator that counts its live copies.
class CountedCreator : public PoolCreator::Impl {
 public:
  explicit CountedCreator(int* live) : m_pLive(live) { ++*m_pLive; }
  // DoClone copies through this constructor, so it must count too: each clone adds one and its
  // destructor takes one off.
  CountedCreator(const CountedCreator& other) : PoolCreator::Impl(other), m_pLive(other.m_pLive) { ++*m_pLive; }
  ~CountedCreator() override { --*m_pLive; }
  CountedCreator* DoClone() const override { return new CountedCreator(*this); }
  Pool* operator()() override { return new GatheringPool; }

 private:
  int* m_pLive;
};

TEST(CObjectFactory, KeepsTheFirstCreatorOfAnIdentifierAndFreesALaterOne) {
  PoolFactory* factory = PoolFactory::Instance();
  ASSERT_EQ(factory, PoolFactory::Instance());
  int live = 0;
  EXPECT_TRUE(factory->Register("QUEUE", PoolCreator(&NewSingle)));
  EXPECT_FALSE(factory->Register("QUEUE", PoolCreator(new CountedCreator(&live))));
  // The map takes a creator only for a new identifier, so once the call's temporaries are gone no
  // clone is left and the count is back at 0.
  EXPECT_EQ(0, live) << "the refused creator was not freed";
  std::unique_ptr<Pool> pool(factory->CreateObject("QUEUE"));
  ASSERT_TRUE(pool);
  // NewSingle still answers, so the second Register did not replace the creator.
  EXPECT_EQ("single", pool->Kind());

  EXPECT_TRUE(factory->Register("QUEUE_GATHER", PoolCreator(new CountedCreator(&live))));
  EXPECT_EQ(1, live) << "only the factory's copy lives";
}

TEST(CObjectFactory, CreatesANewProductEachTime) {
  PoolFactory* factory = PoolFactory::Instance();
  // The result is not checked: for a known identifier Register returns false and the first creator
  // stays.
  factory->Register("QUEUE_NEW", PoolCreator(&NewGathering));
  std::unique_ptr<Pool> first(factory->CreateObject("QUEUE_NEW"));
  std::unique_ptr<Pool> second(factory->CreateObject("QUEUE_NEW"));
  // Both products are held at once, so the second cannot reuse a freed address of the first.
  ASSERT_TRUE(first && second);
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ("gathering", second->Kind());
}

TEST(CObjectFactory, AnUnknownIdentifierGivesNullAndOneErrorRecord) {
  RecordingLibLogSink sink;
  EXPECT_EQ(nullptr, PoolFactory::Instance()->CreateObject("QUEUE_NONE"));
  const auto records = sink.Records();
  ASSERT_EQ(1u, records.size());
  EXPECT_EQ(0x101u, records[0].type);
  EXPECT_EQ("UnknownType id={QUEUE_NONE}", records[0].text);
  // ErrorText comes from the factory's error policy base; CreateObject itself reports through the
  // log and a null result.
  EXPECT_STREQ("Unknown object type passed to factory", PoolFactory::Instance()->ErrorText());
}

}  // namespace
