// The search behind the regular-expression class and the time parser, over the C++ library's regular
// expressions (ECMAScript syntax: \d a decimal digit, {n} and {m,n} counts, parentheses a captured group).
#pragma once

#include <string>
#include <vector>

namespace runtime_library {
namespace regexp {

// The operation name the class's failure texts carry.
extern const char kIsMatchOperation[];

// Compiles `pattern` (case-sensitive) and searches `subject` for its first match anywhere in it. On a match
// returns true and fills `groups` with the text of each captured group in pattern order, counted from 0
// and without the whole match (a group that took no part is empty). A pattern that does not compile, or a
// search the library gives up on, writes one error record ("REPARSE_ERROR_OK != RegExp.Parse" for the
// first) and gives false; `groups` is then left as it was.
// Threads: any. Edge: the library's matcher recurses per repetition, so a pattern with unbounded repetition
// over a very long subject can exhaust the stack; the system's only pattern (the time text) is bounded.
bool SearchPattern(const std::string& pattern, const std::string& subject, std::vector<std::string>* groups);

}  // namespace regexp
}  // namespace runtime_library
