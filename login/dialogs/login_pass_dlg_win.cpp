// The button strip: its buttons and its docking.
#include "login/dialogs/login_pass_dlg_win.h"

#include "login/ui/resource_ids.h"

namespace Veldra {
namespace {

constexpr UINT_PTR kDockTimer = 500;
constexpr UINT kDockPeriodMs = 50;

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

}  // namespace Veldra
