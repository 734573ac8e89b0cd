// The route starters' steps: each route of the route table run against the module, the browser dialog and the
// settings file.
#include <optional>
#include <string>

#include "login/config/login_settings_win.h"
#include "login/dialogs/more_login_dlg_win.h"
#include "login/dialogs/oauth_dlg_win.h"
#include "login/module/veldra_module_win.h"
#include "login/routes/cookie_clearing_win.h"
#include "login/routes/partner_routes.h"

namespace Veldra {
namespace {

// The steps after the busy guard. False ends the starter.
class RouteRun {
 public:
  RouteRun(CMoreLoginDlg* chooser, const PartnerRoute& route) : chooser_(chooser), route_(route) {}

  bool Step(char step) {
    CVeldra* module = CVeldra::Existing();
    if (!module) return false;
    switch (step) {
      case 'H': WriteHistoryLoginType(GetStarterCfgIniPath(), std::string(route_.reported)); return true;
      case 'h': WriteHistoryLoginType(GetCfgIniPath(), std::string(route_.reported)); return true;
      case 'B': chooser_->BeginPartnerLogin(module, true); return true;
      case 'C': return FindChannel(*module);
      case 'K': ClearPartnerCookies(CookieWord()); return true;
      case 'N': module->Navigate(Address().c_str()); return true;
      case 'S': Report(*module); return true;
      case 'V': module->Show(0, SW_SHOW); return true;
      case 'I': module->ShowOpenId(false); return true;
      case 'Y': module->ShowOpenId(true); return true;
      case 'W': module->wait_dlg().Show(SW_HIDE); return true;
      case 'X': module->Show(0, SW_HIDE); return true;
      case 'Q': chooser_->StartOAuthThread(std::string(route_.channel)); return true;
      case 'T': chooser_->RequestKaixinToken(); return true;
      default: return true;
    }
  }

 private:
  bool FindChannel(const CVeldra& module) {
    channel_ = module.channels().GetChannel(std::string(route_.channel));
    if (!channel_) return false;
    if (COauthDlg* browser = module.oauth_dlg()) browser->SetActiveRoute(ActiveRouteFor(route_, &*channel_));
    return true;
  }

  std::string CookieWord() const {
    if (!route_.cookie_word.empty()) return std::string(route_.cookie_word);
    return channel_ ? channel_->plt : std::string();
  }

  std::string Address() const {
    const RouteParameters parameters = ReadRouteParameters(GetCfgIniPath());
    return BuildPartnerAddress(route_.address, channel_ ? *channel_ : ChannelCfg(), parameters);
  }

  // The sink is the host's; the route is static data, so the text outlives anything the host does.
  void Report(const CVeldra& module) const {
    IVeldraSink* sink = module.GetSink();
    if (!sink) return;
    const char* type = route_.reported.data();
    sink->OnLoginTypeSelected(type);
  }

  CMoreLoginDlg* chooser_;
  const PartnerRoute& route_;
  std::optional<ChannelCfg> channel_;
};

}  // namespace

void CMoreLoginDlg::RunPartnerRoute(std::string_view type) {
  try {
    const PartnerRoute* route = FindPartnerRoute(type);
    CVeldra* module = CVeldra::Existing();
    if (!route || !module) return;
    std::string_view steps = route->steps;
    if (IsBusyGuarded(*route)) {
      if (IsBusy()) return;
      steps.remove_prefix(1);
    }
    // From here on the dialog takes codes for this route only, and only where it accepts them (a channel's
    // redirect once the channel is found).
    if (COauthDlg* browser = module->oauth_dlg()) browser->SetActiveRoute(ActiveRouteFor(*route, nullptr));
    RouteRun run(this, *route);
    for (const char step : steps) {
      if (!run.Step(step)) return;
    }
  } catch (...) {
    // A starter runs from a page click or the start-up: nothing crosses back.
  }
}

void CMoreLoginDlg::BeginPartnerLogin(CVeldra* module, bool recentre) {
  if (!module) return;
  COauthDlg* browser = module->oauth_dlg();
  if (!browser) return;
  browser->PrepareForPartnerPage(recentre);
  const POINT centre = browser->centre();
  module->ShowWaitDlg(centre.x, centre.y, SW_SHOW);
}

}  // namespace Veldra
