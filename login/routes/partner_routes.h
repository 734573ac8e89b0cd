// The partner login routes: for each login type, the chooser page element that starts it, its channel, what it
// records and reports, the steps its starter runs in order, its address, the word whose cookies it clears and
// where a partner's code is accepted for it. Pure data; the chooser's starters run it (more_login_dlg_win.h),
// and the chooser page's element bindings can find a route by its element.
#pragma once

#include <string_view>

#include "login/config/channel_cfg.h"
#include "login/routes/auth_code.h"
#include "login/routes/partner_address.h"

namespace Veldra {

// Where the browser dialog accepts a partner's code for the route (see ExtractAuthCode).
enum class CodeAcceptance {
  kNowhere,          // the route takes no code from the browser
  kChannelRedirect,  // on the channel's redirect_url, where the route sends the partner back
  kFixedPage,        // on `accept_at`, the page the route sends the partner back to
  kPartnerDomain,    // on a page of the domain `accept_at`: the partner shows its verifier itself
};

// The starter's steps, one letter each, run in order:
//   G  busy guard: while the chooser's busy counter is not 0, the starter returns at once
//   H  [History] LoginType = reported, written through ".\Corvane.ini";  h  the same through the full path
//   B  BeginPartnerLogin with recentring: browser hidden and shrunk, the wait dialog shown
//   C  the channel by name; when it is missing the starter ends here
//   K  the partner's cookies are cleared (cookie_word; empty: the channel's plt)
//   N  the browser dialog goes to the route's address
//   S  the host hears OnLoginTypeSelected(reported), when it has given a sink
//   V  the browser dialog is shown
//   I  IVeldra::ShowOpenId(false)
//   Y  the voice SDK's open-id window over the host window, when the SDK is loaded
//   W  the wait dialog is hidden;  X  the browser dialog is hidden
//   T  "kx": the whole request-token flow on this thread (CMoreLoginDlg::RequestKaixinToken)
//   Q  "xl": the request-token worker for the route's channel (CMoreLoginDlg::StartOAuthThread)
struct PartnerRoute {
  std::string_view type;        // key of the login-type table ("gd" is reachable from the chooser page only)
  std::string_view element;     // the chooser page element that runs it
  std::string_view channel;     // the channel it looks up; empty: none
  std::string_view reported;    // [History] LoginType and what the host is told
  std::string_view steps;
  AddressForm address;
  std::string_view cookie_word;
  CodeAcceptance accept;
  std::string_view accept_at;  // kFixedPage: the page; kPartnerDomain: the domain
};

// Every route, the fourteen types of the login-type table and "gd".
const PartnerRoute* FindPartnerRoute(std::string_view type);
const PartnerRoute* FindPartnerRouteByElement(std::string_view element);
// The routes in the order of the login-type table's starters, then "gd".
const PartnerRoute* PartnerRoutesBegin();
const PartnerRoute* PartnerRoutesEnd();

// Whether the starter runs the busy guard first.
inline bool IsBusyGuarded(const PartnerRoute& route) { return !route.steps.empty() && route.steps[0] == 'G'; }

// What the browser dialog accepts once `route` has started; `channel` is the route's channel when it has
// been found (null before, or when it is missing: a channel redirect then accepts nothing).
ActiveRoute ActiveRouteFor(const PartnerRoute& route, const ChannelCfg* channel);

}  // namespace Veldra
