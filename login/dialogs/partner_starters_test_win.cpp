// The route starters over the module and the browser double: what each route opens, records and reports, the
// busy guard, a missing channel, and the own-account fall-back (the request-token routes: token_flows_test).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "login/dialogs/partner_login_test_fixture_win.h"

namespace {

using login_testing::PartnerLoginTest;
using Veldra::CMoreLoginDlg;

using Starter = HRESULT (CMoreLoginDlg::*)(void*);

// One row is one route. The loop below brings the recorded login type, the sink and the browser
// dialog to the same start before each row, so a row describes only what its own route changed.
struct StarterCase {
  const char* name;
  Starter starter;
  const char* address;   // where the browser dialog goes; null: nowhere
  const char* history;   // [History] LoginType afterwards
  const char* reported;  // what the host hears; null: nothing
  bool shown;            // the browser dialog (shown before) is visible afterwards
};

const StarterCase kStarters[] = {
    {"xy", &CMoreLoginDlg::OnLoginXunyou,
     "http://login.xunyou.example/auth?app_key=xy-id&redirect_url=http%3A%2F%2Fback%2Exunyou%2Eexample%2Freturn", "xy",
     "xy", false},
    {"cq", &CMoreLoginDlg::OnLoginCqdx,
     "http://login.aaa.example/open?method=authLogin&app_key=cq-id&redirect_uri=http%3A%2F%2Faaa%2Eexample%2Fcb", "cq",
     "cq", false},
    {"ww reports 17 and shows the dialog", &CMoreLoginDlg::OnLogin17173,
     "http://login.17173.example/auth?app_key=ww-id&redirect_url="
     "http%3A%2F%2Fpassport%2E37wanwan%2Eexample%2Fback",
     "17", "17", true},
    {"mf shows the dialog", &CMoreLoginDlg::OnLoginMofiee,
     "http://login.mofiee.example/auth?app_key=mf-id&redirect_url=http%3A%2F%2Fwww%2Emofiee%2Eexample%2Fback", "mf",
     "mf", true},
    {"36", &CMoreLoginDlg::OnLogin360,
     "https://openapi.360.example/oauth2/authorize/?response_type=code&client_id=36-id&redirect_uri="
     "https%3A%2F%2Fopenapi%2E360%2Eexample%2Fpage%2Fcomapprovesuc&state=to360oauth",
     "36", "36", false},
    {"kw", &CMoreLoginDlg::OnLoginKuaiwan, "http://login.kuaiwan.example/auth?partner_id=xqo&app_id=kw-id", "kw", "kw",
     false},
    {"21 with the launcher's server and platform", &CMoreLoginDlg::OnLogin2133,
     "http://login.2133.example/21-id/thirdparty/?area=7&plt=pc", "21", "21", false},
    {"std with the launcher's server and extra", &CMoreLoginDlg::OnLoginStd, "http://login.std.example/enter?sid=7&a=b",
     "std", "std", false},
    {"vg opens the local test page", &CMoreLoginDlg::OnLoginVgame, "http://127.0.0.1/login/login.html", "vg", "vg",
     false},
    {"oa opens nothing and hides the dialog", &CMoreLoginDlg::OnLoginOA, nullptr, "oa", "oa", false},
    {"yy opens nothing and leaves the dialog as it was", &CMoreLoginDlg::OnLoginYY, nullptr, "yy", "yy", true},
    {"gd without its channel ends after recording", &CMoreLoginDlg::OnLoginGddx, nullptr, "gd", nullptr, false},
};

// All rows run against one module and one browser double, so what earlier rows left behind must be
// erased or counted out before a row is judged.
TEST_F(PartnerLoginTest, EachStarterOpensRecordsAndReportsItsRoute) {
  for (const StarterCase& c : kStarters) {
    SCOPED_TRACE(c.name);
    // A null key deletes the whole [History] section; otherwise a route that recorded nothing
    // could pass on the value of the row before.
    WritePrivateProfileStringA("History", nullptr, nullptr, (dir_.path() / "Corvane.ini").string().c_str());
    sink_.Clear();
    // The list of navigations grows from row to row, so a route is judged by the difference: one
    // more entry, or none.
    const std::vector<std::string> before = Navigations();
    // Made visible first, so that a false in the shown column proves the route hid the dialog.
    oauth()->Show(SW_SHOWNA);
    EXPECT_EQ(S_OK, (chooser()->*c.starter)(nullptr));
    std::vector<std::string> after = Navigations();
    if (c.address) {
      // Fatal on purpose: after.back() below needs an entry, and it must be this row's.
      ASSERT_EQ(before.size() + 1, after.size());
      EXPECT_EQ(c.address, after.back());
      EXPECT_TRUE(browser_->last_navigation_plain());
    } else {
      EXPECT_EQ(before.size(), after.size());
    }
    EXPECT_EQ(c.history, History());
    // A report is expected as "0:" and the type, such as "0:xy"; a null gives an empty list, which
    // also catches an unwanted report.
    const std::vector<std::string> reported =
        c.reported ? std::vector<std::string>{std::string("0:") + c.reported} : std::vector<std::string>{};
    EXPECT_EQ(reported, sink_.Calls());
    // The "gd" row has neither an address nor a report, so its visibility is not compared here;
    // AMissingChannelLeavesTheWaitDialogUpOverTheLastPage looks at that dialog.
    if (c.address || c.reported) {
      EXPECT_EQ(c.shown, OauthVisible());
    }
  }
}

TEST_F(PartnerLoginTest, RenrenOpensItsFixedAddress) {
  chooser()->OnLoginRenren(nullptr);
  const std::vector<std::string> after = Navigations();
  ASSERT_EQ(1u, after.size());
  // A find result of 0 means the address begins with this text; the rest is not compared, apart
  // from the presence of post_form_id.
  EXPECT_EQ(0u, after[0].find("http://login.renren.example/login?renew=true&redirect_uri=http%3A%2F%2Fgraph"));
  EXPECT_NE(std::string::npos, after[0].find("&post_form_id="));
  EXPECT_EQ("rr", History());
  EXPECT_EQ(std::vector<std::string>{"0:rr"}, sink_.Calls());
}

// RunPartnerRoute returns for a busy guarded route before it sets the active route or runs a step,
// so history, sink and dialogs must all be untouched.
TEST_F(PartnerLoginTest, WhileBusyGuardedRoutesDoNothingAndUnguardedOnesStillNavigate) {
  chooser()->EnterBusy();
  EXPECT_TRUE(chooser()->IsBusy());
  oauth()->Show(SW_SHOWNA);
  for (const Starter starter : {&CMoreLoginDlg::OnLoginXunyou, &CMoreLoginDlg::OnLoginOA, &CMoreLoginDlg::OnLoginStd,
                                &CMoreLoginDlg::OnLoginYY}) {
    (chooser()->*starter)(nullptr);
  }
  EXPECT_TRUE(Navigations().empty());
  EXPECT_EQ("<missing>", History());
  EXPECT_TRUE(sink_.Calls().empty());
  EXPECT_TRUE(OauthVisible()) << "not even the own-account route hides the dialog";

  // These two carry no guard: with the counter still raised both navigate and report, and the
  // later one overwrites the recorded type.
  chooser()->OnLogin17173(nullptr);
  chooser()->OnLoginMofiee(nullptr);
  EXPECT_EQ(2u, Navigations().size());
  EXPECT_EQ((std::vector<std::string>{"0:17", "0:mf"}), sink_.Calls());
  EXPECT_EQ("mf", History());

  chooser()->LeaveBusy();
  EXPECT_FALSE(chooser()->IsBusy());
  chooser()->OnLoginXunyou(nullptr);
  // Two navigations from the unguarded routes plus this one: the same starter that did nothing
  // above works once the counter is lowered.
  EXPECT_EQ(3u, Navigations().size());
}

TEST_F(PartnerLoginTest, AMissingChannelLeavesTheWaitDialogUpOverTheLastPage) {
  // A page was shown: the next route remembers where, and shows the wait dialog there.
  browser_->FireDocumentComplete(nullptr, L"http://login.xunyou.example/auth?page=1");
  ASSERT_TRUE(oauth()->shown());
  // Measured before the route starts, because the route shrinks the browser dialog and the old
  // centre could not be worked out afterwards.
  const RECT page = oauth()->WindowRect();
  const POINT centre = {(page.right - page.left) / 2 + page.left, (page.bottom - page.top) / 2 + page.top};

  // A failed channel lookup ends the run at that step. BeginPartnerLogin has already put up the
  // wait dialog, and the steps that would follow, the report among them, do not run.
  chooser()->OnLoginGddx(nullptr);
  EXPECT_FALSE(OauthVisible());
  EXPECT_FALSE(oauth()->shown());
  EXPECT_EQ(10, login_testing::WindowSize(oauth()->hwnd()).cx) << "shrunk where it stood";
  EXPECT_EQ(page.left, oauth()->WindowRect().left);
  ASSERT_TRUE(IsWindowVisible(wait())) << "the wait dialog stays until another route starts";
  RECT rect;
  GetWindowRect(wait(), &rect);
  EXPECT_EQ(centre.x, rect.left + (rect.right - rect.left) / 2);
  EXPECT_EQ(centre.y, rect.top + (rect.bottom - rect.top) / 2);
  EXPECT_TRUE(sink_.Calls().empty());

  chooser()->OnLoginOA(nullptr);
  EXPECT_FALSE(IsWindowVisible(wait()));
}

TEST_F(PartnerLoginTest, TheWaitDialogHidesWhenACoordinateIsZero) {
  // Shown once with two non-zero coordinates, so that the next call has something to hide; a zero
  // in either one wins over the show command.
  module_->ShowWaitDlg(300, 200, SW_SHOW);
  ASSERT_TRUE(IsWindowVisible(wait()));
  module_->ShowWaitDlg(0, 100, SW_SHOW);
  EXPECT_FALSE(IsWindowVisible(wait()));
  module_->ShowWaitDlg(300, 0, SW_SHOWNA);
  EXPECT_FALSE(IsWindowVisible(wait()));
}

}  // namespace
