// Texts enciphered and deciphered the way the service's pages and servers do it, with a key of the test's
// choosing, to check what the SDK sends and shows.
#pragma once

#include <string>

namespace sdk_testing {

// `plain` in the text form under the key made from `phrase` (null: the built-in default key).
std::string HexUnder(const char* phrase, const std::string& plain);
// The plain text of `hex` under the key made from `phrase` (null: the default key); empty when none.
std::string PlainUnder(const char* phrase, const std::string& hex);

}  // namespace sdk_testing
