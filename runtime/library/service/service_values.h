// How the service sections turn ini texts into their values: the C runtime's decimal reading for the keys
// read as text, and spans given in seconds held in milliseconds.
#pragma once

#include <cstdint>
#include <string>

namespace runtime_library {
namespace config {

// Leading blanks, an optional sign, then digits, as the C runtime reads a decimal; anything else ends the
// number, and a text that starts with none gives 0 ("yes" gives 0). Held to the 32-bit range.
int32_t DecimalValue(const std::string& text);

// seconds * 1000, held to the 32-bit range.
int32_t SecondsToMs(int32_t seconds);

}  // namespace config
}  // namespace runtime_library
