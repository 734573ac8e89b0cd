// The decimal reading of the keys read as text, and seconds to milliseconds.
#include "runtime/library/service/service_values.h"

#include <gtest/gtest.h>

namespace {

using runtime_library::config::DecimalValue;
using runtime_library::config::SecondsToMs;

TEST(ServiceValues, ReadDecimalsAsTheCRuntimeDoes) {
  struct Case {
    const char* text;
    int32_t value;
  };
  // The sign must touch its digits, so "- 3" gives 0, and base 10 stops "0x10" at the x. The last
  // two fit 64 bits but not 32, so they end at the limits.
  const Case cases[] = {
      {"1", 1},          {"  42", 42},     {"\t7", 7},     {"-5", -5},   {"+8", 8},
      {"12abc", 12},     {"yes", 0},       {"", 0},        {"- 3", 0},   {"0x10", 0},
      {"99999999999", 2147483647},         {"-99999999999", -2147483647 - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.value, DecimalValue(c.text));
  }
}

TEST(ServiceValues, SecondsBecomeMillisecondsWithinTheRange) {
  EXPECT_EQ(5000, SecondsToMs(5));
  EXPECT_EQ(0, SecondsToMs(0));
  EXPECT_EQ(-2000, SecondsToMs(-2));
  // 3,000,000 * 1000 is 3,000,000,000, above 2,147,483,647, so the product must be formed in 64
  // bits before it is held.
  EXPECT_EQ(2147483647, SecondsToMs(3000000));
  EXPECT_EQ(-2147483647 - 1, SecondsToMs(-3000000));
}

}  // namespace
