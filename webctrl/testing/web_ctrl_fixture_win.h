// A test of the web control library as its host uses it: the library loaded by file name, the browser double
// in place of the system's browser, and a host window to put controls in.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "common/windows_lean.h"
#include "webctrl/testing/browser_double_win.h"
#include "webctrl/testing/host_window_win.h"
#include "webctrl/testing/ole_apartment_win.h"
#include "webctrl/testing/web_ctrl_client_win.h"

namespace webctrl_testing {

class WebCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(apartment_.result()));
    live_ = browser_double::LiveObjects();
    double_ = std::make_unique<browser_double::BrowserDouble>();
    ASSERT_EQ(S_OK, double_->registration());
    ASSERT_TRUE(host_.hwnd());
    ASSERT_TRUE(library_.module()) << kLibraryFile << " did not load";
    ASSERT_TRUE(library_.create()) << "no ZRCreateWebCtrl";
  }

  // A control at (10, 20) in the host window, the version the panel asks for.
  Ctrl NewControl(int width = 300, int height = 200) {
    return library_.Create(kRequiredVersion, host_.hwnd(), 10, 20, width, height);
  }
  // The first container window in the host window, or null.
  HWND Container() const { return FindWindowExA(host_.hwnd(), nullptr, "WebContainer", nullptr); }
  // Ends the double: every object of it must be gone then, or the control kept a reference.
  void ExpectEverythingGivenBack() {
    double_.reset();
    EXPECT_EQ(live_, browser_double::LiveObjects());
  }

  browser_double::OleApartment apartment_;
  std::unique_ptr<browser_double::BrowserDouble> double_;
  browser_double::HostWindow host_;
  LoadedWebCtrl library_;
  LONG live_ = 0;
};

// One control whose browser starts with the document top_ (and its window in the browser's window).
class WebCtrlOverDocumentTest : public WebCtrlTest {
 protected:
  void SetUp() override {
    WebCtrlTest::SetUp();
    top_ = browser_double::FakeDocument::Create();
    double_->SetStartDocument(top_.get());
    control_ = NewControl();
    browser_ = double_->last();
    ASSERT_NE(nullptr, browser_);
    ASSERT_NE(nullptr, top_->window());
  }
  void TearDown() override {
    control_.Destroy();
    double_->SetStartDocument(nullptr);
  }

  util::ComRef<browser_double::FakeDocument> top_;
  Ctrl control_{nullptr};
  browser_double::FakeBrowser* browser_ = nullptr;
};

}  // namespace webctrl_testing
