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

HRESULT CMoreLoginDlg::OnLoginSina(void*) { RunPartnerRoute("xl"); return S_OK; }
HRESULT CMoreLoginDlg::OnLoginXunyou(void*) { RunPartnerRoute("xy"); return S_OK; }
HRESULT CMoreLoginDlg::OnLoginKaixin(void*) { RunPartnerRoute("kx"); return S_OK; }
HRESULT CMoreLoginDlg::OnLoginRenren(void*) { RunPartnerRoute("rr"); return S_OK; }
HRESULT CMoreLoginDlg::OnLoginOA(void*) { RunPartnerRoute("oa"); return S_OK; }
HRESULT CMoreLoginDlg::OnLogin17173(void*) { RunPartnerRoute("ww"); return S_OK; }
HRESULT CMoreLoginDlg::OnLogin2133(void*) { RunPartnerRoute("21"); return S_OK; }
HRESULT CMoreLoginDlg::OnLoginStd(void*) { RunPartnerRoute("std"); return S_OK; }
HRESULT CMoreLoginDlg::OnLogin360(void*) { RunPartnerRoute("36"); return S_OK; }
HRESULT CMoreLoginDlg::OnLoginMofiee(void*) { RunPartnerRoute("mf"); return S_OK; }
HRESULT CMoreLoginDlg::OnLoginYY(void*) { RunPartnerRoute("yy"); return S_OK; }
HRESULT CMoreLoginDlg::OnLoginCqdx(void*) { RunPartnerRoute("cq"); return S_OK; }
HRESULT CMoreLoginDlg::OnLoginKuaiwan(void*) { RunPartnerRoute("kw"); return S_OK; }
HRESULT CMoreLoginDlg::OnLoginVgame(void*) { RunPartnerRoute("vg"); return S_OK; }
HRESULT CMoreLoginDlg::OnLoginGddx(void*) { RunPartnerRoute("gd"); return S_OK; }

}  // namespace Veldra
