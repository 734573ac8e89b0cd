// The module started over a host window with the browser double in place of the web browser, a channel file
// for every partner and launcher parameters, as the partner routes and the browser dialog meet them. The
// request-token flows ask a loopback server (404 unless a test gives a reply) with the system's sources.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/windows_lean.h"
#include "login/dialogs/more_login_dlg_win.h"
#include "login/dialogs/oauth_dlg_win.h"
#include "login/module/veldra_module_win.h"
#include "login/testing/browser_double_scope_win.h"
#include "login/testing/host_window_win.h"
#include "login/testing/recording_sink.h"
#include "runtime/testing/loopback_http_server_win.h"
#include "testing/temp_dir.h"
#include "webctrl/testing/browser_double_win.h"

namespace login_testing {

// <channel name="..."> with client_id, login_url and redirect_url (and plt when given).
inline std::string ChannelXml(const std::string& name, const std::string& id, const std::string& login_url,
                              const std::string& redirect_url, const std::string& plt = "") {
  return "<channel name=\"" + name + "\"><client_id>" + id + "</client_id><login_url>" + login_url +
         "</login_url><redirect_url>" + redirect_url + "</redirect_url>" +
         (plt.empty() ? std::string() : "<plt>" + plt + "</plt>") + "</channel>";
}

// Every partner but "gddx", whose route therefore meets a missing channel.
inline std::string PartnerChannels() {
  return "<channels>" +
         ChannelXml("xunyou", "xy-id", "http://login.xunyou.example/auth", "http://back.xunyou.example/return") +
         ChannelXml("cqdx", "cq-id", "http://login.aaa.example/open", "http://aaa.example/cb") +
         ChannelXml("17173", "ww-id", "http://login.17173.example/auth", "http://passport.37wanwan.example/back") +
         ChannelXml("mofiee", "mf-id", "http://login.mofiee.example/auth", "http://www.mofiee.example/back") +
         ChannelXml("360", "36-id", "https://openapi.360.example/oauth2/authorize", "http://unused.example/") +
         ChannelXml("kuaiwan", "kw-id", "http://login.kuaiwan.example/auth", "http://kuaiwan.example/return") +
         ChannelXml("2133", "21-id", "http://login.2133.example/", "http://2133.example/cb") +
         ChannelXml("std", "std-id", "http://login.std.example/enter", "http://std.example/back", "stdplt") +
         ChannelXml("vgame", "vg-id", "http://login.vgame.example/", "http://vgame.example/") +
         ChannelXml("sina", "xl-id", "http://api.sina.example/oauth/authorize?oauth_token", "http://unused.example/") +
         ChannelXml("kaixin", "kx-id", "http://api.kaixin001.example/oauth/authorize?oauth_token",
                    "http://unused.example/") +
         "</channels>";
}

class PartnerLoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scope_.ready());
    ASSERT_NE(0, token_server_.port());
    dir_.Write("Oauth.xml", PartnerChannels());
    dir_.Write("Corvane.ini", "[LoginMode]\r\nLoginServer=7\r\nPlatForm=pc\r\nOtherPost=a=b\r\n");
    ASSERT_NO_FATAL_FAILURE(Restart());
  }
  // A fresh module over the files as they are now.
  void Restart() {
    Veldra::CVeldra::Release();
    module_ = Veldra::CVeldra::GetOrCreate();
    ASSERT_NE(nullptr, module_);
    ASSERT_TRUE(module_->SetSink(reinterpret_cast<IVeldraSink*>(&sink_)));
    ASSERT_NO_FATAL_FAILURE(Start());
  }
  // IVeldra::Init (again: a new set of dialogs and settings; the channels read before stay), the browser
  // dialog's browser with its page, and the request-token endpoints on the loopback server.
  void Start() {
    ASSERT_TRUE(module_->Init(host_.hwnd(), 0));
    ASSERT_NE(nullptr, oauth());
    ASSERT_NE(nullptr, chooser());
    browser_ = BrowserIn(oauth()->hwnd());
    chooser_browser_ = BrowserIn(chooser()->hwnd());
    ASSERT_NE(nullptr, browser_) << "the browser dialog embeds a browser of the double";
    ASSERT_NE(nullptr, chooser_browser_) << "so does the chooser";
    document_ = browser_double::FakeDocument::Create();
    body_ = document_->AddElement(L"body");
    document_->SetBody(body_);
    root_ = document_->AddElement(L"html");
    document_->SetDocumentElement(root_);
    body_->SetScrollSize(301, 201);
    browser_->SetDocument(document_.get());
    Veldra::TokenFlowSettings settings = Veldra::DefaultTokenFlowSettings();
    settings.kaixin_endpoint = token_server_.Url("/kaixin/oauth/request_token");
    settings.sina_endpoint = token_server_.Url("/sina/oauth/request_token");
    chooser()->SetTokenFlowSettings(settings);
    sink_.Clear();
  }
  browser_double::FakeBrowser* BrowserIn(HWND dialog) const {
    browser_double::FakeBrowser* found = nullptr;
    for (const auto& browser : scope_.browsers().browsers()) {
      if (browser->window() && GetParent(browser->window()->hwnd()) == dialog) found = browser.get();
    }
    return found;
  }
  void TearDown() override {
    Veldra::CVeldra::Release();
    document_.Reset();
    EXPECT_TRUE(scope_.EndAndCountBack()) << "a reference of the browser was kept";
  }

  Veldra::COauthDlg* oauth() const { return module_->oauth_dlg(); }
  Veldra::CMoreLoginDlg* chooser() const { return module_->more_login_dlg(); }
  HWND wait() { return module_->wait_dlg().hwnd(); }
  std::string History() const {
    char value[128] = {};
    GetPrivateProfileStringA("History", "LoginType", "<missing>", value, sizeof value,
                             (dir_.path() / "Corvane.ini").string().c_str());
    return value;
  }
  // The addresses the browser dialog went to after its start page, as ANSI text.
  std::vector<std::string> Navigations() const { return NavigationsOf(browser_, 1); }
  static std::vector<std::string> NavigationsOf(const browser_double::FakeBrowser* browser, size_t first) {
    std::vector<std::string> out;
    for (size_t i = first; i < browser->navigations().size(); ++i) {
      out.push_back(util::WideToAnsi(browser->navigations()[i].data(), browser->navigations()[i].size()));
    }
    return out;
  }
  bool OauthVisible() const { return IsWindowVisible(oauth()->hwnd()) != FALSE; }

  runtime_testing::LoopbackHttpServer token_server_;
  BrowserDoubleScope scope_;
  testing_support::TempDir dir_;
  testing_support::ScopedCurrentDir cwd_{dir_.path()};
  HostWindow host_{100, 60, 801, 450};
  RecordingSink sink_;
  Veldra::CVeldra* module_ = nullptr;
  browser_double::FakeBrowser* browser_ = nullptr;          // the browser dialog's
  browser_double::FakeBrowser* chooser_browser_ = nullptr;  // the chooser's
  util::ComRef<browser_double::FakeDocument> document_;
  browser_double::FakeElement* body_ = nullptr;
  browser_double::FakeElement* root_ = nullptr;
};

}  // namespace login_testing
