// The route table.
#include "login/routes/partner_routes.h"

#include "login/veldra_config.h"

namespace Veldra {
namespace {

using A = AddressForm;
using C = CodeAcceptance;

// Holds one row per partner login and answers lookups by type or by page element; ActiveRouteFor
// then turns a row into the page or domain on which a code is accepted. The rows are constants, so
// returned pointers stay valid and callers share them. Step order matters within a row: "std" has
// an empty cookie word and clears cookies by its channel's plt, so its C comes before K. Rows that
// accept on the channel's redirect each name a channel and have a C step.
const PartnerRoute kRoutes[] = {
    // type  element channel    reported steps     address        cookie     accepted at
    {"xl",  "xl",  "sina",    "xl",  "GBQS",    A::kNone,      "",        C::kPartnerDomain, config::kSinaDomain},
    {"xy",  "xy",  "xunyou",  "xy",  "GHBCNS",  A::kAppKey,    "",        C::kChannelRedirect, ""},
    {"kx",  "kx",  "kaixin",  "kx",  "GT",      A::kNone,      "",        C::kPartnerDomain, config::kKaixinDomain},
    {"rr",  "rr",  "",        "rr",  "GHKBNS",  A::kRenren,    "renren",  C::kFixedPage, config::kRenrenSuccessPage},
    {"oa",  "zr",  "",        "oa",  "GHSIWX",  A::kNone,      "",        C::kNowhere, ""},
    {"ww",  "ww",  "17173",   "17",  "HCNSV",   A::kAppKey,    "",        C::kChannelRedirect, ""},
    {"21",  "21",  "2133",    "21",  "GHCBNS",  A::k2133,      "",        C::kChannelRedirect, ""},
    {"std", "std", "std",     "std", "GHCKBNS", A::kStd,       "",        C::kChannelRedirect, ""},
    {"36",  "36",  "360",     "36",  "GHBCKNS", A::k360,       "360",     C::kFixedPage, config::k360ApprovalPage},
    {"mf",  "mf",  "mofiee",  "mf",  "HCNSV",   A::kAppKey,    "",        C::kChannelRedirect, ""},
    {"yy",  "yy",  "",        "yy",  "GhYSW",   A::kNone,      "",        C::kNowhere, ""},
    {"cq",  "cq",  "cqdx",    "cq",  "GHBCNS",  A::kAuthLogin, "",        C::kChannelRedirect, ""},
    {"kw",  "kw",  "kuaiwan", "kw",  "GHKCBNS", A::kKuaiwan,   "kuaiwan", C::kChannelRedirect, ""},
    {"vg",  "vg",  "vgame",   "vg",  "GHKCBNS", A::kVgame,     "vgame",   C::kNowhere, ""},
    {"gd",  "gd",  "gddx",    "gd",  "GHBCNS",  A::kAppKey,    "",        C::kChannelRedirect, ""},
};

}  // namespace

const PartnerRoute* PartnerRoutesBegin() { return kRoutes; }
const PartnerRoute* PartnerRoutesEnd() { return kRoutes + sizeof kRoutes / sizeof kRoutes[0]; }

// Compares the whole text, case included; an unknown or empty type gives null.
const PartnerRoute* FindPartnerRoute(std::string_view type) {
  for (const PartnerRoute* route = PartnerRoutesBegin(); route != PartnerRoutesEnd(); ++route) {
    if (route->type == type) return route;
  }
  return nullptr;
}

// Differs from the lookup by type for one row: "zr" finds the "oa" route, while "oa" finds
// nothing.
const PartnerRoute* FindPartnerRouteByElement(std::string_view element) {
  for (const PartnerRoute* route = PartnerRoutesBegin(); route != PartnerRoutesEnd(); ++route) {
    if (route->element == element) return route;
  }
  return nullptr;
}

ActiveRoute ActiveRouteFor(const PartnerRoute& route, const ChannelCfg* channel) {
  ActiveRoute active;
  active.type = std::string(route.type);
  switch (route.accept) {
    case CodeAcceptance::kNowhere:
      break;
    case CodeAcceptance::kChannelRedirect:
      // Without a channel the page keeps its default; with one it is the redirect as configured,
      // not the escaped form the address carries.
      if (channel) active.accept_page = channel->redirect_url;
      break;
    case CodeAcceptance::kFixedPage:
      // "36" has a channel but ends here, since its address sends the partner to the fixed page
      // and not to the channel's redirect.
      active.accept_page = std::string(route.accept_at);
      break;
    case CodeAcceptance::kPartnerDomain:
      active.accept_domain = std::string(route.accept_at);
      break;
  }
  return active;
}

}  // namespace Veldra
