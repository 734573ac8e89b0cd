// The exception log's lines byte for byte, its 11-line limit and its fresh start per process.
#include "mercenary/diag/exception_log.h"

#include <gtest/gtest.h>

#include <string>

#include "mercenary/diag/se_exception.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/testing/fake_mer_host.h"
#include "testing/temp_dir.h"

namespace {

using testing_support::ScopedCurrentDir;
using testing_support::TempDir;

// Writes log lines in a temporary folder with a fixed clock and a fake host, then reads the file
// back and compares it. The call counter belongs to the process and decides both when the file is
// truncated and when writing stops, so the fixture resets it before and after a test. FixedNow
// replaces the local time, which makes the Time field a constant 01/05/26 07:08:09.
void FixedNow(std::tm* out) {
  *out = std::tm{};
  // tm_year counts from 1900, so this is 126, and the log prints 126 % 100 = 26.
  out->tm_year = 2026 - 1900;
  out->tm_mon = 0;  // January
  out->tm_mday = 5;
  out->tm_hour = 7;
  out->tm_min = 8;
  out->tm_sec = 9;
}

class ExceptionLogTest : public ::testing::Test {
 protected:
  ExceptionLogTest() : cwd_(dir_.MakeDir("client")) {
    SetExceptionLogClock(FixedNow);
    ResetExceptionLogForTest();
  }
  // The fake hosts are locals of the test bodies, so the pointer to them must not be left for the
  // next test.
  ~ExceptionLogTest() override {
    Mer().host = nullptr;
    SetExceptionLogClock(nullptr);
    ResetExceptionLogForTest();
  }
  std::string Log() const { return dir_.Read("clientexception.log"); }

  TempDir dir_;
  ScopedCurrentDir cwd_;  // the log lies one folder up from the current directory
};

TEST_F(ExceptionLogTest, WritesBothLineFormatsByteForByte) {
  FakeMerHost host;
  host.version_text = "1.2.3";
  Mer().host = &host;
  CSeException fault(0xC0000005u, 0x0040ABCDu);
  LogException(".\\MerControl", "CMerControl::DoMsg", 157, &fault, "协议号:00c9");
  LogException(".\\MerNet", "CMerNet::SendBuf", 239, nullptr, "boom");
  // The second call appends to the file, so both lines are there. The escaped bytes are the
  // message's three Chinese characters in GBK.
  EXPECT_EQ(
      "Exception=Time:01/05/26\t07:08:09,Version:1.2.3,File:.\\MerControl,Function:CMerControl::DoMsg,Line:157,"
      "Address:0x0040abcd,Exception:EXCEPTION_ACCESS_VIOLATION,Msg:\xd0\xad\xd2\xe9\xba\xc5:00c9\r\n"
      "Exception=Time:01/05/26\t07:08:09,Version:1.2.3,File:.\\MerNet,Function:CMerNet::SendBuf,Line:239,"
      "Msg:boom\r\n",
      Log());
  // One version query for each line written, and no other host call.
  EXPECT_EQ((std::vector<std::string>{"GetVersionText", "GetVersionText"}), host.calls);
}

TEST_F(ExceptionLogTest, EmptyFieldsWithoutHostVersionOrMessage) {
  struct Case {
    const char* name;
    bool with_host;
    const char* version;
  };
  const Case cases[] = {{"no host", false, nullptr}, {"host gives null", true, nullptr}, {"host gives empty", true, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Makes the next call a first call again, so it truncates the file and Log() holds this case's
    // line alone.
    ResetExceptionLogForTest();
    FakeMerHost host;
    host.version_text = c.version;
    Mer().host = c.with_host ? &host : nullptr;
    LogException("f", "g", 1, nullptr, nullptr);
    EXPECT_EQ("Exception=Time:01/05/26\t07:08:09,Version:,File:f,Function:g,Line:1,Msg:\r\n", Log());
  }
}

TEST_F(ExceptionLogTest, KeepsOnlyTheFirstElevenLinesAndStartsAfreshPerProcess) {
  dir_.Write("clientexception.log", "left by an earlier process\r\n");
  // The loop index serves as the line number: calls 0 to 10 write, calls 11 to 14 return early.
  for (int i = 0; i < 15; ++i) LogException("f", "g", i, nullptr, "m");
  const std::string log = Log();
  size_t lines = 0;
  for (size_t at = log.find("\r\n"); at != std::string::npos; at = log.find("\r\n", at + 2)) ++lines;
  EXPECT_EQ(11u, lines);
  EXPECT_EQ(std::string::npos, log.find("earlier process"));
  EXPECT_NE(std::string::npos, log.find("Line:10,"));
  EXPECT_EQ(std::string::npos, log.find("Line:11,"));

  ResetExceptionLogForTest();  // as in a new process
  LogException("f", "g", 99, nullptr, "m");
  EXPECT_EQ("Exception=Time:01/05/26\t07:08:09,Version:,File:f,Function:g,Line:99,Msg:m\r\n", Log());
}

TEST_F(ExceptionLogTest, CutsAnOverlongLineToTheBufferAndKeepsItsEnding) {
  const std::string message(5000, 'x');
  LogException("f", "g", 1, nullptr, message.c_str());
  const std::string log = Log();
  // The 2048-byte buffer keeps one byte for the terminating NUL, and CR LF replaces the last two
  // of the remaining 2047.
  EXPECT_EQ(2047u, log.size());
  EXPECT_EQ("xx\r\n", log.substr(log.size() - 4));
}

TEST_F(ExceptionLogTest, UnknownFaultCodesHaveAText) {
  EXPECT_STREQ("EXCEPTION_INT_DIVIDE_BY_ZERO", CSeException(0xC0000094u, 0).GetText());
  EXPECT_STREQ("UNKNOWN_EXCEPTION", CSeException(0x12345678u, 0).GetText());
}

}  // namespace
