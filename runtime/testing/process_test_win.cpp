// Exit order, singletons after exit, and library unload, each in a child program with a bounded run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/debug_capture_win.h"

namespace {

using testing_support::DebugCapture;

// Each test names a scenario; RunProbe runs the probe program with it as a child process, and the
// debugger-output lines it captures are the evidence. ExpectLines then compares them with the full
// expected list, so a missing, extra or reordered line fails the test.
DebugCapture RunProbe(const std::string& scenario) {
  return testing_support::RunCapturingDebugOutput(testing_support::BesideTestBinary("runtime_process_probe.exe"),
                                                  scenario, "", 15000);
}

void ExpectLines(const std::vector<std::string>& want, const DebugCapture& run) {
  ASSERT_TRUE(run.started);
  EXPECT_FALSE(run.timed_out) << "the child hung (a wait inside the exit or the unload)";
  // The probe returns 3 for an unknown scenario, and 1 or 2 when the DLL or an export is missing.
  EXPECT_EQ(0u, run.exit_code);
  EXPECT_EQ(want, run.outputs);
}

TEST(Lifetime, ObjectsDieBySmallerLongevityFirstAndEqualOnesLatestFirst) {
  // B5 is registered before C5 with equal longevity 5, so C5 dies first; the atexit handler,
  // registered before them all, runs last.
  ExpectLines({"die E1", "die C5", "die B5", "die D10", "die A10", "die Z", "atexit registered first"},
              RunProbe("longevity"));
}

TEST(AllocatorSingleton, UsedAfterItsExitDestructionReportsADeadReference) {
  // The probe registers its handler before first using the allocator, so the handler runs after
  // the allocator's destruction.
  ExpectLines({"allocator alive", "caught Dead Reference Detected"}, RunProbe("dead-reference"));
}

TEST(CRecreatingSingleton, AskedForAfterItsDestructionIsBuiltAnewAndKept) {
  ExpectLines({"make 1", "kill 1", "make 2", "kept"}, RunProbe("recreate"));
}

TEST(CDestroyAtExitSingleton, DestroyedOnRequestIsBuiltAnewAndDestroyedAgainAtExit) {
  // The probe calls Destroy twice in a row, yet only one "kill 1" may appear.
  ExpectLines({"make 1, inner null", "one instance", "kill 1, inner null", "destroyed", "make 2, inner null",
               "kill 2, inner null", "destroyed at exit"},
              RunProbe("destroy-at-exit"));
}

TEST(CObjectFactory, AskedForAfterItsExitDestructionIsAFreshFactory) {
  ExpectLines({"created", "fresh factory"}, RunProbe("factory"));
}

TEST(SingletonDll, UnloadsWithItsTimersStoppedAndLeavesNoThread) {
  // The two "dll:" lines precede "freed" because the destructors run inside FreeLibrary.
  ExpectLines({"timer thread running", "timer ran", "dll: singleton destroyed", "dll: tracked object destroyed",
               "freed", "unloaded", "threads left 0"},
              RunProbe("unload"));
}

TEST(SingletonDll, UnloadsWithinASecondWhileItsWorkersRunAndLeavesNoThread) {
  ExpectLines({"freed", "within a second", "threads left 0"}, RunProbe("unload-running"));
}

TEST(CatchBlock, ReportsTheLastErrorEvenOfAProgramsFirstException) {
  const DebugCapture run = RunProbe("first-throw");
  ASSERT_TRUE(run.started);
  // Guards the outputs[0] reads below.
  ASSERT_EQ(1u, run.outputs.size());
  // The sink prefixes the type in hex; 5 is ERROR_ACCESS_DENIED, set just before the throw.
  const std::string head = "101 GetLastError{5}\xa3\xba";  // "："
  EXPECT_EQ(head, run.outputs[0].substr(0, head.size()));
  // Stops before the line number, so edits to the probe don't break the match.
  const std::string tail = " [FUNCTIONS: probe::FirstThrow] [LINE: ";
  EXPECT_NE(std::string::npos, run.outputs[0].find(tail));
}

}  // namespace
