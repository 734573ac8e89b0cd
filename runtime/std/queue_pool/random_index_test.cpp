// RandomIndex: the seed it gives the generator and the index it makes of the next value.
#include "runtime/std/queue_pool/random_index.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using runtime_std::queue_pool::IRandomSource;
using runtime_std::queue_pool::RandomIndex;

// FixedSource records the seeds it is given and returns a preset value, so a table row can check
// the seeding and the index without the C library's numbers. A new source for each row keeps the
// seed lists apart.
class FixedSource : public IRandomSource {
 public:
  explicit FixedSource(int32_t value) : value_(value) {}
  void Seed(uint32_t seed) override { seeds.push_back(seed); }
  int32_t Next() override { return value_; }
  std::vector<uint32_t> seeds;

 private:
  int32_t value_;
};

TEST(RandomIndex, SeedsWithTheElapsedTimeAndReducesTheNextValue) {
  struct Case {
    const char* name;
    int32_t n;
    uint32_t elapsed_ms;
    int32_t next;
    int32_t index;
    std::vector<uint32_t> seeds;
  };
  // In the fourth row 5000000 * 1000 is 5000000000, which less 4294967296 leaves 705032704. The
  // empty list in the first row shows that a count of 0 returns before seeding.
  const Case cases[] = {
      {"no member: 0, no seed", 0, 1234, 7, 0, {}},
      {"one member", 1, 1234, 32767, 0, {1234000u}},
      {"three members", 3, 5, 7, 1, {5000u}},
      {"the seed keeps 32 bits", 3, 5000000, 8, 2, {705032704u}},
      {"a negative count gives an index no member has", -3, 1, 8, 2, {1000u}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FixedSource source(c.next);
    EXPECT_EQ(c.index, RandomIndex(c.n, c.elapsed_ms, source));
    EXPECT_EQ(c.seeds, source.seeds);
  }
}

}  // namespace
