// The service sections' value conversions.
#include "runtime/library/service/service_values.h"

#include <cstdlib>
#include <limits>

namespace runtime_library {
namespace config {
namespace {

int32_t Held(int64_t value) {
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

}  // namespace

int32_t DecimalValue(const std::string& text) {
  // strtoll saturates at the 64-bit range, which Held narrows.
  return Held(static_cast<int64_t>(std::strtoll(text.c_str(), nullptr, 10)));
}

int32_t SecondsToMs(int32_t seconds) { return Held(static_cast<int64_t>(seconds) * 1000); }

}  // namespace config
}  // namespace runtime_library
