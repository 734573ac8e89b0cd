// CMoreLoginDlg: the partner chooser docked to the host window (template 5006), whose page's elements start
// the login routes; the starters are its members.
#pragma once

#include <string_view>

#include "common/windows_lean.h"
#include "login/dialogs/docking_win.h"
#include "login/ui/html_dialog_win.h"

namespace Veldra {

class COauthDlg;
class CVeldra;
struct PartnerRoute;

// Dialog index 2. Created by IVeldra::Init, shown or hidden by its start-up choice.
// Threads: the UI thread, except the busy counter, which the request-token workers change too.
class CMoreLoginDlg : public ui::HtmlDialog {
 public:
  CMoreLoginDlg();
  ~CMoreLoginDlg() override;

  void SetOffset(int x, int y) { offset_ = {x, y}; }
  DockOffset offset() const { return offset_; }
  void SetOauthDlg(COauthDlg* browser) { browser_ = browser; }
  COauthDlg* oauth_dlg() const { return browser_; }

  // The route starters: the login-type table names them, the page's elements run them. Each takes the
  // clicked element (not read; the table passes null) and returns S_OK. Each runs its route of the route
  // table (login/routes/partner_routes.h) through RunPartnerRoute.
  HRESULT OnLoginSina(void* element);
  HRESULT OnLoginXunyou(void* element);
  HRESULT OnLoginKaixin(void* element);
  HRESULT OnLoginRenren(void* element);
  HRESULT OnLoginOA(void* element);
  HRESULT OnLogin17173(void* element);
  HRESULT OnLogin2133(void* element);
  HRESULT OnLoginStd(void* element);
  HRESULT OnLogin360(void* element);
  HRESULT OnLoginMofiee(void* element);
  HRESULT OnLoginYY(void* element);
  HRESULT OnLoginCqdx(void* element);
  HRESULT OnLoginKuaiwan(void* element);
  HRESULT OnLoginVgame(void* element);
  HRESULT OnLoginGddx(void* element);

  // Runs the steps of the route of login type `type`, in its order (PartnerRoute::steps), against the module
  // as it stands; nothing without a module or for an unknown type. The host's sink may end the module from
  // inside its call: after that call the steps reach the module only through CVeldra::Existing(), never this
  // dialog.
  void RunPartnerRoute(std::string_view type);

  // Prepares the browser dialog for a new partner page (COauthDlg::PrepareForPartnerPage) and shows the wait
  // dialog centred on the browser dialog's remembered centre (hidden while that is 0, 0).
  void BeginPartnerLogin(CVeldra* module, bool recentre);

  // The busy counter: while a request-token request runs it is not 0, and every starter with the busy guard
  // returns at once. Raised and lowered with interlocked operations, from any thread.
  void EnterBusy() { InterlockedIncrement(&busy_); }
  void LeaveBusy() { InterlockedDecrement(&busy_); }
  bool IsBusy() const { return InterlockedCompareExchange(const_cast<volatile LONG*>(&busy_), 0, 0) != 0; }

 protected:
  bool OnInitDialog() override;
  void OnTimer(UINT_PTR id) override;

 private:
  COauthDlg* browser_ = nullptr;  // borrowed from the module
  DockOffset offset_;
  volatile LONG busy_ = 0;
};

}  // namespace Veldra
