// CMoreLoginDlg: the partner chooser docked to the host window (template 5006), whose page "web\index.html"
// under the current directory starts the login routes from its elements; the starters are its members, and so
// are the request-token flows of the two partners that need a token first.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/windows_lean.h"
#include "login/config/channel_cfg.h"
#include "login/dialogs/docking_win.h"
#include "login/oauth/token_hand_over.h"
#include "login/oauth/token_request_sources.h"
#include "login/oauth/token_worker_win.h"
#include "login/ui/html_dialog_win.h"

namespace Veldra {

class COauthDlg;
class CVeldra;
struct PartnerRoute;

// Where the request-token flows send their requests and take their nonces and timestamps. The defaults are the
// configured endpoints and the system's sources; tests give loopback endpoints and sources of their own.
struct TokenFlowSettings {
  std::string kaixin_endpoint;
  std::string sina_endpoint;
  std::string unreachable;  // where the browser dialog goes without a token
  TokenRequestSources* sources = nullptr;  // borrowed; must outlive the dialog
};
TokenFlowSettings DefaultTokenFlowSettings();

// Dialog index 2. Created by IVeldra::Init, shown or hidden by its start-up choice.
// Threads: the UI thread, except the busy counter and the hand-over table, which the request-token workers
// share (TokenHandOver).
// Edges: the page's element handlers and the starters may see the module ended by the host's sink from inside
// its call; nothing touches the dialog after that call. A worker still running when the dialog goes finishes
// on its copies and its result is dropped.
class CMoreLoginDlg : public ui::HtmlDialog {
 public:
  // The hand-over message of the "xl" worker: wParam is the number of its result in the hand-over table.
  static constexpr UINT kNavigateUrlMessage = WM_USER + 100;
  // Posted by the browser dialog when a partner's page could not be opened.
  static constexpr UINT kOpenPageFailedMessage = WM_USER + 101;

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
  // returns at once. Raised and lowered atomically, from any thread.
  void EnterBusy() { hand_over_->EnterBusy(); }
  void LeaveBusy() { hand_over_->LeaveBusy(); }
  bool IsBusy() const { return hand_over_->IsBusy(); }

  // "kx", on this thread: busy counter raised; [History] LoginType "kx"; BeginPartnerLogin; channel "kaixin"
  // (missing: the counter is lowered and nothing else happens); the partner's cookies ("kaixin001") cleared;
  // the signed request and its reply; the browser dialog keeps the code token:secret and goes to the
  // partner's authorisation page, or without a token to the unreachable address; the host hears "kx"; the
  // counter is lowered. Blocks for the request.
  void RequestKaixinToken();
  // "xl", the part on this thread: busy counter raised; [History] LoginType "xl"; a worker started for the
  // channel named `partner_word` ("sina"; missing: a request is not made and the unreachable address is
  // handed over). Its result comes back through kNavigateUrlMessage (OnNavigateUrl).
  void StartOAuthThread(const std::string& partner_word);
  // A worker's result `id`: the browser dialog keeps its code and goes to its address, and the busy counter is
  // lowered. A number that names no finished request (a forged or repeated message) does nothing.
  void OnNavigateUrl(uint32_t id);
  // The message box "打开登录页面失败!请重新选择!" (no owner, empty caption, OK).
  void OnOpenPageFailed();

  void SetTokenFlowSettings(TokenFlowSettings settings) { token_settings_ = std::move(settings); }
  const TokenFlowSettings& token_flow_settings() const { return token_settings_; }
  // Requests whose result was not handed over yet.
  size_t pending_token_requests() const { return hand_over_->pending(); }

  // Shift pressed in the chooser does not reach the page; everything else takes the usual way.
  bool PreTranslateMessage(MSG* msg) override;

 protected:
  bool OnInitDialog() override;
  void OnTimer(UINT_PTR id) override;
  bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, INT_PTR* result) override;
  // ButtonOK and ButtonCancel: the dialog's OK and Cancel; "close" and "move_wnd": nothing; every route's
  // element: that route's starter.
  std::vector<ElementBinding> ElementBindings() override;
  // Sized to the page's body: scrollWidth by scrollHeight - 2 (a resource page only shrinks to 1 by 1).
  void OnDocumentComplete(IDispatch* frame, const char* url) override;

 private:
  // The request for `channel` (none: no request), with a fresh nonce and the current time; no request either
  // when the random source fails.
  TokenJob TokenJobFor(TokenFlow flow, const std::optional<ChannelCfg>& channel) const;

  COauthDlg* browser_ = nullptr;  // borrowed from the module
  DockOffset offset_;
  std::shared_ptr<TokenHandOver> hand_over_ = std::make_shared<TokenHandOver>();
  TokenFlowSettings token_settings_ = DefaultTokenFlowSettings();
  std::string oauth_word_;          // the partner word of the last worker
  HANDLE oauth_thread_ = nullptr;   // the last worker; closed when the next one starts and with the dialog
};

}  // namespace Veldra
