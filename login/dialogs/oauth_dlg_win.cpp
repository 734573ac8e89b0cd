// The partner browser dialog: docking, fitting to the page, showing it, the code it takes from the partner's
// pages, the fall-back to the own-account route, and the keyboard hook.
#include "login/dialogs/oauth_dlg_win.h"

#include <cstring>

#include "login/dialogs/more_login_dlg_win.h"
#include "login/module/veldra_module_win.h"
#include "login/ui/resource_ids.h"
#include "login/ui/veldra_client_app_win.h"
#include "login/veldra_config.h"
#include "webctrl/browser_host/dom_win.h"

namespace Veldra {
namespace {

// Two timers and the browser's events drive the dialog. One timer keeps it at its offset from the
// host, the other sizes it when the page's size differs from the last one fitted. A completed
// document shrinks the window, then either stops early or is fitted, centred and shown, and is
// searched for a code for the host. Refused, failed and closing pages end in the own-account
// route. Handlers call the host last, as the dialog may be gone afterwards.
constexpr UINT_PTR kDockTimer = 500;
constexpr UINT_PTR kFitTimer = 501;
// Windows raises so short a period to its minimum of 10 ms.
constexpr UINT kTimerPeriodMs = 1;
constexpr UINT kLastHookedMessage = 0x109;  // WM_KEYFIRST up to WM_UNICHAR
constexpr UINT kOpenPageFailedMessage = WM_USER + 101;
// Addresses this short are no partner page (about:blank and the like).
constexpr size_t kShortAddress = 15;
constexpr int kShrunkSize = 10;

// Process-wide, as the hook procedure has no context of its own. UI thread only.
HHOOK g_hook = nullptr;
HWND g_hooked_browser = nullptr;

bool IsNavigationKey(const MSG& msg) {
  return (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) &&
         (msg.wParam == VK_TAB || msg.wParam == VK_RETURN || msg.wParam == VK_CONTROL);
}

// wchar_t has 16 bits on Windows, so the cast keeps the text as it is; the length is passed
// because a view need not end in a null.
std::string ToAnsiCodePage(std::u16string_view text) {
  return util::WideToAnsi(reinterpret_cast<const wchar_t*>(text.data()), text.size());
}

void HideWaitDialog() {
  if (CVeldra* module = CVeldra::Existing()) module->wait_dlg().Show(SW_HIDE);
}

}  // namespace

COauthDlg::COauthDlg() : ui::HtmlDialog(IDD_OAUTH_DLG, IDR_HTML_BLANK, IDC_BROWSER) {}

// Destroyed here and not left to the base class: in a base destructor the virtual OnDestroy no
// longer reaches this class, and the hook would stay installed.
COauthDlg::~COauthDlg() { Destroy(); }

void COauthDlg::GetSize(int* cx, int* cy) const {
  int width = fitted_width_;
  int height = fitted_height_;
  // The fitted size outlives the shrinking to 10 by 10, so it is reported even while the window is
  // small. Before the first fit the window itself is measured.
  if (width == 0 || height == 0) {
    const SIZE size = WindowSize();
    width = size.cx;
    height = size.cy;
  }
  if (cx) *cx = width;
  if (cy) *cy = height;
}

void COauthDlg::PrepareForPartnerPage(bool recentre) {
  if (recentre) {
    if (shown_) {
      // Measured before the Resize below. With left 100 and right 401 the centre is 301 / 2 + 100
      // = 250.
      const RECT rect = WindowRect();
      centre_ = {(rect.right - rect.left) / 2 + rect.left, (rect.bottom - rect.top) / 2 + rect.top};
    }
    navigation_failed_ = false;
  }
  shown_ = false;
  Show(SW_HIDE);
  Resize(kShrunkSize, kShrunkSize);
}

bool COauthDlg::HookInstalled() { return g_hook != nullptr; }

bool COauthDlg::OnInitDialog() {
  ui::HtmlDialog::OnInitDialog();
  // The dialog that finds no hook installs it for this thread and remembers owning it, so the end
  // of another dialog does not remove it.
  if (!g_hook) {
    g_hooked_browser = BrowserWindow();
    g_hook = SetWindowsHookExA(WH_GETMESSAGE, &COauthDlg::GetMessageHook, nullptr, GetCurrentThreadId());
    owns_hook_ = g_hook != nullptr;
  }
  StartTimer(kDockTimer, kTimerPeriodMs);
  StartTimer(kFitTimer, kTimerPeriodMs);
  return true;
}

void COauthDlg::OnTimer(UINT_PTR id) {
  if (id == kDockTimer) DockToHost(*this, offset_);
  if (id == kFitTimer) FitToPage();
}

void COauthDlg::OnDestroy() {
  if (owns_hook_) {
    UnhookWindowsHookEx(g_hook);
    g_hook = nullptr;
    g_hooked_browser = nullptr;
    owns_hook_ = false;
  }
  ui::HtmlDialog::OnDestroy();
}

std::vector<ui::HtmlDialog::ElementBinding> COauthDlg::ElementBindings() {
  return {{L"ButtonOK", [] {}}, {L"ButtonCancel", [] {}}};
}

SIZE COauthDlg::FrameThickness() const {
  RECT client = {};
  if (hwnd()) GetClientRect(hwnd(), &client);
  const SIZE window = WindowSize();
  return SIZE{window.cx - client.right, window.cy - client.bottom};
}

void COauthDlg::FitToPage() {
  const util::ComRef<IHTMLDocument2> document = Document();
  SIZE page = {};
  if (!document || !ReadPage(document.get(), &page)) return;
  // Compares page with page, not with the window: an unchanged page asks for no resize, and a
  // reset to -1, -1 makes the next tick fit again.
  if (page.cx != fitted_page_.cx || page.cy != fitted_page_.cy) ApplyFit(page);
}

bool COauthDlg::ReadPage(IHTMLDocument2* document, SIZE* page) const {
  int32_t width = 0;
  int32_t height = 0;
  if (!browser_host::ReadPageSize(document, &width, &height)) return false;
  *page = SIZE{width, height};
  return true;
}

void COauthDlg::ApplyFit(SIZE page) {
  const SIZE frame = FrameThickness();
  fitted_page_ = page;
  fitted_width_ = page.cx + frame.cx;
  fitted_height_ = page.cy + frame.cy;
  Resize(fitted_width_, fitted_height_);
}

void COauthDlg::CentreOverHost() {
  const CVeldra* module = CVeldra::Existing();
  const HWND host = module ? module->GetHostWndPtr() : nullptr;
  if (!host) return;
  POINT origin = {0, 0};
  RECT rect = {};
  if (!ClientToScreen(host, &origin) || !GetWindowRect(host, &rect)) return;
  const int host_width = rect.right - rect.left;
  const int host_height = rect.bottom - rect.top;
  // Needs the fitted size, so ApplyFit has to run first. The two heights are halved separately:
  // 450 / 2 - 201 / 2 + 20 is 145, where (450 - 201) / 2 + 20 would be 144.
  MoveTo(origin.x + (host_width - fitted_width_) / 2, origin.y + host_height / 2 - fitted_height_ / 2 + 20);
}

std::u16string COauthDlg::PageText(IHTMLDocument2* document) const {
  std::wstring text;
  if (!browser_host::ReadInnerText(browser_host::DocumentElement(document).get(), &text)) return std::u16string();
  return std::u16string(text.begin(), text.end());
}

void COauthDlg::TakeCode(PageEvent event, IDispatch* frame, const char* url, bool store) {
  PageState state;
  state.address = url;
  state.top_level = IsTopLevel(frame);
  state.stored_code = code_;
  std::u16string text;
  if (event == PageEvent::kDocumentComplete && state.top_level) {
    if (const util::ComRef<IHTMLDocument2> document = Document()) text = PageText(document.get());
  }
  state.page_text = text;
  const std::optional<AuthCode> found = ExtractAuthCode(event, state, active_route_, &ToAnsiCodePage);
  if (!found) return;
  // Stored before the host is called, since no member may be touched after that call.
  if (store) code_ = found->code;
  const CVeldra* module = CVeldra::Existing();
  if (IVeldraSink* sink = module ? module->GetSink() : nullptr) {
    // Copies: the host may end the module (and this dialog) from inside the call.
    const std::string code = found->code;
    const std::string type = found->type;
    const char* code_text = code.c_str();
    const char* type_text = type.c_str();
    sink->OnAuthCodeReceived(code_text, type_text);
  }
}

void COauthDlg::RunOwnAccountRoute() {
  if (chooser_) chooser_->OnLoginOA(nullptr);
}

void COauthDlg::OnBeforeNavigate2(IDispatch* frame, const char* url) {
  // The page's own script links keep the page's element bindings.
  if (std::strcmp(url, "javascript://") == 0) return;
  ui::HtmlDialog::OnBeforeNavigate2(frame, url);
}

void COauthDlg::OnNavigateComplete2(IDispatch* frame, const char* url) {
  TakeCode(PageEvent::kNavigateComplete, frame, url, /*store=*/true);
}

void COauthDlg::OnDocumentComplete(IDispatch* frame, const char* url) {
  ui::HtmlDialog::OnDocumentComplete(frame, url);
  Resize(kShrunkSize, kShrunkSize);
  // The window no longer has the page's size: the fitting timer restores it when no step below does (a frame
  // of the page completing on about:blank would otherwise leave a shown dialog at 10 by 10).
  fitted_page_ = {-1, -1};
  const std::string address = url;
  if (address == "about:blank" || address.size() <= kShortAddress || navigation_failed_) {
    HideWaitDialog();
    return;
  }
  // Checked before fitting, so the page of a refused login is not shown.
  const std::string denied = std::string(config::kRenrenDomain) + "/oauth/login_success.html?error=login_denied";
  if (address.find(denied) != std::string::npos) {
    RunOwnAccountRoute();
    return;
  }
  if (const util::ComRef<IHTMLDocument2> document = Document()) {
    SIZE page = {};
    // An unreadable size ends the handler with nothing shown and no code taken; the timer fits the
    // window once the size can be read.
    if (!ReadPage(document.get(), &page)) return;
    ApplyFit(page);
    // A resource page keeps its fitted size but is neither centred nor shown, and the wait dialog
    // stays up.
    if (address.find("res://") != std::string::npos) return;
    CentreOverHost();
    shown_ = true;
    HideWaitDialog();
    Show(SW_SHOW);
  }
  TakeCode(PageEvent::kDocumentComplete, frame, url, /*store=*/false);
}

void COauthDlg::OnNavigateError(IDispatch* /*frame*/, const char* url, int32_t /*status*/, bool* /*cancel*/) {
  if (std::strlen(url) <= kShortAddress) return;
  navigation_failed_ = true;
  HideWaitDialog();
  // Posted, so this handler does not wait for the chooser to deal with the message.
  if (chooser_ && chooser_->hwnd()) PostMessageA(chooser_->hwnd(), kOpenPageFailedMessage, 0, 0);
  RunOwnAccountRoute();
}

bool COauthDlg::OnWindowClosing(bool /*is_child_window*/, bool* cancel) {
  *cancel = true;
  RunOwnAccountRoute();
  return true;
}

LRESULT CALLBACK COauthDlg::GetMessageHook(int code, WPARAM wparam, LPARAM lparam) {
  // Messages that are merely peeked at are passed over, as they come again on removal and would be
  // handled twice.
  if (code >= 0 && wparam == PM_REMOVE && lparam) {
    MSG* msg = reinterpret_cast<MSG*>(lparam);
    if (msg->message >= WM_KEYFIRST && msg->message <= kLastHookedMessage && g_hooked_browser &&
        IsDialogMessageA(g_hooked_browser, msg)) {
      if (IsNavigationKey(*msg)) ui::CVeldraClientApp::Get().PreTranslateMessage(msg);
      // The dialog manager has handled the message; turned into WM_NULL it does nothing when the
      // message loop dispatches it, so the key does not act twice.
      msg->message = 0;
      msg->wParam = 0;
      msg->lParam = 0;
    }
  }
  return CallNextHookEx(g_hook, code, wparam, lparam);
}

}  // namespace Veldra
