// The service panel: its initialisation, the web control's life, the close rules and the drag.
#include "panel/zrwq_panel_win.h"

#include <cstring>
#include <string>

namespace panel {
namespace {

// Letter case folded for single-byte characters only: a GBK trail byte can fall in the ASCII letters.
bool EqualsIgnoringAsciiCase(const char* text, const char* lower) {
  // The loop stops at the first end of either text, so the test after it is true only when both
  // end together: "YES" equals "yes", "yes1" does not.
  for (; *text && *lower; ++text, ++lower) {
    char c = *text;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != *lower) return false;
  }
  return *text == *lower;
}

constexpr size_t kCaptionChars = 255;

}  // namespace

void __stdcall CPanelWebEvents::OnBeforeNavigate2(IZRWebCtrl*, IDispatch*, const char*) {}

void __stdcall CPanelWebEvents::OnDocumentComplete(IZRWebCtrl* control, IDispatch* frame, const char*) {
  if (!control) return;
  if (IZRWebDocument* document = control->GetFrameDocument(frame)) {
    document->InstallUIHandler();
    document->Release();
  }
}

void __stdcall CPanelWebEvents::OnNavigateComplete2(IZRWebCtrl*, IDispatch*, const char*) {}

void __stdcall CPanelWebEvents::OnNavigateError(IZRWebCtrl*, IDispatch*, const char*, int, bool*) {}

CZRWQPanel::~CZRWQPanel() {
  // The control's code lives in the library and its events go to events_, so it must be gone
  // before the library is unloaded and the members are destroyed.
  DestroyWebCtrl();
  if (web_library_) FreeLibrary(web_library_);
  web_library_ = nullptr;
}

int CZRWQPanel::OnInit() {
  if (!LoadBitmap(layout_.panel_bitmap)) return -1;
  // Must follow LoadBitmap, which switches the region off.
  SetSkinRegion(true);
  const std::string caption(layout_.close_caption, strnlen(layout_.close_caption, kCaptionChars));
  const LayoutRect& button = layout_.close_button;
  if (!close_button_.Create(caption.c_str(), button.x, button.y, button.width, button.height, GetHwnd(),
                            kCloseButtonId)) {
    return -1;
  }
  close_button_.LoadBitmap(layout_.close_bitmap);
  return LoadWebCtrl() ? 0 : -1;
}

bool CZRWQPanel::LoadWebCtrl() {
  if (!web_library_) web_library_ = LoadLibraryA(kWebCtrlLibrary);
  if (!web_library_) return false;
  const auto create = reinterpret_cast<ZRCreateWebCtrlFn>(
      reinterpret_cast<void*>(GetProcAddress(web_library_, kWebCtrlFactory)));
  if (!create) return false;
  const LayoutRect& web = layout_.web_ctrl;
  IZRWebCtrl* control = create(&kWebCtrlVersion, GetHwnd(), web.x, web.y, web.width, web.height);
  if (!control) return false;
  web_ctrl_ = control;
  control->SetEventSink(&events_);
  control->Show();
  return true;
}

void CZRWQPanel::DestroyWebCtrl() {
  if (!web_ctrl_) return;
  IZRWebCtrl* control = web_ctrl_;
  // Cleared first, so a call that comes back in during Stop or Destroy finds no control and does
  // not end it twice.
  web_ctrl_ = nullptr;
  control->Stop();
  control->Destroy();
}

void CZRWQPanel::SetDragFlags(bool a, bool b) {
  drag_a_ = a;
  drag_b_ = b;
}

void CZRWQPanel::Show(bool show, const char* url) {
  if (show) {
    // Hiding destroys the control, so the next showing builds a new one; the library stays loaded
    // in between.
    if (!web_ctrl_) LoadWebCtrl();
    if (web_ctrl_ && url && std::strlen(url) > kShortestUrl) web_ctrl_->Navigate(url);
  } else {
    DestroyWebCtrl();
  }
  CWndBase::Show(show);
}

// The page can refuse to close: when its "evaluate" element reads "yes" in any letter case, the
// click does nothing. A missing element text lets the panel close, but a missing control or
// document leaves it open.
void CZRWQPanel::OnCloseButton() {
  if (!web_ctrl_) return;
  IZRWebDocument* document = web_ctrl_->GetDocument();
  if (!document) return;
  char* html = document->GetElementHtml("evaluate");
  const bool keep = html && EqualsIgnoringAsciiCase(html, "yes");
  if (html) document->FreeString(html);
  document->Release();
  if (keep) return;
  Show(false, nullptr);
  ::SetFocus(GetParentHwnd());
}

LRESULT CZRWQPanel::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COMMAND && LOWORD(wparam) == kCloseButtonId) {
    OnCloseButton();
    return 0;
  }
  if (message == WM_CAPTURECHANGED) OnCaptureLost();
  return CWndBase::WindowProc(message, wparam, lparam);
}

// Draws by XOR, so a second call with the same offsets restores the pixels: 0x112233 becomes
// 0xEEDDCC and then 0x112233 again. The device context must match the coordinates of press_rect_:
// the parent's client area for a child, the screen otherwise.
void CZRWQPanel::DrawDragFrame(int dx, int dy) {
  HWND parent = GetParentHwnd();
  const bool child = (GetWindowLongA(GetHwnd(), GWL_STYLE) & WS_CHILD) && parent;
  HWND target = child ? parent : nullptr;
  HDC dc = GetDC(target);
  if (!dc) return;
  const int old_mode = SetROP2(dc, R2_XORPEN);
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  HGDIOBJ old_pen = SelectObject(dc, GetStockObject(WHITE_PEN));
  Rectangle(dc, press_rect_.left + dx, press_rect_.top + dy, press_rect_.right + dx, press_rect_.bottom + dy);
  SelectObject(dc, old_pen);
  SelectObject(dc, old_brush);
  SetROP2(dc, old_mode);
  ReleaseDC(target, dc);
}

void CZRWQPanel::OnLButtonDown(UINT keys, int x, int y) {
  if (drag_a_ && drag_b_) {
    SetCapture(GetHwnd());
    dragging_ = true;
    first_move_ = true;
    press_ = POINT{x, y};
    last_ = press_;
    GetWindowRect(GetHwnd(), &press_rect_);
    HWND parent = GetParentHwnd();
    if ((GetWindowLongA(GetHwnd(), GWL_STYLE) & WS_CHILD) && parent) {
      // GetWindowRect gives screen coordinates; with the parent's client origin at (100, 50), a
      // corner at (120, 70) becomes (20, 20).
      MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&press_rect_), 2);
    }
  }
  CWndBase::OnLButtonDown(keys, x, y);
}

void CZRWQPanel::OnMouseMove(UINT keys, int x, int y) {
  if (dragging_) {
    // Erases the previous frame; on the first move there is none, and this call would draw a stray
    // one. After a press at (10, 10), moves to (15, 10) and (20, 12) draw at offset (5, 0), erase
    // it, then draw at (10, 2).
    if (!first_move_) DrawDragFrame(last_.x - press_.x, last_.y - press_.y);
    DrawDragFrame(x - press_.x, y - press_.y);
    last_ = POINT{x, y};
    first_move_ = false;
  }
  CWndBase::OnMouseMove(keys, x, y);
}

void CZRWQPanel::OnLButtonUp(UINT keys, int x, int y) {
  if (dragging_) {
    // Ended before the capture goes, so the capture change does not count as a lost drag.
    dragging_ = false;
    ReleaseCapture();
    if (!first_move_) {
      // The frame on the screen is the one drawn at the last move, wherever the button came up.
      DrawDragFrame(last_.x - press_.x, last_.y - press_.y);
      // The panel itself stays put during the drag, so the difference of two client positions is
      // the full distance: left 20, pressed at 10 and released at 20 gives 30.
      SetWindowPos(GetHwnd(), nullptr, press_rect_.left + x - press_.x, press_rect_.top + y - press_.y, 0, 0,
                   SWP_NOSIZE);
    }
  }
  CWndBase::OnLButtonUp(keys, x, y);
}

void CZRWQPanel::OnCaptureLost() {
  if (!dragging_) return;
  dragging_ = false;
  // Wipes the frame and leaves the panel where it was; with dragging_ already off, a later
  // button-up moves nothing.
  if (!first_move_) DrawDragFrame(last_.x - press_.x, last_.y - press_.y);
}

}  // namespace panel
