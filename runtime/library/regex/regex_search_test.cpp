// The regular-expression search: the time pattern among words, groups counted from 0 without the whole
// match, and a pattern that does not compile.
#include "runtime/library/regex/regex_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/testing/error_text.h"
#include "runtime/testing/recording_lib_log_sink.h"

namespace {

using runtime_library::regexp::SearchPattern;
using runtime_testing::RecordingLibLogSink;

// Checks SearchPattern for its return value, the groups it hands back and the error records it
// writes. A table covers patterns that compile, whether they match or not, and a separate test
// covers one that does not compile. Each search runs with a RecordingLibLogSink set up before it,
// whose records are then examined.
const char kTimePattern[] = "(\\d{4}-\\d{1,2}-\\d{1,2} \\d{2}:\\d{2}:\\d{2})";

TEST(RegexSearch, FindsPatternsAnywhereAndCountsGroupsFrom0) {
  struct Case {
    const char* name;
    const char* pattern;
    std::string subject;
    bool matches;
    std::vector<std::string> groups;
  };
  const Case cases[] = {
      {"time amid words", kTimePattern, "登录于 2009-03-17 14:05:09 之后", true, {"2009-03-17 14:05:09"}},
      {"one-digit month and day", kTimePattern, "x2009-3-7 14:05:09", true, {"2009-3-7 14:05:09"}},
      {"seconds missing", kTimePattern, "2009-03-17 14:05", false, {}},
      {"two groups, whole match left out", "(\\d+)-(\\d+)", "id 12-345 x", true, {"12", "345"}},
      {"group that took no part is empty", "(a)|(b)", "b", true, {"", "b"}},
      {"no groups", "\\d{3}", "ab123", true, {}},
      {"case-sensitive", "abc", "ABC", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingLibLogSink sink;
    // The seed tells the two outcomes apart: a match replaces it, even with an empty list when the
    // pattern has no groups, and no match leaves it.
    std::vector<std::string> groups{"stale"};
    EXPECT_EQ(c.matches, SearchPattern(c.pattern, c.subject, &groups));
    if (c.matches) {
      EXPECT_EQ(c.groups, groups);
    } else {
      EXPECT_EQ(std::vector<std::string>{"stale"}, groups);
    }
    // Finding nothing is an ordinary result, so it writes no record either.
    EXPECT_TRUE(sink.Records().empty());
  }
}

TEST(RegexSearch, ABadPatternIsFalseAndOneErrorRecord) {
  RecordingLibLogSink sink;
  // The parenthesis is left open, so compiling fails before groups, null here, is used.
  EXPECT_FALSE(SearchPattern("(\\d{4}", "2009", nullptr));
  const auto records = sink.Records();
  // Stops the test when there is no record, since the next lines read records[0].
  ASSERT_EQ(1u, records.size());
  EXPECT_EQ(0x101u, records[0].type);
  const std::string want = runtime_testing::ErrorTextBeforeLine(
      "REPARSE_ERROR_OK != RegExp.Parse", "runtime_library::regexp::CRegexATL<class ATL::CAtlRECharTraitsMB>::IsMatch");
  EXPECT_EQ(want, records[0].text.substr(0, want.size()));
}

}  // namespace
