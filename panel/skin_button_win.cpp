// The skinned button: its frames and its states.
#include "panel/skin_button_win.h"

#include "panel/transparent_blit_win.h"

namespace panel {

// Shows one of four equal frames of a strip, chosen by a state that mouse messages change. A state
// change only invalidates the button; the frame is drawn when the erase message reaches DrawState.
// Loading the bitmap switches the button to owner drawing, so it belongs after creation: without a
// window, style and size are left alone.
bool CSkinButton::Create(const char* caption, const RECT& rect, HWND parent, int id) {
  return Create(caption, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, parent, id);
}

bool CSkinButton::Create(const char* caption, int x, int y, int width, int height, HWND parent, int id) {
  return CreateEx(0, WS_CHILD | WS_VISIBLE, "button", caption, x, y, width, height, parent, id);
}

bool CSkinButton::LoadBitmap(const char* path) {
  if (!CWndBase::LoadBitmap(path)) return false;
  BITMAP info{};
  GetObjectA(bitmap(), sizeof info, &info);
  if (HWND window = GetHwnd()) {
    // Create gives no button type, which is type 0, so OR yields exactly BS_OWNERDRAW.
    SetWindowLongA(window, GWL_STYLE, GetWindowLongA(window, GWL_STYLE) | BS_OWNERDRAW);
    SetWindowPos(window, nullptr, 0, 0, info.bmWidth / 4, info.bmHeight, SWP_NOMOVE | SWP_NOZORDER);
  }
  return true;
}

LRESULT CSkinButton::DrawState(HDC dc) {
  if (!has_bitmap()) return CWndBase::OnEraseBkgnd(dc);
  if (!IsWindowEnabled(GetHwnd())) state_ = kDisabled;
  BITMAP info{};
  GetObjectA(bitmap(), sizeof info, &info);
  const int frame_width = info.bmWidth / 4;
  HDC strip = CreateCompatibleDC(dc);
  HDC frame = CreateCompatibleDC(dc);
  // Made from the target DC, since a new memory DC would give a monochrome bitmap.
  HBITMAP frame_bits = CreateCompatibleBitmap(dc, frame_width, info.bmHeight);
  HGDIOBJ old_strip = SelectObject(strip, bitmap());
  HGDIOBJ old_frame = SelectObject(frame, frame_bits);
  // Frames lie side by side: pressed (2) in a 64-pixel strip starts at 32.
  BitBlt(frame, 0, 0, frame_width, info.bmHeight, strip, state_ * frame_width, 0, SRCCOPY);
  // A bitmap can be in one DC at a time, so it is released before being handed on for drawing.
  SelectObject(frame, old_frame);
  SelectObject(strip, old_strip);
  DeleteDC(frame);
  DeleteDC(strip);
  DrawTransparentBitmap(dc, frame_bits, 0, 0, transparent_color());
  DeleteObject(frame_bits);
  return 1;
}

void CSkinButton::SetState(int state) {
  state_ = state;
  InvalidateRect(GetHwnd(), nullptr, TRUE);
}

void CSkinButton::OnMouseMove(UINT keys, int x, int y) {
  TRACKMOUSEEVENT track{};
  track.cbSize = sizeof track;
  track.dwFlags = TME_HOVER | TME_LEAVE;
  track.hwndTrack = GetHwnd();
  track.dwHoverTime = kHoverTimeMs;
  // Tracking ends once it has reported, so each move asks again.
  TrackMouseEvent(&track);
  CWndBase::OnMouseMove(keys, x, y);
}

void CSkinButton::OnMouseHover(UINT keys, int x, int y) {
  if (state_ != kPressed && state_ != kHover) SetState(kHover);
  CWndBase::OnMouseHover(keys, x, y);
}

void CSkinButton::OnMouseLeave(UINT keys, int x, int y) {
  if (state_ != kDisabled && state_ != kNormal) SetState(kNormal);
  CWndBase::OnMouseLeave(keys, x, y);
}

void CSkinButton::OnLButtonDown(UINT keys, int x, int y) {
  if (state_ != kDisabled && state_ != kPressed) SetState(kPressed);
  CWndBase::OnLButtonDown(keys, x, y);
}

void CSkinButton::OnLButtonUp(UINT keys, int x, int y) {
  if (state_ == kPressed) SetState(kHover);
  CWndBase::OnLButtonUp(keys, x, y);
}

}  // namespace panel
