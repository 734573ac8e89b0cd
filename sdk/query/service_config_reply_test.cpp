// The service configuration read out of the configuration query's reply, and the replies that carry none.
#include "sdk/query/service_config_reply.h"

#include <gtest/gtest.h>

#include <string>

namespace service_query {
namespace {

// Six texts joined by single NUL bytes, as the service sends them (no NUL after the last).
std::string Reply(const std::string& gd, const std::string& help, const std::string& question,
                  const std::string& forum, const std::string& chat, const std::string& message) {
  const char nul = '\0';
  return gd + nul + help + nul + question + nul + forum + nul + chat + nul + message;
}

TEST(ServiceConfigReply, ReadsSixTextsFromAReplyLongerThan32Bytes) {
  // Five separators and 28 bytes of text: 33 bytes.
  const std::string reply33 = Reply("12", "http://h", "http://q", "http://f", "c", "m");
  ASSERT_EQ(33u, reply33.size());
  ServiceConfigTexts texts;
  ASSERT_TRUE(ParseServiceConfigReply(true, 0xF010, reply33.data(), 33, &texts));
  EXPECT_EQ("12", texts.gd);
  EXPECT_EQ("http://h", texts.help);
  EXPECT_EQ("http://q", texts.question);
  EXPECT_EQ("http://f", texts.forum);
  EXPECT_EQ("c", texts.chat);
  EXPECT_EQ("m", texts.message);
}

TEST(ServiceConfigReply, TakesNothingFromAnyOtherReply) {
  const std::string reply32 = Reply("12", "http://h", "http://q", "http://f", "c", "");
  ASSERT_EQ(32u, reply32.size());
  const std::string reply33 = reply32 + "m";
  const char kFiveTexts[] = "gd-text\0help-address\0question\0forum-address\0chat-address-only";
  struct Row {
    const char* name;
    bool ok;
    uint32_t status;
    std::string reply;
  };
  const Row kRows[] = {
      {"exactly 32 bytes", true, 0xF010, reply32},
      {"the query failed", false, 0xF010, reply33},
      {"another status", true, 0xF011, reply33},
      {"fewer than six texts", true, 0xF010, std::string(kFiveTexts, sizeof(kFiveTexts) - 1)},
      {"no separators at all", true, 0xF010, std::string(40, 'x')},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    ServiceConfigTexts texts;
    texts.gd = "unchanged";
    EXPECT_FALSE(ParseServiceConfigReply(row.ok, row.status, row.reply.data(),
                                         static_cast<uint32_t>(row.reply.size()), &texts));
    EXPECT_EQ("unchanged", texts.gd);
    EXPECT_EQ("", texts.message);
  }
}

TEST(ServiceConfigReply, ReadsOnlyTheGivenBytesAndIgnoresWhatFollowsTheSixthText) {
  const std::string reply = Reply("12", "h", "q", "f", "chat address", "message address") +
                            std::string("\0extra\0texts", 12);
  ServiceConfigTexts texts;
  ASSERT_TRUE(ParseServiceConfigReply(true, 0xF010, reply.data(), static_cast<uint32_t>(reply.size()), &texts));
  EXPECT_EQ("message address", texts.message);

  // The length bounds the last text even when no NUL follows it within the reply.
  const std::string more = Reply("12", "h", "q", "f", "chat address", "message address") + "#####";
  ASSERT_TRUE(ParseServiceConfigReply(true, 0xF010, more.data(), static_cast<uint32_t>(more.size()) - 5, &texts));
  EXPECT_EQ("message address", texts.message);

  // Empty texts keep their places.
  const std::string empties = Reply("", "", "", "", "", std::string(40, 'm'));
  ASSERT_TRUE(ParseServiceConfigReply(true, 0xF010, empties.data(), static_cast<uint32_t>(empties.size()), &texts));
  EXPECT_EQ("", texts.gd);
  EXPECT_EQ(std::string(40, 'm'), texts.message);
}

}  // namespace
}  // namespace service_query
