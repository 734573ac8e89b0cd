// The server's text commands: which texts become which pseudo messages, and the two numbers of "+FL" and
// "+G" read within the text only.
#include "mercenary/net/text_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(TextCommands, MapsEachTextToItsPseudoMessage) {
  struct Case {
    const char* text;
    bool queued;
    uint16_t id;
    uint16_t arg1;
    uint16_t arg2;
  };
  const Case cases[] = {
      {"+FL/12/34", true, 65534, 12, 34},
      {"+G/5/6", true, 65535, 5, 6},
      {"+FL", true, 65534, 0, 0},         // no numbers: both stay 0
      {"+FL/", true, 65534, 0, 0},
      {"+FL/7", true, 65534, 7, 0},       // second missing
      {"+FL/7-8", true, 65534, 7, 0},     // no slash
      {"+FL/x/9", true, 65534, 0, 0},     // the first does not parse, so neither is read
      {"+FLAB12/34", true, 65534, 0, 0},  // the numbers start after four characters, whatever they are
      {"+FLA12/34", true, 65534, 12, 34},
      {"+FL/ 3/ 4", true, 65534, 3, 4},   // blanks before a number, as %d allows
      {"+FL/-1/70000", true, 65534, 0xFFFF, 70000 & 0xFFFF},
      {"+G", true, 65535, 0, 0},
      {"+GX9/8", true, 65535, 9, 8},
      {"+PWR", true, 65532, 0, 0},
      {"+LNG", true, 65531, 0, 0},
      {"+ULNG", true, 65530, 0, 0},
      {"+WID", true, 65529, 0, 0},
      {"+UWID", true, 65528, 0, 0},
      {"+FIR", true, 65527, 0, 0},
      {"+UFIR", true, 65526, 0, 0},
      {"+DIG", true, 65525, 0, 0},
      {"+VIS", true, 65522, 0, 0},
      {"+SHAD", true, 65520, 0, 0},
      {"+CIR", true, 65518, 0, 0},
      {"+UCIR", true, 65517, 0, 0},
      {"+THU", true, 65516, 0, 0},
      {"+UTHU", true, 65515, 0, 0},
      {"+DES", true, 65514, 0, 0},
      {"+UDES", true, 65513, 0, 0},
      {"+PJ", true, 65512, 0, 0},
      {"+UPJ", true, 65511, 0, 0},
      {"+PD", true, 65510, 0, 0},
      {"+UPD", true, 65509, 0, 0},
      {"+FS", true, 65488, 0, 0},
      {"+pwr", false, 0, 0, 0},  // case-sensitive
      {"+PWRX", false, 0, 0, 0}, // whole text
      {"+PW", false, 0, 0, 0},
      {"+", false, 0, 0, 0},
      {"PWR", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    MerMsgHeader header;
    header.nId = 99;
    EXPECT_EQ(c.queued, MerTextCommand(c.text, std::strlen(c.text), &header));
    EXPECT_EQ(c.id, header.wMsg);
    EXPECT_EQ(c.arg1, header.wArg1);
    EXPECT_EQ(c.arg2, header.wArg2);
    EXPECT_EQ(0, header.nId);
    EXPECT_EQ(0, header.wArg3);
  }
}

TEST(TextCommands, ReadsNoFurtherThanTheText) {
  // The digits after the text's end belong to something else and must not be read.
  const std::string buffer = "+FL/12/34567";
  MerMsgHeader header;
  ASSERT_TRUE(MerTextCommand(buffer.data(), 8, &header));  // "+FL/12/3"
  EXPECT_EQ(12, header.wArg1);
  EXPECT_EQ(3, header.wArg2);
  ASSERT_TRUE(MerTextCommand(buffer.data(), 6, &header));  // "+FL/12"
  EXPECT_EQ(12, header.wArg1);
  EXPECT_EQ(0, header.wArg2);
}

}  // namespace
