// The regular-expression class: matching on demand, groups from 0 with the position of their first
// occurrence, the list form into the thread-safe vector, and a pattern that does not compile.
#include "runtime/library/regex/regex_help_win.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/testing/error_text.h"
#include "runtime/testing/recording_lib_log_sink.h"

namespace {

using runtime_library::ns_string::CStrHelp;
using runtime_library::regexp::CRegexHelp;
using runtime_library::regexp::IRegex;
using runtime_library::regexp::MatchList;
using runtime_testing::RecordingLibLogSink;

const char kTimePattern[] = "(\\d{4}-\\d{1,2}-\\d{1,2} \\d{2}:\\d{2}:\\d{2})";

TEST(Regex, MatchesTheTimePatternAmidWords) {
  CRegexHelp regex(kTimePattern, "记录 2009-03-17 14:05:09 结束");
  IRegex& face = regex;
  EXPECT_TRUE(face.IsMatch());
  int position = -1;
  EXPECT_EQ("2009-03-17 14:05:09", face.GetMatch(0, &position).Bytes());
  EXPECT_EQ(5, position);  // a byte offset: two Chinese characters and a space come first
  EXPECT_EQ(0, face.GetMatchCount());
  EXPECT_FALSE(CRegexHelp(kTimePattern, "记录 2009-03-17 结束").IsMatch());
}

TEST(Regex, GroupsCountFrom0WithoutTheWholeMatch) {
  CRegexHelp regex("b(\\d)-(\\d+)", "a1 b1-22");
  int position = -1;
  // GetMatch runs the match itself; the position is the group text's first occurrence in the subject.
  EXPECT_EQ("1", regex.GetMatch(0, &position).Bytes());
  EXPECT_EQ(1, position);
  EXPECT_EQ("22", regex.GetMatch(1, &position).Bytes());
  EXPECT_EQ(6, position);
  position = -7;
  EXPECT_EQ("", regex.GetMatch(2, &position).Bytes());
  EXPECT_EQ(-7, position);
  EXPECT_EQ("1", regex.GetMatch(0).Bytes());  // no position asked for

  MatchList list;
  list.push_back(CStrHelp("kept"));
  regex.GetMatchs(list);
  ASSERT_EQ(3u, list.size());
  EXPECT_EQ("kept", list[0].Bytes());
  EXPECT_EQ("1", list[1].Bytes());
  EXPECT_EQ("22", list[2].Bytes());
}

TEST(Regex, NoMatchGivesNothing) {
  CRegexHelp regex("(x)", "abc");
  int position = -7;
  EXPECT_EQ("", regex.GetMatch(0, &position).Bytes());
  EXPECT_EQ(-7, position);
  MatchList list;
  regex.GetMatchs(list);
  EXPECT_EQ(0u, list.size());
}

TEST(Regex, ABadPatternIsFalseAndOneErrorRecordPerMatch) {
  RecordingLibLogSink sink;
  CRegexHelp regex("(\\d{4}", "2009");
  EXPECT_FALSE(regex.IsMatch());
  ASSERT_EQ(1u, sink.Records().size());
  EXPECT_EQ(0x101u, sink.Records()[0].type);
  const std::string want = runtime_testing::ErrorTextBeforeLine(
      "REPARSE_ERROR_OK != RegExp.Parse", "runtime_library::regexp::CRegexATL<class ATL::CAtlRECharTraitsMB>::IsMatch");
  EXPECT_EQ(want, sink.Records()[0].text.substr(0, want.size()));
  EXPECT_EQ("", regex.GetMatch(0).Bytes());  // tries again: a second record
  EXPECT_EQ(2u, sink.Records().size());
}

}  // namespace
