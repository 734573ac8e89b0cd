// The dynamic key's rules: the tick plan over the hours and flags, the key text limit and the status check.
#include "sdk/cipher/key_rotation.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using key_rotation::KeyTick;
using key_rotation::PlanKeyTick;

// Feeds the key rules plain values and compares the answers, with no clock, network or cipher
// involved. The tick plan runs from a table that pairs a loaded flag, a time text and two counters
// with the expected action. The key text limit and the status check are probed at their edges.
struct TickCase {
  const char* name;
  bool loaded;
  const char* time;
  uint32_t fetched;
  uint32_t applied;
  KeyTick want;
};

TEST(KeyRotation, PlansEachTick) {
  // The rows with no key loaded include hour 01 with nothing fetched, which would otherwise mean
  // looking for a new key. Applying in hour 02 does not depend on the fetched counter, so it is
  // expected with 1 and with 0. The last row's text has 12 characters, one short of a complete
  // hour.
  const TickCase kCases[] = {
      {"no key yet, any hour: fetch again", false, "2024-05-06 13:00:00", 0, 1, KeyTick::kRetrySetUp},
      {"no key yet, hour 01", false, "2024-05-06 01:00:00", 0, 0, KeyTick::kRetrySetUp},
      {"hour 00 does nothing", true, "2024-05-06 00:59:59", 0, 0, KeyTick::kNothing},
      {"hour 01 looks for a new key", true, "2024-05-06 01:00:00", 0, 0, KeyTick::kLookForNewKey},
      {"hour 01 after one was found", true, "2024-05-06 01:30:00", 1, 0, KeyTick::kNothing},
      {"hour 02 applies", true, "2024-05-06 02:00:00", 1, 0, KeyTick::kApplyNewKey},
      {"hour 02 applies after set-up too", true, "2024-05-06 02:00:00", 0, 0, KeyTick::kApplyNewKey},
      {"hour 02 once applied", true, "2024-05-06 02:01:00", 0, 1, KeyTick::kNothing},
      {"hour 12 is not 01 or 02", true, "2024-05-06 12:00:00", 0, 0, KeyTick::kNothing},
      {"hour 21", true, "2024-05-06 21:00:00", 0, 0, KeyTick::kNothing},
      {"a short text has no hour", true, "2024-05-06 0", 0, 0, KeyTick::kNothing},
  };
  for (const TickCase& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.want, PlanKeyTick(c.loaded, c.time, c.fetched, c.applied));
  }
}

TEST(KeyRotation, OneLimitForBothKeyTexts) {
  EXPECT_TRUE(key_rotation::FitsKeyText(""));
  EXPECT_TRUE(key_rotation::FitsKeyText(std::string(20, 'k')));
  // 23 characters are the longest text accepted; 24 equals the limit and is refused.
  EXPECT_TRUE(key_rotation::FitsKeyText(std::string(23, 'k')));
  EXPECT_FALSE(key_rotation::FitsKeyText(std::string(24, 'k')));
}

TEST(KeyRotation, OnlyStatus200IsAFetch) {
  EXPECT_TRUE(key_rotation::IsStatusOk("200 OK"));
  EXPECT_TRUE(key_rotation::IsStatusOk("200"));
  EXPECT_FALSE(key_rotation::IsStatusOk(""));
  EXPECT_FALSE(key_rotation::IsStatusOk("404 Not Found"));
  EXPECT_FALSE(key_rotation::IsStatusOk("500 OK"));
  // "2000 OK" starts with 200 but has a digit where the blank belongs, while "20" is too short to
  // match at all.
  EXPECT_FALSE(key_rotation::IsStatusOk("2000 OK"));
  EXPECT_FALSE(key_rotation::IsStatusOk("20"));
}

}  // namespace
