// Building the range error's text.
#include "mercenary/records/range_error.h"

#include <cstdio>
#include <stdexcept>

void ThrowRecordRangeError(const char* array_name, int32_t index) {
  char text[96];
  std::snprintf(text, sizeof text, "%s越界:%d", array_name, static_cast<int>(index));
  throw std::out_of_range(text);
}
