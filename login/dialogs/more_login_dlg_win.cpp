// The partner chooser: its page, the page's elements, its size, its keys, its messages and its docking.
#include "login/dialogs/more_login_dlg_win.h"

#include <cstring>

#include "login/routes/partner_routes.h"
#include "login/ui/resource_ids.h"
#include "login/veldra_config.h"
#include "webctrl/browser_host/dom_win.h"

namespace Veldra {
namespace {

// Runs the partner chooser: OnInitDialog opens the page from the current directory and starts the
// docking timer, and each completed page sets the dialog's size. Clicks on the page's elements and
// the OnLogin starters called from the login-type table meet in RunPartnerRoute, so both ways
// follow the same steps. OnMessage takes in the token worker's result and the browser dialog's
// report of a failed page.
constexpr UINT_PTR kDockTimer = 500;
constexpr UINT kDockPeriodMs = 50;
constexpr char kOpenPageFailedText[] = "打开登录页面失败!请重新选择!";

// The current directory joined with the page's path; empty when that does not fit in MAX_PATH.
std::string ChooserPagePath() {
  char directory[MAX_PATH] = {};
  const DWORD length = GetCurrentDirectoryA(MAX_PATH, directory);
  // When the buffer is too small the call returns the size it needs, so a length of MAX_PATH or
  // more means there is no usable directory.
  if (length == 0 || length >= MAX_PATH) return std::string();
  std::string path(directory, length);
  path += config::kChooserPage;
  // MAX_PATH includes the terminating null, so the longest path accepted has 259 characters.
  if (path.size() >= MAX_PATH) return std::string();
  return path;
}

}  // namespace

CMoreLoginDlg::CMoreLoginDlg() : ui::HtmlDialog(IDD_MORE_LOGIN_DLG, IDR_HTML_BLANK, IDC_BROWSER) {}

CMoreLoginDlg::~CMoreLoginDlg() {
  Destroy();
  // Closing the handle does not stop a worker that is still running; it only gives up this
  // reference to the thread.
  if (oauth_thread_) CloseHandle(oauth_thread_);
}

bool CMoreLoginDlg::OnInitDialog() {
  ui::HtmlDialog::OnInitDialog();
  const std::string page = ChooserPagePath();
  if (!page.empty()) Navigate(page.c_str());
  StartTimer(kDockTimer, kDockPeriodMs);
  return true;
}

void CMoreLoginDlg::OnTimer(UINT_PTR id) {
  if (id == kDockTimer) DockToHost(*this, offset_);
}

bool CMoreLoginDlg::OnMessage(UINT message, WPARAM wparam, LPARAM lparam, INT_PTR* result) {
  switch (message) {
    case kNavigateUrlMessage:
      OnNavigateUrl(static_cast<uint32_t>(wparam));
      *result = TRUE;
      return true;
    case kOpenPageFailedMessage:
      OnOpenPageFailed();
      *result = TRUE;
      return true;
    default:
      return ui::HtmlDialog::OnMessage(message, wparam, lparam, result);
  }
}

// A modal box: the call returns only when the user closes it, while its own loop keeps dispatching
// this thread's messages.
void CMoreLoginDlg::OnOpenPageFailed() { MessageBoxA(nullptr, kOpenPageFailedText, "", MB_OK); }

bool CMoreLoginDlg::PreTranslateMessage(MSG* msg) {
  // Only the press is swallowed; the release of Shift goes on to the base class.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_SHIFT) return true;
  return ui::HtmlDialog::PreTranslateMessage(msg);
}

std::vector<ui::HtmlDialog::ElementBinding> CMoreLoginDlg::ElementBindings() {
  std::vector<ElementBinding> bindings = {
      {L"ButtonOK", [this] { OnOK(); }},
      {L"ButtonCancel", [this] { OnCancel(); }},
      {L"close", [] {}},
      {L"move_wnd", [] {}},
  };
  for (const PartnerRoute* route = PartnerRoutesBegin(); route != PartnerRoutesEnd(); ++route) {
    // The lambda copies the view and not its characters, so the route table's text has to outlive
    // the bindings.
    const std::string_view type = route->type;
    bindings.push_back({std::wstring(route->element.begin(), route->element.end()), [this, type] {
                          RunPartnerRoute(type);
                        }});
  }
  return bindings;
}

void CMoreLoginDlg::OnDocumentComplete(IDispatch* frame, const char* url) {
  ui::HtmlDialog::OnDocumentComplete(frame, url);
  const util::ComRef<IHTMLDocument2> document = Document();
  if (!document) return;
  // Shrunk before measuring, because a body's scroll size is not smaller than its visible area; a
  // small page after a large one would otherwise keep the large size.
  Resize(1, 1);
  int32_t width = 0;
  int32_t height = 0;
  if (!browser_host::ReadScrollSize(browser_host::Body(document.get()).get(), &width, &height)) return;
  if (std::strstr(url, "res://") == nullptr) Resize(width, height - 2);
}

// The starters share one signature so that the login-type table can hold pointers to them. S_OK
// says nothing about how the route went.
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
