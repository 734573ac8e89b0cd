// CFlatButton: a push button of a dialog that paints itself from a bitmap of three frames side by side, each
// as wide as the button (normal, hover, pressed), following the mouse.
#pragma once

#include <cstdint>

#include "common/windows_lean.h"

namespace ui {

// The template gives the button BS_OWNERDRAW, so the button control's own drawing goes to the dialog as
// WM_DRAWITEM, which draws nothing; all painting happens here on WM_PAINT. Clicks stay the button's
// (BN_CLICKED to the dialog).
// Threads: the dialog's thread. Ownership: the bitmap given to SetBitmap; the window is the dialog's.
// Edge: without a bitmap the button shows the system's plain push-button face with its caption.
class CFlatButton {
 public:
  enum State : int32_t { kNormal = 0, kHover = 1, kPressed = 2 };

  CFlatButton() = default;
  ~CFlatButton();
  CFlatButton(const CFlatButton&) = delete;
  CFlatButton& operator=(const CFlatButton&) = delete;

  // Takes over the dialog's control `id`. False when there is no such control or it is taken already.
  bool Attach(HWND dialog, int id);
  // Takes ownership of `bitmap` (null: none) and repaints.
  void SetBitmap(HBITMAP bitmap);

  HWND hwnd() const { return hwnd_; }
  State state() const { return state_; }

 private:
  static LRESULT CALLBACK ButtonProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void SetState(State state);
  void Paint();

  HWND hwnd_ = nullptr;
  WNDPROC base_proc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  State state_ = kNormal;
};

}  // namespace ui
