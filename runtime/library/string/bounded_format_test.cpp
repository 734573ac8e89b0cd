// Bounded formatting cuts at the buffer size less one byte and never writes past it.
#include "runtime/library/string/bounded_format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using runtime_library::ns_string::BoundedFormat;

TEST(BoundedFormat, CutsAtTheBufferSizeLessOne) {
  struct Case {
    const char* name;
    size_t buffer;
    size_t argument;
    size_t want;
  };
  // Sixteen characters in a 16-byte buffer lose the last one to the terminator, leaving 15. 4096
  // exceeds the 1024-byte stack buffer and takes the heap path; size 1 has room for the terminator
  // alone.
  const Case cases[] = {
      {"fits", 16, 10, 10},
      {"exactly one short of the buffer", 16, 15, 15},
      {"as long as the buffer", 16, 16, 15},
      {"far longer, heap buffer", 4096, 5000, 4095},
      {"no room at all", 1, 5, 0},
      {"no buffer", 0, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string argument(c.argument, 'a');
    EXPECT_EQ(std::string(c.want, 'a'), BoundedFormat(c.buffer, "%s", argument.c_str()));
  }
}

TEST(BoundedFormat, KeepsGbkBytesAndNullFormatGivesNothing) {
  // D6 D0 is 中 in GBK, so this holds only when the compiler emits the literal in that code page.
  EXPECT_EQ("\xd6\xd0[7]", BoundedFormat(64, "中[%d]", 7));
  EXPECT_EQ("", BoundedFormat(64, nullptr));
}

}  // namespace
