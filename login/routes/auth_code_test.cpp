// Code extraction as one table: each partner's marker and cut, the page-text verifiers, and every way a code
// from the wrong place is refused (another host or path, a frame, another route, a longer parameter name,
// the fragment).
#include "login/routes/auth_code.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "login/routes/partner_routes.h"

namespace {

using Veldra::ActiveRoute;
using Veldra::AuthCode;
using Veldra::ExtractAuthCode;
using Veldra::PageEvent;
using Veldra::PageState;

// Where each test channel sends its partner back.
const char* RedirectOf(const std::string& type) {
  if (type == "xy") return "http://back.xunyou.example/login/return";
  if (type == "gd") return "http://ct173.example/back";
  if (type == "cq") return "http://aaa.example/cb";
  if (type == "ww") return "http://passport.37wanwan.example/back";
  if (type == "mf") return "http://www.mofiee.example/oauth/back";
  if (type == "kw") return "http://kuaiwan.example/return";
  if (type == "21") return "http://2133.example/cb";
  if (type == "std") return "http://std.partner.example/back";
  // Types such as "36", "rr", "xl" and "kx" end here. Their cases still expect codes on other
  // hosts, so what those routes accept must come from the partner table and not from this
  // redirect.
  return "http://unused.example/";
}

// Builds the route from the real partner table and a channel that has only a redirect address, so
// the cases check the table's accept rules together with the extraction. A type without a partner
// route gives a default ActiveRoute, whose empty type is refused.
ActiveRoute Started(const std::string& type) {
  const Veldra::PartnerRoute* route = Veldra::FindPartnerRoute(type);
  if (!route) return ActiveRoute{};
  Veldra::ChannelCfg channel;
  channel.redirect_url = RedirectOf(type);
  return Veldra::ActiveRouteFor(*route, &channel);
}

// ASCII as it is; anything else as "?" (the platform's conversion is tested under Wine).
std::string AsciiOnly(std::u16string_view text) {
  std::string out;
  // Writes one character for each UTF-16 unit, so the length of a converted verifier shows how
  // many units were cut from the page.
  for (const char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

constexpr PageEvent kDoc = PageEvent::kDocumentComplete;
constexpr PageEvent kNav = PageEvent::kNavigateComplete;

// One row of the table. The type is compared only when a code is expected, so rows that expect a
// refusal leave it empty. The last two members have defaults because only the frame row and the
// page-text rows need to set them.
struct ExtractCase {
  const char* name;
  PageEvent event;
  const char* route;
  std::string address;
  std::optional<std::string> code;  // none: nothing is reported
  const char* type;
  bool top_level = true;
  std::u16string page_text = u"";
};

// Has to match the public value in the config, or the row that expects "21all" is refused. This
// string and the next must stay above kCases: the table joins them into its addresses while it is
// initialised, and such objects in one file are initialised in the order of their definition.
const std::string kPublic = "c4f1a7e03b9d5c28f6a1e4b7d0c3f926";
// Carries the seven names the "std" rule asks for. It also serves as the expected code, since that
// rule returns everything after the "?".
const std::string kStdQuery = "userid=1&appid=2&channel=3&timestamp=4&standard=true&oauthcode=OC&sign=5";

const ExtractCase kCases[] = {
    {"xy: the code to the end", kDoc, "xy", "http://back.xunyou.example/login/return?code=Qw9&state=1",
     "Qw9&state=1", "xy"},
    {"xy: CODE=AbC keeps its letters", kDoc, "xy", "http://back.xunyou.example/login/return?CODE=AbC", "AbC", "xy"},
    {"xy: error_code is no code", kDoc, "xy", "http://back.xunyou.example/login/return?error_code=5", {}, ""},
    {"xy: error_code, then the code", kDoc, "xy", "http://back.xunyou.example/login/return?error_code=5&code=abc",
     "abc", "xy"},
    {"xy: a foreign host that holds the word", kDoc, "xy", "http://evil.example/xunyou/login/return?code=abc", {},
     ""},
    {"xy: the partner's host with the redirect as user part", kDoc, "xy",
     "http://back.xunyou.example@evil.example/login/return?code=abc", {}, ""},
    {"xy: the redirect's host on another path", kDoc, "xy", "http://back.xunyou.example/other?code=abc", {}, ""},
    {"xy: code= only in the fragment", kDoc, "xy", "http://back.xunyou.example/login/return?x=1#&code=abc", {}, ""},
    {"xy: in a frame of the page", kDoc, "xy", "http://back.xunyou.example/login/return?code=abc", {}, "", false},
    {"xy: while another route is active", kDoc, "cq", "http://back.xunyou.example/login/return?code=abc", {}, ""},
    {"xy: not on NavigateComplete2", kNav, "xy", "http://back.xunyou.example/login/return?code=abc", {}, ""},
    {"xy: scheme and host in capitals, default port", kDoc, "xy",
     "HTTP://Back.Xunyou.Example:80/login/return?code=Z", "Z", "xy"},
    {"gd: cut before the next &", kDoc, "gd", "http://ct173.example/back?code=xyz&t=1", "xyz", "gd"},
    {"gd: a code at the end", kDoc, "gd", "http://ct173.example/back?code=xyz", "xyz", "gd"},
    {"cq: cut before the next &", kDoc, "cq", "http://aaa.example/cb?state=s&code=C1&x", "C1", "cq"},
    {"36: on the approval page, up to the next &", kDoc, "36",
     "https://openapi.360.example/page/comapprovesuc?code=T36&state=to360oauth", "T36", "36"},
    {"rr: on the success page, to the end", kDoc, "rr",
     "http://graph.renren.example/oauth/login_success.html?code=R1&x=2", "R1&x=2", "rr"},
    {"kw: from sign= to the end", kDoc, "kw", "http://kuaiwan.example/return?uid=5&sign=abc&t=9", "sign=abc&t=9",
     "kw"},
    {"kw: xsign= is no sign", kDoc, "kw", "http://kuaiwan.example/return?xsign=abc", {}, ""},
    {"21: sign= comes before the 37wan markers", kDoc, "21",
     "http://2133.example/cb?37authcode=K&user=a@37wan&sign=S", "sign=S", "21"},
    {"21: 37authcode with @37wan", kDoc, "21", "http://2133.example/cb?37authcode=K&user=a@37wan",
     "37authcode=K&user=a@37wan", "37"},
    {"21: 37authcode without @37wan", kDoc, "21", "http://2133.example/cb?37authcode=K&user=a", {}, ""},
    {"21: 93authcode with @9377", kDoc, "21", "http://2133.example/cb?93authcode=N&u=b@9377",
     "93authcode=N&u=b@9377", "93"},
    {"21: 2133code with the public value", kDoc, "21", "http://2133.example/cb?2133code=P&public=" + kPublic,
     "2133code=P&public=" + kPublic, "21all"},
    {"21: 2133code with another public value", kDoc, "21",
     "http://2133.example/cb?2133code=P&public=00000000000000000000000000000000", {}, ""},
    {"std: all seven, standard true: the whole query", kDoc, "std", "http://std.partner.example/back?" + kStdQuery,
     kStdQuery, "std"},
    {"std: names in capitals, standard 1", kDoc, "std",
     "http://std.partner.example/back?UserId=1&AppId=2&Channel=3&TimeStamp=4&Standard=1&OauthCode=X&Sign=5",
     "UserId=1&AppId=2&Channel=3&TimeStamp=4&Standard=1&OauthCode=X&Sign=5", "std"},
    {"std: standard 0", kDoc, "std",
     "http://std.partner.example/back?userid=1&appid=2&channel=3&timestamp=4&standard=0&oauthcode=OC&sign=5", {},
     ""},
    {"std: a marker missing", kDoc, "std",
     "http://std.partner.example/back?userid=1&appid=2&channel=3&timestamp=4&standard=1&sign=5", {}, ""},
    {"xl: six characters after the page's marker", kDoc, "xl",
     "http://api.sina.example/oauth/authorize?oauth_token=tok", "tok:sec:123456", "xl", true,
     u"授权成功 获取到的授权码：123456789"},
    {"xl: the text ends sooner", kDoc, "xl", "http://api.sina.example/oauth/authorize", "tok:sec:12", "xl", true,
     u"获取到的授权码：12"},
    {"xl: no marker on the page", kDoc, "xl", "http://api.sina.example/oauth/authorize", {}, "", true,
     u"授权码 123456"},
    {"xl: a host that only starts with the word", kDoc, "xl", "http://sina.example.evil.example/oauth", {}, "",
     true, u"获取到的授权码：123456"},
    {"kx: eight characters after the page's marker", kDoc, "kx", "http://www.kaixin001.example/oauth/authorize",
     "tok:sec:ABCDEFGH", "kx", true, u"开心网你获取到的授权码是：ABCDEFGHIJ"},
    {"ww: on NavigateComplete2, up to the next &", kNav, "ww", "http://passport.37wanwan.example/back?code=ABC&x=1",
     "ABC", "17"},
    {"ww: not on DocumentComplete", kDoc, "ww", "http://passport.37wanwan.example/back?code=ABC", {}, ""},
    {"mf: up to &origin=", kNav, "mf", "http://www.mofiee.example/oauth/back?code=M-1&x=2&origin=web", "M-1&x=2",
     "mf"},
    {"mf: without &origin=, to the end", kNav, "mf", "http://www.mofiee.example/oauth/back?code=M-1&x=2", "M-1&x=2",
     "mf"},
    {"vg takes no code", kDoc, "vg", "http://127.0.0.1/login/login.html?code=1", {}, ""},
    {"no route started", kDoc, "", "http://back.xunyou.example/login/return?code=abc", {}, ""},
};

// Runs each row with a fresh PageState but the same stored code. The prefix "tok:sec:" is
// therefore expected only from the rules that read a verifier off the page; the address rules must
// ignore the stored code.
TEST(AuthCode, TakesEachPartnersCodeOnlyWhereItsRouteSentThePartner) {
  for (const ExtractCase& c : kCases) {
    SCOPED_TRACE(c.name);
    PageState state;
    state.address = c.address;
    state.top_level = c.top_level;
    state.page_text = c.page_text;
    state.stored_code = "tok:sec";
    const std::optional<AuthCode> got = ExtractAuthCode(c.event, state, Started(c.route), &AsciiOnly);
    // Also guards the lines below: once both sides agree, a code in got means that c.code can be
    // dereferenced. A mismatch leaves the test at that row, so later rows do not run; the trace
    // names the row.
    ASSERT_EQ(c.code.has_value(), got.has_value()) << (got ? got->code : std::string("<none>"));
    if (got) {
      EXPECT_EQ(*c.code, got->code);
      EXPECT_EQ(c.type, got->type);
    }
  }
}

// The same state is tried twice, first with a null channel and then with one that has a redirect
// address. Only the route differs, so the refusal comes from the missing channel and not from the
// address or the event.
TEST(AuthCode, ARouteWhoseChannelIsNotFoundYetAcceptsNothing) {
  PageState state;
  state.address = "http://back.xunyou.example/login/return?code=abc";
  state.top_level = true;
  const ActiveRoute before_channel = Veldra::ActiveRouteFor(*Veldra::FindPartnerRoute("xy"), nullptr);
  EXPECT_FALSE(ExtractAuthCode(kDoc, state, before_channel, &AsciiOnly));
  EXPECT_TRUE(ExtractAuthCode(kDoc, state, Started("xy"), &AsciiOnly));
}

TEST(AuthCode, TheVerifierGoesThroughTheCodePageConversion) {
  // Static, because the lambda below must reach it without a capture: only a lambda that captures
  // nothing converts to the plain function pointer ToCodePage.
  static std::u16string seen;
  const auto record = [](std::u16string_view text) {
    seen.assign(text.begin(), text.end());
    return std::string("[conv]");
  };
  PageState state;
  // A host below the partner's domain, with the port written out and a path other than in the
  // table's rows: the "xl" route accepts by domain, not by one page.
  state.address = "https://login.sina.example:443/verify";
  state.top_level = true;
  // The state holds only a view, so the text is kept in a local that lives as long as it is used.
  // After the marker come eight characters; the first is not ASCII but counts as one UTF-16 unit,
  // so the cut of six ends after the "5" and drops the last two.
  const std::u16string text = u"获取到的授权码：码12345末尾";
  state.page_text = text;
  state.stored_code = "";
  // The unary plus turns the lambda into a function pointer, the form ToCodePage takes.
  const std::optional<AuthCode> got = ExtractAuthCode(kDoc, state, Started("xl"), +record);
  ASSERT_TRUE(got);
  EXPECT_EQ(u"码12345", seen) << "six UTF-16 characters, whatever they are";
  EXPECT_EQ(":[conv]", got->code) << "an empty stored code still gets its colon";
}

}  // namespace
