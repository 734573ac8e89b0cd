// The voice SDK missing from the working folder, in a process that has not loaded it: the updater runs, and
// the start-up either ends (still nothing to load) or carries on with what the updater put in place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/windows_lean.h"
#include "login/voice/voice_test_fixture_win.h"

namespace {

using namespace login_testing;

class MissingSdk : public VoiceTest {};

TEST_F(MissingSdk, TheUpdaterRunsAndTheSdkIsLoadedWhenItPutOneInPlace) {
  ASSERT_TRUE(library_.loaded());
  ASSERT_EQ(nullptr, GetModuleHandleA("pipFactory.dll"));

  ASSERT_TRUE(Init(4)) << "no SDK: Init still reports success";
  EXPECT_EQ(1, UpdaterRuns());
  EXPECT_EQ(nullptr, GetModuleHandleA("pipFactory.dll"));
  EXPECT_TRUE(VisibleOwnedWindows(host_.hwnd()).empty()) << "the start-up ends before the chooser";
  EXPECT_EQ(0u, library_.Slot(kJoinChannel, {5}).eax);

  CopyFileA(testing_support::BesideTestBinary("fake_pip_factory.dll").c_str(),
            (dir_.path() / "pipFactory.install").string().c_str(), FALSE);
  ASSERT_TRUE(Init(4));
  EXPECT_EQ(2, UpdaterRuns());
  const FakePip pip = FakePip::InProcess();
  ASSERT_TRUE(pip.bound()) << "the updater's library was loaded";
  EXPECT_EQ(FullStart(4, true), pip.Log()) << "after the updater the SDK's own update is not started";
  EXPECT_EQ(1u, VisibleOwnedWindows(host_.hwnd()).size()) << "and the start-up goes on to the chooser";
  EXPECT_EQ(51u, library_.Slot(kJoinChannel, {5}).eax);
}

}  // namespace
