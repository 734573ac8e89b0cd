// The button strip: its buttons and its docking.
#include "login/dialogs/login_pass_dlg_win.h"

#include <optional>
#include <string>

#include "login/module/veldra_module_win.h"
#include "login/routes/partner_address.h"
#include "login/routes/partner_routes.h"
#include "login/ui/resource_ids.h"

namespace Veldra {
namespace {

// Turns the strip's button clicks into reports to the host, and then shows, hides or navigates the
// other dialogs through the module. OnInitDialog attaches the buttons and starts a 50 ms timer,
// whose ticks keep the strip at its offset as the host window moves. OnCommand goes on after a
// report only if the strip still belongs to the module.
constexpr UINT_PTR kDockTimer = 500;
constexpr UINT kDockPeriodMs = 50;
constexpr char kXunyouChannel[] = "xunyou";

// Tells the host `type`; false when the module (and so this strip) did not outlive the call.
bool Report(const CLoginPassDlg* strip, const char* type) {
  const CVeldra* module = CVeldra::Existing();
  if (!module) return false;
  if (IVeldraSink* sink = module->GetSink()) sink->OnLoginTypeSelected(type);
  // Looked up afresh, because the sink may have ended the module during the call and the earlier
  // pointer would then dangle.
  module = CVeldra::Existing();
  return module && module->login_pass_dlg() == strip;
}

void OpenXunyouPage(const CLoginPassDlg* strip) {
  CVeldra* module = CVeldra::Existing();
  if (!module) return;
  const std::optional<ChannelCfg> channel = module->channels().GetChannel(kXunyouChannel);
  if (!channel) return;
  // The page's redirect carries the partner's code: the browser dialog takes it for the "xy" route.
  if (COauthDlg* browser = module->oauth_dlg()) {
    // Set before the navigation, so that the route is already active when the redirect brings the
    // code.
    browser->SetActiveRoute(ActiveRouteFor(*FindPartnerRoute("xy"), &*channel));
  }
  module->Navigate(BuildPartnerAddress(AddressForm::kAppKey, *channel, RouteParameters()).c_str());
  if (!Report(strip, "xy")) return;
  module->Show(0, SW_SHOW);
}

}  // namespace

CLoginPassDlg::CLoginPassDlg() : ui::ModelessDialog(IDD_LOGIN_PASS_DLG) {}

CLoginPassDlg::~CLoginPassDlg() { Destroy(); }

bool CLoginPassDlg::OnInitDialog() {
  partner_.Attach(hwnd(), IDC_BUTTON_XUNYOU);
  more_.Attach(hwnd(), IDC_BUTTON_MORE);
  oa_.Attach(hwnd(), IDC_BUTTON_OA);
  StartTimer(kDockTimer, kDockPeriodMs);
  return true;
}

void CLoginPassDlg::OnTimer(UINT_PTR id) {
  if (id == kDockTimer) DockToHost(*this, offset_);
}

void CLoginPassDlg::OnCommand(uint16_t id, uint16_t notification, HWND control) {
  // Whatever is not a click on one of the three buttons keeps the base dialog's handling.
  if (notification != BN_CLICKED || (id != IDC_BUTTON_XUNYOU && id != IDC_BUTTON_MORE && id != IDC_BUTTON_OA)) {
    ui::ModelessDialog::OnCommand(id, notification, control);
    return;
  }
  switch (id) {
    case IDC_BUTTON_XUNYOU:
      OpenXunyouPage(this);
      return;
    case IDC_BUTTON_MORE:
      if (!Report(this, "more")) return;
      CVeldra::Existing()->Show(0, SW_SHOW);
      // Index 2 is the chooser. The direction comes from the flag and not from the window, so the
      // first click shows it.
      CVeldra::Existing()->Show(2, chooser_visible_ ? SW_HIDE : SW_SHOW);
      chooser_visible_ = !chooser_visible_;
      return;
    case IDC_BUTTON_OA:
      if (!Report(this, "oa")) return;
      CVeldra::Existing()->Show(0, SW_HIDE);
      return;
  }
}

}  // namespace Veldra
