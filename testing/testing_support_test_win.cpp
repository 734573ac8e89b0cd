// The test environment itself: code page 936, and the debugger-output capture every program test relies on.
#include <gtest/gtest.h>

#include "common/windows_lean.h"
#include "testing/debug_capture_win.h"
#include "testing/temp_dir.h"

namespace testing_support {
namespace {

// Every GBK text of the system is compared as bytes; a wrong code page would garble them all quietly.
TEST(TestEnvironment, RunsAtAnsiCodePage936) {
  EXPECT_EQ(936u, GetACP());
  EXPECT_EQ(std::string("\xbf\xbd\xb1\xb4"), std::string("拷贝"));  // literals are compiled to GBK
}

TEST(DebugCapture, ReturnsRawBytesOfEachTextAndTheExitCode) {
  TempDir dir;
  DebugCapture run = RunCapturingDebugOutput(BesideTestBinary("debug_output_probe.exe"), "", dir.path().string());
  ASSERT_TRUE(run.started);
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(7u, run.exit_code);
  ASSERT_EQ(3u, run.outputs.size());
  EXPECT_EQ("probe: \xbf\xbd\xb1\xb4", run.outputs[0]);
  EXPECT_EQ(std::string("\x80\xfe\xff" "A"), run.outputs[1]);
  EXPECT_EQ("", run.outputs[2]);
}

TEST(DebugCapture, ReportsAProgramThatCannotStart) {
  DebugCapture run = RunCapturingDebugOutput(BesideTestBinary("no-such-program.exe"), "", "");
  EXPECT_FALSE(run.started);
  EXPECT_TRUE(run.outputs.empty());
}

}  // namespace
}  // namespace testing_support
