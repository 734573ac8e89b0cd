// CMoreLoginDlg: the partner chooser docked to the host window (template 5006), whose page's elements start
// the login routes; the starters are its members.
#pragma once

#include "common/windows_lean.h"
#include "login/dialogs/docking_win.h"
#include "login/ui/html_dialog_win.h"

namespace Veldra {

class COauthDlg;

// Dialog index 2. Created by IVeldra::Init, shown or hidden by its start-up choice.
// Threads: the UI thread.
class CMoreLoginDlg : public ui::HtmlDialog {
 public:
  CMoreLoginDlg();
  ~CMoreLoginDlg() override;

  void SetOffset(int x, int y) { offset_ = {x, y}; }
  DockOffset offset() const { return offset_; }
  void SetOauthDlg(COauthDlg* browser) { browser_ = browser; }
  COauthDlg* oauth_dlg() const { return browser_; }

  // The route starters: the login-type table names them, the page's elements run them. Each takes the
  // clicked element (not read; the table passes null) and returns S_OK. A route's steps come with its route;
  // a starter without them does nothing.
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

 protected:
  bool OnInitDialog() override;
  void OnTimer(UINT_PTR id) override;

 private:
  COauthDlg* browser_ = nullptr;  // borrowed from the module
  DockOffset offset_;
};

}  // namespace Veldra
