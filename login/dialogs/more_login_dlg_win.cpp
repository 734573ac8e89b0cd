// The partner chooser: docking and the route starters.
#include "login/dialogs/more_login_dlg_win.h"

#include "login/ui/resource_ids.h"

namespace Veldra {
namespace {

constexpr UINT_PTR kDockTimer = 500;
constexpr UINT kDockPeriodMs = 50;

}  // namespace

CMoreLoginDlg::CMoreLoginDlg() : ui::HtmlDialog(IDD_MORE_LOGIN_DLG, IDR_HTML_BLANK, IDC_BROWSER) {}

CMoreLoginDlg::~CMoreLoginDlg() { Destroy(); }

bool CMoreLoginDlg::OnInitDialog() {
  ui::HtmlDialog::OnInitDialog();
  StartTimer(kDockTimer, kDockPeriodMs);
  return true;
}

void CMoreLoginDlg::OnTimer(UINT_PTR id) {
  if (id == kDockTimer) DockToHost(*this, offset_);
}

HRESULT CMoreLoginDlg::OnLoginSina(void*) { return S_OK; }
HRESULT CMoreLoginDlg::OnLoginXunyou(void*) { return S_OK; }
HRESULT CMoreLoginDlg::OnLoginKaixin(void*) { return S_OK; }
HRESULT CMoreLoginDlg::OnLoginRenren(void*) { return S_OK; }
HRESULT CMoreLoginDlg::OnLoginOA(void*) { return S_OK; }
HRESULT CMoreLoginDlg::OnLogin17173(void*) { return S_OK; }
HRESULT CMoreLoginDlg::OnLogin2133(void*) { return S_OK; }
HRESULT CMoreLoginDlg::OnLoginStd(void*) { return S_OK; }
HRESULT CMoreLoginDlg::OnLogin360(void*) { return S_OK; }
HRESULT CMoreLoginDlg::OnLoginMofiee(void*) { return S_OK; }
HRESULT CMoreLoginDlg::OnLoginYY(void*) { return S_OK; }
HRESULT CMoreLoginDlg::OnLoginCqdx(void*) { return S_OK; }
HRESULT CMoreLoginDlg::OnLoginKuaiwan(void*) { return S_OK; }
HRESULT CMoreLoginDlg::OnLoginVgame(void*) { return S_OK; }
HRESULT CMoreLoginDlg::OnLoginGddx(void*) { return S_OK; }

}  // namespace Veldra
