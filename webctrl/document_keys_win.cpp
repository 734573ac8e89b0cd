// The key-message subclass of the document window (a comctl32 subclass, so it chains with any other).
#include "webctrl/document_keys_win.h"

#include <commctrl.h>

namespace webctrl {
namespace {

constexpr UINT_PTR kSubclassId = 0x5A52;  // one subclass per window per control

}  // namespace

void DocumentKeys::Follow(HWND window, IOleInPlaceActiveObject* target) {
  target_ = target;
  if (window == window_) return;
  Release();
  target_ = target;
  if (!window || !IsWindow(window)) return;
  if (SetWindowSubclass(window, &DocumentKeys::Proc, kSubclassId, reinterpret_cast<DWORD_PTR>(this))) {
    window_ = window;
  }
}

void DocumentKeys::Release() {
  if (window_ && IsWindow(window_)) RemoveWindowSubclass(window_, &DocumentKeys::Proc, kSubclassId);
  window_ = nullptr;
  target_ = nullptr;
}

LRESULT CALLBACK DocumentKeys::Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                    DWORD_PTR self_data) {
  auto* self = reinterpret_cast<DocumentKeys*>(self_data);
  if (message >= WM_KEYDOWN && message <= WM_SYSDEADCHAR && self->target_) {
    MSG msg{};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wparam;
    msg.lParam = lparam;
    msg.time = static_cast<DWORD>(GetMessageTime());
    const DWORD pos = GetMessagePos();
    msg.pt.x = static_cast<short>(LOWORD(pos));
    msg.pt.y = static_cast<short>(HIWORD(pos));
    if (self->target_->TranslateAccelerator(&msg) == S_OK) return 1;
  } else if (message == WM_NCDESTROY) {
    // The window goes before the control lets go of it: forget it, so a later handle of the same value is
    // not taken for it.
    RemoveWindowSubclass(window, &DocumentKeys::Proc, kSubclassId);
    self->window_ = nullptr;
  }
  return DefSubclassProc(window, message, wparam, lparam);
}

}  // namespace webctrl
