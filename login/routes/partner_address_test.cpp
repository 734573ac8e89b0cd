// The login address of every route, written out in full, with the launcher's parameters of "21" and "std".
#include "login/routes/partner_address.h"

#include <gtest/gtest.h>

#include <string>

#include "login/routes/partner_routes.h"

namespace {

using Veldra::AddressForm;
using Veldra::BuildPartnerAddress;
using Veldra::ChannelCfg;
using Veldra::RouteParameters;

// Compares the address built for each form with a string written out by hand, then checks the
// route table against a separate list. BuildPartnerAddress gets the form, this channel and the
// launcher's parameters, so each expected text shows which of them took part. The redirect holds a
// colon, a slash and a space because escaping changes all three: "a:b/c d" has to come out as
// "a%3Ab%2Fc+d". A route changed in the table has to be changed in the list here as well.
ChannelCfg Channel() {
  ChannelCfg channel;
  channel.name = "any";
  channel.client_id = "ID7";
  channel.login_url = "http://login.partner.example/auth";
  channel.redirect_url = "a:b/c d";
  channel.client_id_secret = "secret";
  channel.plt = "plt9";
  return channel;
}

struct AddressCase {
  const char* name;
  AddressForm form;
  // Brace order is server, platform, extra text, as the "21" and "std" cases show.
  RouteParameters parameters;
  std::string address;
};

// For "21" the client id follows login_url directly, so "/auth" and "ID7" give
// "/authID7/thirdparty/"; the extra x=y leaves no trace there. For "std", server 7 with extra
// a=b&c=d gives ?sid=7&a=b&c=d, and the platform pc does not show up.
const AddressCase kCases[] = {
    {"app key, redirect escaped", AddressForm::kAppKey, {},
     "http://login.partner.example/auth?app_key=ID7&redirect_url=a%3Ab%2Fc+d"},
    {"authLogin", AddressForm::kAuthLogin, {},
     "http://login.partner.example/auth?method=authLogin&app_key=ID7&redirect_uri=a%3Ab%2Fc+d"},
    {"360 sends its approval page", AddressForm::k360, {},
     "http://login.partner.example/auth/?response_type=code&client_id=ID7&redirect_uri="
     "https%3A%2F%2Fopenapi%2E360%2Eexample%2Fpage%2Fcomapprovesuc&state=to360oauth"},
    {"kuaiwan", AddressForm::kKuaiwan, {}, "http://login.partner.example/auth?partner_id=xqo&app_id=ID7"},
    {"21, no server, no platform", AddressForm::k2133, {"", "", ""},
     "http://login.partner.example/authID7/thirdparty/?plt=unknown_plt"},
    {"21, server 0 counts as none", AddressForm::k2133, {"0", "", "x=y"},
     "http://login.partner.example/authID7/thirdparty/?plt=unknown_plt"},
    {"21, server and platform", AddressForm::k2133, {"12", "web", ""},
     "http://login.partner.example/authID7/thirdparty/?area=12&plt=web"},
    {"21, platform only", AddressForm::k2133, {"", "pc", ""},
     "http://login.partner.example/authID7/thirdparty/?plt=pc"},
    {"std, nothing", AddressForm::kStd, {"", "", ""}, "http://login.partner.example/auth"},
    {"std, extra only", AddressForm::kStd, {"", "", "a=b"}, "http://login.partner.example/auth&a=b"},
    {"std, server only", AddressForm::kStd, {"7", "", ""}, "http://login.partner.example/auth?sid=7"},
    {"std, server 0 and extra", AddressForm::kStd, {"0", "pc", "a=b"}, "http://login.partner.example/auth&a=b"},
    {"std, both", AddressForm::kStd, {"7", "", "a=b&c=d"}, "http://login.partner.example/auth?sid=7&a=b&c=d"},
    {"vgame, the fixed test page", AddressForm::kVgame, {}, "http://127.0.0.1/login/login.html"},
    {"no partner page", AddressForm::kNone, {"7", "pc", "a=b"}, ""},
};

TEST(PartnerAddress, BuildsEachRoutesAddress) {
  for (const AddressCase& c : kCases) {
    // A mismatch does not stop the loop, so the trace is what tells which case failed.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.address, BuildPartnerAddress(c.form, Channel(), c.parameters));
  }
}

// The success page is a parameter inside the grant page's address, which is itself a parameter, so
// it is escaped twice: its colon becomes %3A, then the percent sign becomes %25, which gives
// %253A. The grant page's own colon is escaped once and stays %3A.
TEST(PartnerAddress, RenrenSendsItsGrantPageWithTheSuccessPageEncodedTwice) {
  const std::string expected =
      "http://login.renren.example/login?renew=true&redirect_uri="
      "http%3A%2F%2Fgraph%2Erenren%2Eexample%2Foauth%2Fgrant"
      "%3Fclient%5Fid%3D0f3c6a9e2b5d8f1a4c7e0b3d6f9a2c5e"
      "%26redirect%5Furi%3Dhttp%253A%252F%252Fgraph%252Erenren%252Eexample%252Foauth%252Flogin%255Fsuccess%252Ehtml"
      "%26response%5Ftype%3Dcode%26display%3Dpage%26secure%3Dtrue"
      "%26m%3D7d1e4b8a2f5c9e3b6a0d4f7c1e8b5a2d%26pp%3D1"
      "&post_form_id=5a8e2c6f0b3d7a1e9c4f8b2d6a0e3c7f-60-1310626611000";
  ChannelCfg none;
  EXPECT_EQ(expected, BuildPartnerAddress(AddressForm::kRenren, none, {}));
  EXPECT_EQ(expected, BuildPartnerAddress(AddressForm::kRenren, Channel(), {"7", "pc", "a=b"}))
      << "no channel value or parameter takes part";
}

TEST(PartnerRoutes, EveryRouteOfTheLoginTypesAndTheChooserPageIsThere) {
  struct Route { const char* type; const char* element; AddressForm form; bool guarded; };
  const Route routes[] = {
      {"xl", "xl", AddressForm::kNone, true},     {"xy", "xy", AddressForm::kAppKey, true},
      {"kx", "kx", AddressForm::kNone, true},     {"rr", "rr", AddressForm::kRenren, true},
      {"oa", "zr", AddressForm::kNone, true},     {"ww", "ww", AddressForm::kAppKey, false},
      {"21", "21", AddressForm::k2133, true},     {"std", "std", AddressForm::kStd, true},
      {"36", "36", AddressForm::k360, true},      {"mf", "mf", AddressForm::kAppKey, false},
      {"yy", "yy", AddressForm::kNone, true},     {"cq", "cq", AddressForm::kAuthLogin, true},
      {"kw", "kw", AddressForm::kKuaiwan, true},  {"vg", "vg", AddressForm::kVgame, true},
      {"gd", "gd", AddressForm::kAppKey, true},
  };
  // The loop below looks up only the listed types, so a surplus row in the table is noticed here
  // alone.
  EXPECT_EQ(sizeof routes / sizeof routes[0], static_cast<size_t>(Veldra::PartnerRoutesEnd() - Veldra::PartnerRoutesBegin()));
  for (const Route& want : routes) {
    SCOPED_TRACE(want.type);
    const Veldra::PartnerRoute* route = Veldra::FindPartnerRoute(want.type);
    // Ends the test on a missing type, because the lines after it dereference the pointer.
    ASSERT_NE(nullptr, route);
    // Compares pointers: both lookups must land on the same row, not merely on equal contents.
    EXPECT_EQ(route, Veldra::FindPartnerRouteByElement(want.element));
    EXPECT_EQ(want.form, route->address);
    EXPECT_EQ(want.guarded, Veldra::IsBusyGuarded(*route));
    // Checks the letters only, not their order; case counts, as H and h are different steps.
    for (const char step : route->steps) {
      EXPECT_NE(std::string_view::npos, std::string_view("GHhBCKNSVIYWXTQ").find(step)) << step;
    }
  }
  // "17" is what the "ww" route reports, not its type, so a lookup by type must miss it.
  EXPECT_EQ(nullptr, Veldra::FindPartnerRoute("17"));
  EXPECT_EQ(nullptr, Veldra::FindPartnerRouteByElement("oa")) << "the own-account element is \"zr\"";
}

}  // namespace
