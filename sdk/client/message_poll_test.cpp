// The message polls' texts: the address, the request times, the replies that notify, and the notice text.
#include "sdk/client/message_poll.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sdk/sdk_settings.h"

namespace {

using message_poll::IsBasicNotice;
using message_poll::IsExtendedNotice;

// Compares the formatted addresses and request times with literal texts, then checks which replies
// count as a notice. The last test inspects the notice constant from the settings, so an
// accidental edit of that text fails here. The functions under test work on their arguments alone,
// so the tests need no server or clock.
TEST(MessagePoll, FormatsTheAddressAndCutsItAt1023) {
  EXPECT_EQ("http://h/p?UserId=ab&GameType=-3&StartTime=cd&ReqTime=ef",
            message_poll::PollAddress("http://h/p", "ab", -3, "cd", "ef"));
  EXPECT_EQ("e?UserId=&GameType=0&StartTime=&ReqTime=", message_poll::PollAddress("e", "", 0, "", ""));
  // The endpoint alone is longer than the limit, so the whole query is lost and 1,023 characters
  // of it remain.
  const std::string cut = message_poll::PollAddress(std::string(2000, 'e'), "u", 1, "s", "r");
  EXPECT_EQ(std::string(1023, 'e'), cut);
}

TEST(MessagePoll, WritesTheRequestTimes) {
  EXPECT_EQ("1700000000000", message_poll::BasicRequestTime(1700000000));
  EXPECT_EQ("1700000000", message_poll::ExtendedRequestTime(1700000000));
  // Zero seconds still print their own digit before the three appended ones, which makes four
  // zeros.
  EXPECT_EQ("0000", message_poll::BasicRequestTime(0));
  EXPECT_EQ("4102444800", message_poll::ExtendedRequestTime(4102444800LL));  // past 2038: all the digits
}

TEST(MessagePoll, OnlyTheWholeReplyNotifies) {
  struct ReplyCase {
    const char* name;
    std::string reply;
    bool basic;
    bool extended;
  };
  // A reply must equal the notice exactly, so a line break, a blank, other letter case or an
  // enclosing element rules it out. The codes are opposite: 1 notifies the basic poll and 0 the
  // extended one.
  const ReplyCase kCases[] = {
      {"basic notice", "<RetCode>1</RetCode>", true, false},
      {"extended notice", "<RetCode>0</RetCode>", false, true},
      {"trailing line break", "<RetCode>1</RetCode>\r\n", false, false},
      {"trailing line feed", "<RetCode>0</RetCode>\n", false, false},
      {"leading blank", " <RetCode>1</RetCode>", false, false},
      {"inside a document", "<Return><RetCode>1</RetCode></Return>", false, false},
      {"lower case", "<retcode>1</retcode>", false, false},
      {"empty (a failed fetch)", "", false, false},
      {"other code", "<RetCode>2</RetCode>", false, false},
  };
  for (const ReplyCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // Both checks run on each reply, so a notice of one poll is also shown not to wake the other.
    EXPECT_EQ(c.basic, IsBasicNotice(c.reply));
    EXPECT_EQ(c.extended, IsExtendedNotice(c.reply));
  }
}

TEST(MessagePoll, NoticeTextIsA236ByteDocumentWithTwoPairs) {
  const std::string notice = sdk_settings::kNoticeText;
  EXPECT_EQ(236u, notice.size());
  EXPECT_EQ(0u, notice.find("<Return><RetCode>0</RetCode><Pair><Question>"));
  // 9 is the length of "</Return>", so the closing tag must be the very end, with no line break
  // after it.
  EXPECT_EQ(notice.size() - 9, notice.rfind("</Return>"));
  size_t pairs = 0;
  // Searching on from at + 1 skips the match just counted; searching from `at` would find it again
  // forever.
  for (size_t at = notice.find("<Pair><Question>"); at != std::string::npos; at = notice.find("<Pair><Question>", at + 1)) {
    ++pairs;
    EXPECT_NE(std::string::npos, notice.find("</Question><Answer>", at));
  }
  EXPECT_EQ(2u, pairs);
  // The closing tags are counted separately, because two openings alone would not show that both
  // pairs are closed.
  EXPECT_EQ(2u, [&] {
    size_t n = 0;
    for (size_t at = notice.find("</Answer></Pair>"); at != std::string::npos; at = notice.find("</Answer></Pair>", at + 1)) ++n;
    return n;
  }());
}

}  // namespace
