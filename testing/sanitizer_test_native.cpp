// The native configuration runs its tests under AddressSanitizer and UBSan; without them a read past a
// buffer would pass quietly, so this fails loudly when they are missing.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace {

int ReadOnePast(const uint8_t* data, size_t size) { return data[size]; }

TEST(NativeSanitizersDeathTest, ReportReadsPastAHeapBuffer) {
  auto buffer = std::make_unique<uint8_t[]>(16);
  EXPECT_DEATH({ volatile int r = ReadOnePast(buffer.get(), 16); (void)r; }, "heap-buffer-overflow");
}

TEST(NativeSanitizersDeathTest, ReportSignedOverflow) {
  volatile int32_t big = INT32_MAX;
  EXPECT_DEATH({ volatile int32_t r = big + 1; (void)r; }, "signed integer overflow");
}

}  // namespace
