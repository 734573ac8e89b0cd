// The range error of the record arrays: a standard exception whose text names the array and the index.
#pragma once

#include <cstdint>

// Throws std::out_of_range with the text "<array>越界:<index>".
[[noreturn]] void ThrowRecordRangeError(const char* array_name, int32_t index);
