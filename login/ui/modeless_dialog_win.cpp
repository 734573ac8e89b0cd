// Modeless dialogs from resource templates.
#include "login/ui/modeless_dialog_win.h"

#include "login/ui/veldra_client_app_win.h"

namespace ui {

// The derived part is already gone here, so closing messages reach this class's own handlers. A
// subclass with work in OnDestroy must call Destroy in its own destructor, as HtmlDialog does.
ModelessDialog::~ModelessDialog() { Destroy(); }

bool ModelessDialog::Create(HWND parent) {
  if (hwnd_) return false;
  // The object travels as the parameter of WM_INITDIALOG, so DialogProc sets hwnd_ and
  // OnInitDialog runs before this call returns.
  const HWND window = CreateDialogParamA(CVeldraClientApp::ResourceModule(), MAKEINTRESOURCEA(template_id_), parent,
                                         &ModelessDialog::DialogProc, reinterpret_cast<LPARAM>(this));
  // The comparison also fails when the window was destroyed during its own creation, since
  // WM_NCDESTROY has then cleared hwnd_.
  return window != nullptr && hwnd_ == window;
}

void ModelessDialog::Destroy() {
  // hwnd_ is cleared by DialogProc inside this call, so a second Destroy finds nothing to do.
  if (hwnd_) DestroyWindow(hwnd_);
}

void ModelessDialog::Show(int command) const {
  if (hwnd_) ShowWindow(hwnd_, command);
}

bool ModelessDialog::IsVisible() const { return hwnd_ && IsWindowVisible(hwnd_); }

RECT ModelessDialog::WindowRect() const {
  RECT rect = {};
  if (hwnd_) GetWindowRect(hwnd_, &rect);
  return rect;
}

SIZE ModelessDialog::WindowSize() const {
  const RECT rect = WindowRect();
  // A window from (80, 80) to (780, 580) gives 700 by 500; without a window the zero rectangle
  // gives 0 by 0.
  return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

void ModelessDialog::MoveTo(int x, int y) const {
  if (!hwnd_) return;
  const RECT rect = WindowRect();
  if (rect.left == x && rect.top == y) return;
  MoveWindow(hwnd_, x, y, rect.right - rect.left, rect.bottom - rect.top, TRUE);
}

void ModelessDialog::Resize(int cx, int cy) const {
  if (hwnd_) SetWindowPos(hwnd_, nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool ModelessDialog::PreTranslateMessage(MSG* msg) {
  const bool keyboard = msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST;
  const bool mouse = msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST;
  if (!hwnd_ || (!keyboard && !mouse)) return false;
  return IsDialogMessageA(hwnd_, msg) != FALSE;
}

void ModelessDialog::OnCommand(uint16_t id, uint16_t /*notification*/, HWND /*control*/) {
  if (id == IDOK) OnOK();
  if (id == IDCANCEL) OnCancel();
}

void ModelessDialog::OnOK() { Show(SW_HIDE); }

void ModelessDialog::OnCancel() { Show(SW_HIDE); }

UINT_PTR ModelessDialog::StartTimer(UINT_PTR id, UINT period_ms) const {
  // With no callback the ticks arrive as WM_TIMER and reach OnTimer through Dispatch. Zero means
  // no timer was started.
  return hwnd_ ? SetTimer(hwnd_, id, period_ms, nullptr) : 0;
}

INT_PTR CALLBACK ModelessDialog::DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  ModelessDialog* self = nullptr;
  if (message == WM_INITDIALOG) {
    self = reinterpret_cast<ModelessDialog*>(lparam);
    // The pointer is stored before Dispatch because OnInitDialog can itself cause messages to this
    // window, and those look it up here.
    SetWindowLongPtrA(window, DWLP_USER, lparam);
    self->hwnd_ = window;
    CVeldraClientApp::Get().AddDialog(self);
  } else {
    self = reinterpret_cast<ModelessDialog*>(GetWindowLongPtrA(window, DWLP_USER));
  }
  // Messages that precede WM_INITDIALOG, such as WM_SETFONT, find no object yet and get the
  // default handling.
  if (!self) return FALSE;
  INT_PTR result = FALSE;
  try {
    result = self->Dispatch(message, wparam, lparam);
  } catch (...) {
    result = FALSE;  // nothing crosses into the system's dialog manager
  }
  // This is the last message a window receives. hwnd_ stays valid until now, so OnDestroy, run
  // earlier on WM_DESTROY, can still use it. As self is used here after its handler returned, a
  // handler must not delete the dialog while the window is being destroyed.
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrA(window, DWLP_USER, 0);
    CVeldraClientApp::Get().RemoveDialog(self);
    self->hwnd_ = nullptr;
  }
  return result;
}

INT_PTR ModelessDialog::Dispatch(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog() ? TRUE : FALSE;
    case WM_TIMER:
      OnTimer(static_cast<UINT_PTR>(wparam));
      return TRUE;
    case WM_COMMAND:
      OnCommand(LOWORD(wparam), HIWORD(wparam), reinterpret_cast<HWND>(lparam));
      return TRUE;
    case WM_DESTROY:
      OnDestroy();
      return TRUE;
    default: {
      INT_PTR result = FALSE;
      // FALSE for an unhandled message leaves it to the dialog manager's default handling,
      // whatever OnMessage wrote to result.
      return OnMessage(message, wparam, lparam, &result) ? result : FALSE;
    }
  }
}

}  // namespace ui
