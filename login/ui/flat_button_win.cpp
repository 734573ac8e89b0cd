// Flat bitmap buttons.
#include "login/ui/flat_button_win.h"

namespace ui {

// Takes over a dialog's button and paints it from a strip of frames, one per state. Attach ties
// the object to the window through GWLP_USERDATA and swaps in ButtonProc, which finds the object
// again and calls Handle. Mouse messages change the state and go on to the former procedure, while
// painting is done here alone. The tie is undone by whichever ends first: the window in
// WM_NCDESTROY, or the object in this destructor, which also deletes the bitmap.
CFlatButton::~CFlatButton() {
  if (hwnd_ && IsWindow(hwnd_)) {
    SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(base_proc_));
    SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
  }
  if (bitmap_) DeleteObject(bitmap_);
}

bool CFlatButton::Attach(HWND dialog, int id) {
  const HWND button = GetDlgItem(dialog, id);
  if (!button || hwnd_) return false;
  hwnd_ = button;
  // The pointer is set before the procedure, so ButtonProc does not meet a window without its
  // object.
  SetWindowLongPtrA(button, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  base_proc_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CFlatButton::ButtonProc)));
  return true;
}

void CFlatButton::SetBitmap(HBITMAP bitmap) {
  // Setting the same bitmap again must not delete it.
  if (bitmap_ && bitmap_ != bitmap) DeleteObject(bitmap_);
  bitmap_ = bitmap;
  if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

LRESULT CALLBACK CFlatButton::ButtonProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* self = reinterpret_cast<CFlatButton*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (!self) return DefWindowProcA(window, message, wparam, lparam);
  try {
    return self->Handle(message, wparam, lparam);
  } catch (...) {
    // An exception must not travel through the system code that called this procedure.
    return 0;
  }
}

LRESULT CFlatButton::Handle(UINT message, WPARAM wparam, LPARAM lparam) {
  // WM_NCDESTROY clears hwnd_, yet the call at the end still needs the handle.
  const HWND window = hwnd_;
  const WNDPROC base = base_proc_;
  switch (message) {
    case WM_MOUSEMOVE: {
      TRACKMOUSEEVENT track = {sizeof(TRACKMOUSEEVENT), TME_LEAVE, window, HOVER_DEFAULT};
      // A leave request is used up once WM_MOUSELEAVE arrives, so moves keep renewing it.
      TrackMouseEvent(&track);
      // Only from normal, so that dragging over a pressed button does not release it.
      if (state_ == kNormal) SetState(kHover);
      break;
    }
    case WM_MOUSELEAVE:
      SetState(kNormal);
      break;
    case WM_LBUTTONDOWN:
      SetState(kPressed);
      break;
    case WM_LBUTTONUP:
      SetState(kHover);
      break;
    case WM_PAINT:
      Paint();
      // The former procedure would draw its own button over this one.
      return 0;
    case WM_NCDESTROY:
      SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(base));
      SetWindowLongPtrA(window, GWLP_USERDATA, 0);
      hwnd_ = nullptr;
      break;
    default:
      break;
  }
  return CallWindowProcA(base, window, message, wparam, lparam);
}

void CFlatButton::SetState(State state) {
  // Mouse moves come in streams; an unchanged state causes no repaint.
  if (state_ == state) return;
  state_ = state;
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void CFlatButton::Paint() {
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(hwnd_, &paint);
  if (!dc) return;
  RECT client;
  GetClientRect(hwnd_, &client);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  if (bitmap_) {
    const HDC memory = CreateCompatibleDC(dc);
    const HGDIOBJ previous = SelectObject(memory, bitmap_);
    // The state picks the frame: with a client width of 80, state 2 copies from x = 160. A frame
    // must therefore be as wide as the button.
    BitBlt(dc, 0, 0, width, height, memory, static_cast<int>(state_) * width, 0, SRCCOPY);
    SelectObject(memory, previous);
    DeleteDC(memory);
  } else {
    UINT face = DFCS_BUTTONPUSH;
    if (state_ == kPressed) face |= DFCS_PUSHED;
    if (state_ == kHover) face |= DFCS_HOT;
    DrawFrameControl(dc, &client, DFC_BUTTON, face);
    char caption[64] = {};
    GetWindowTextA(hwnd_, caption, sizeof caption);
    const auto font = reinterpret_cast<HGDIOBJ>(SendMessageA(hwnd_, WM_GETFONT, 0, 0));
    const HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, caption, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The font belongs to the control, so it is only taken out of the DC and not deleted.
    if (previous) SelectObject(dc, previous);
  }
  EndPaint(hwnd_, &paint);
}

}  // namespace ui
