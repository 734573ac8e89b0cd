// The module object's lifecycle inside this process (the dialogs and their resources compiled into the test):
// what Release and a second Init leave behind, and that nothing but GetOrCreate ever makes a module.
#include "login/module/veldra_module_win.h"

#include <gtest/gtest.h>

#include "common/windows_lean.h"
#include "login/dialogs/login_pass_dlg_win.h"
#include "login/dialogs/oauth_dlg_win.h"
#include "login/testing/host_window_win.h"
#include "login/testing/recording_sink.h"
#include "testing/temp_dir.h"

namespace {

using login_testing::HostWindow;
using login_testing::OwnedWindows;
using login_testing::PumpFor;
using Veldra::CVeldra;

class ModuleLifecycle : public ::testing::Test {
 protected:
  void TearDown() override { CVeldra::Release(); }

  testing_support::TempDir dir_;
  testing_support::ScopedCurrentDir cwd_{dir_.path()};
  HostWindow host_{120, 80, 800, 600};
};

TEST_F(ModuleLifecycle, ReleaseWithoutUninitEndsTheDialogsAndBringsNoModuleBack) {
  CVeldra* module = CVeldra::GetOrCreate();
  ASSERT_NE(nullptr, module);
  EXPECT_EQ(module, CVeldra::GetOrCreate());
  ASSERT_TRUE(module->Init(host_.hwnd(), 0));
  EXPECT_EQ(4u, OwnedWindows(host_.hwnd()).size());  // browser, strip, chooser, wait
  EXPECT_TRUE(Veldra::COauthDlg::HookInstalled());

  CVeldra::Release();
  EXPECT_EQ(nullptr, CVeldra::Existing());
  EXPECT_TRUE(OwnedWindows(host_.hwnd()).empty());
  EXPECT_FALSE(Veldra::COauthDlg::HookInstalled());
  PumpFor(150);  // long enough for every docking timer to have ticked
  EXPECT_EQ(nullptr, CVeldra::Existing());
  CVeldra::Release();  // nothing left to release
}

TEST_F(ModuleLifecycle, ASecondInitEndsTheFirst) {
  CVeldra* module = CVeldra::GetOrCreate();
  ASSERT_TRUE(module->Init(host_.hwnd(), 0));
  const HWND first_strip = module->login_pass_dlg()->hwnd();
  ASSERT_TRUE(module->Init(host_.hwnd(), 0));
  EXPECT_FALSE(IsWindow(first_strip));
  EXPECT_EQ(4u, OwnedWindows(host_.hwnd()).size());
  EXPECT_TRUE(Veldra::COauthDlg::HookInstalled());

  module->Uninit();
  EXPECT_FALSE(Veldra::COauthDlg::HookInstalled());
  EXPECT_EQ(nullptr, module->oauth_dlg());
  EXPECT_EQ(nullptr, module->login_pass_dlg());
  EXPECT_EQ(nullptr, module->more_login_dlg());
  // The wait dialog belongs to the module object and goes with it.
  EXPECT_EQ(1u, OwnedWindows(host_.hwnd()).size());
  CVeldra::Release();
  EXPECT_TRUE(OwnedWindows(host_.hwnd()).empty());
}

TEST_F(ModuleLifecycle, DockingTimersWithoutAModuleMakeNone) {
  ASSERT_EQ(nullptr, CVeldra::Existing());
  Veldra::CLoginPassDlg strip;
  Veldra::COauthDlg browser;
  ASSERT_TRUE(strip.Create(host_.hwnd()));
  ASSERT_TRUE(browser.Create(host_.hwnd()));
  strip.SetOffset(30, 40);
  const RECT before = strip.WindowRect();
  PumpFor(150);
  EXPECT_EQ(nullptr, CVeldra::Existing());
  const RECT after = strip.WindowRect();
  EXPECT_EQ(before.left, after.left);  // no host to dock to
  EXPECT_EQ(before.top, after.top);
}

TEST_F(ModuleLifecycle, TheVoiceCallbackCopiesTheSinkAndTheWaitWindowUnderTheLock) {
  IVeldraSink* sink = nullptr;
  HWND wait = nullptr;
  EXPECT_FALSE(CVeldra::SnapshotForCallback(&sink, &wait));

  CVeldra* module = CVeldra::GetOrCreate();
  login_testing::RecordingSink recording;
  EXPECT_FALSE(module->SetSink(nullptr));
  ASSERT_TRUE(module->SetSink(reinterpret_cast<IVeldraSink*>(&recording)));
  EXPECT_FALSE(module->SetSink(nullptr));  // refused: the earlier sink stays
  ASSERT_TRUE(CVeldra::SnapshotForCallback(&sink, &wait));
  EXPECT_EQ(reinterpret_cast<IVeldraSink*>(&recording), sink);
  EXPECT_EQ(nullptr, wait);

  ASSERT_TRUE(module->Init(host_.hwnd(), 0));
  ASSERT_TRUE(CVeldra::SnapshotForCallback(&sink, &wait));
  EXPECT_EQ(module->wait_dlg().hwnd(), wait);
  EXPECT_NE(nullptr, wait);
  CVeldra::Release();
  EXPECT_FALSE(CVeldra::SnapshotForCallback(&sink, &wait));
}

}  // namespace
