// The partner browser dialog: docking, size and the keyboard hook.
#include "login/dialogs/oauth_dlg_win.h"

#include "login/ui/resource_ids.h"
#include "login/ui/veldra_client_app_win.h"

namespace Veldra {
namespace {

constexpr UINT_PTR kDockTimer = 500;
constexpr UINT kTimerPeriodMs = 1;
constexpr UINT kLastHookedMessage = 0x109;  // WM_KEYFIRST up to WM_UNICHAR

// Process-wide, as the hook procedure has no context of its own. UI thread only.
HHOOK g_hook = nullptr;
HWND g_hooked_browser = nullptr;

bool IsNavigationKey(const MSG& msg) {
  return (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP) &&
         (msg.wParam == VK_TAB || msg.wParam == VK_RETURN || msg.wParam == VK_CONTROL);
}

}  // namespace

COauthDlg::COauthDlg() : ui::HtmlDialog(IDD_OAUTH_DLG, IDR_HTML_BLANK, IDC_BROWSER) {}

COauthDlg::~COauthDlg() { Destroy(); }

void COauthDlg::GetSize(int* cx, int* cy) const {
  int width = fitted_width_;
  int height = fitted_height_;
  if (width == 0 || height == 0) {
    const SIZE size = WindowSize();
    width = size.cx;
    height = size.cy;
  }
  if (cx) *cx = width;
  if (cy) *cy = height;
}

bool COauthDlg::HookInstalled() { return g_hook != nullptr; }

bool COauthDlg::OnInitDialog() {
  ui::HtmlDialog::OnInitDialog();
  if (!g_hook) {
    g_hooked_browser = BrowserWindow();
    g_hook = SetWindowsHookExA(WH_GETMESSAGE, &COauthDlg::GetMessageHook, nullptr, GetCurrentThreadId());
    owns_hook_ = g_hook != nullptr;
  }
  StartTimer(kDockTimer, kTimerPeriodMs);
  return true;
}

void COauthDlg::OnTimer(UINT_PTR id) {
  if (id == kDockTimer) DockToHost(*this, offset_);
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

LRESULT CALLBACK COauthDlg::GetMessageHook(int code, WPARAM wparam, LPARAM lparam) {
  if (code >= 0 && wparam == PM_REMOVE && lparam) {
    MSG* msg = reinterpret_cast<MSG*>(lparam);
    if (msg->message >= WM_KEYFIRST && msg->message <= kLastHookedMessage && g_hooked_browser &&
        IsDialogMessageA(g_hooked_browser, msg)) {
      if (IsNavigationKey(*msg)) ui::CVeldraClientApp::Get().PreTranslateMessage(msg);
      msg->message = 0;
      msg->wParam = 0;
      msg->lParam = 0;
    }
  }
  return CallNextHookEx(g_hook, code, wparam, lparam);
}

}  // namespace Veldra
