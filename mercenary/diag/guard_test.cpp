// Guarded steps on every platform: what a step throws comes back classified, nothing escapes, and the
// logged record carries the caller's message with the exception's text.
#include "mercenary/diag/guard.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "mercenary/diag/exception_log.h"
#include "mercenary/diag/se_exception.h"
#include "testing/temp_dir.h"

namespace {

using testing_support::ScopedCurrentDir;
using testing_support::TempDir;

// Supplies a constant clock so the log test can compare whole lines. Zeroing the struct first
// leaves no field undefined.
void FixedNow(std::tm* out) {
  *out = std::tm{};
  // tm_year counts from 1900, so this stores 125, and tm_mon counts from 0, so 11 is December. The
  // log test therefore expects 12/31/25.
  out->tm_year = 2025 - 1900;
  out->tm_mon = 11;
  out->tm_mday = 31;
  out->tm_hour = 23;
  out->tm_min = 59;
  out->tm_sec = 58;
}

class GuardTest : public ::testing::Test {
 protected:
  GuardTest() : cwd_(dir_.MakeDir("client")) {
    SetExceptionLogClock(FixedNow);
    ResetExceptionLogForTest();
  }
  // This body runs before cwd_ and dir_ are destroyed, so the log is reset while the test's
  // directory still exists.
  ~GuardTest() override {
    SetExceptionLogClock(nullptr);
    ResetExceptionLogForTest();
  }
  std::string Log() const { return dir_.Read("clientexception.log"); }

  // Must stay declared before cwd_: the constructor calls dir_.MakeDir to initialize cwd_, and
  // destruction in reverse order ends cwd_ first.
  TempDir dir_;
  ScopedCurrentDir cwd_;
};

// Unrelated to std::exception and CSeException, so a guard can report it only as kOther, with no
// text.
struct OddThrow {};

TEST_F(GuardTest, ClassifiesWhatTheStepLetsOut) {
  struct Case {
    const char* name;
    // A lambda without captures converts to a plain function pointer, which lets all cases share
    // one table.
    void (*step)();
    MerCaughtKind kind;
    std::string what;
    uint32_t code;
  };
  const Case cases[] = {
      {"runs to its end", [] {}, MerCaughtKind::kNothing, "", 0},
      {"standard exception", [] { throw std::runtime_error("bad bag"); }, MerCaughtKind::kStandard, "bad bag", 0},
      {"range error", [] { throw std::out_of_range("GoodArray越界:40"); }, MerCaughtKind::kStandard,
       "GoodArray\xd4\xbd\xbd\xe7:40", 0},
      {"thrown fault object", [] { throw CSeException(0xC0000094u, 0x1234u); }, MerCaughtKind::kPlatformFault, "",
       0xC0000094u},
      {"anything else", [] { throw OddThrow(); }, MerCaughtKind::kOther, "", 0},
      {"an int", [] { throw 7; }, MerCaughtKind::kOther, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MerCaught caught = MerRunGuarded(c.step);
    EXPECT_EQ(c.kind, caught.kind);
    EXPECT_EQ(c.what, caught.what);
    EXPECT_EQ(c.code, caught.fault_code);
  }
}

TEST_F(GuardTest, InnerGuardCatchesFirstAndTheOuterStepGoesOn) {
  int after_inner = 0;
  const MerCaught outer = MerRunGuarded([&] {
    const MerCaught inner = MerRunGuarded([] { throw std::logic_error("inner"); });
    EXPECT_EQ(MerCaughtKind::kStandard, inner.kind);
    ++after_inner;
    // Thrown after the inner guard has already caught, so the outer result must hold "outer" and
    // not the earlier "inner".
    throw std::logic_error("outer");
  });
  EXPECT_EQ(1, after_inner);
  EXPECT_EQ("outer", outer.what);
}

TEST_F(GuardTest, LogsTheCallersMessageWithTheExceptionText) {
  const MerGuardSite site{".\\MerNet", "CMerNet::SendBuf", 239};
  // A step that runs to its end logs nothing: the four calls here leave three records in the
  // expected text.
  EXPECT_TRUE(MerGuard(site, [] {}));
  EXPECT_FALSE(MerGuard(site, [] { throw std::runtime_error("coder"); }, "pre:"));
  EXPECT_FALSE(MerGuard(site, [] { throw OddThrow(); }, "odd"));
  EXPECT_FALSE(MerGuard(site, [] { throw CSeException(0xC0000005u, 0x00401000u); }));
  const char* prefix = "Exception=Time:12/31/25\t23:59:58,Version:,File:.\\MerNet,Function:CMerNet::SendBuf,Line:239,";
  // The caller's text comes straight before the exception's, so "pre:" and "coder" give
  // "Msg:pre:coder". OddThrow has no text, which leaves "odd" alone. The fault puts its address
  // and name before Msg, which stays empty.
  EXPECT_EQ(std::string(prefix) + "Msg:pre:coder\r\n" + prefix + "Msg:odd\r\n" + prefix +
                "Address:0x00401000,Exception:EXCEPTION_ACCESS_VIOLATION,Msg:\r\n",
            Log());
}

}  // namespace
