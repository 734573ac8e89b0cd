// CSkinButton: an owner-drawn push button painted from a bitmap strip of four frames (normal, hover,
// pressed, disabled), which follows the mouse over it.
// Threads, ownership and edges as CWndBase. Without a bitmap the button keeps its size and the button
// class paints it.
#pragma once

#include "panel/wnd_base_win.h"

namespace panel {

class CSkinButton : public CWndBase {
 public:
  enum State : int { kNormal = 0, kHover = 1, kPressed = 2, kDisabled = 3 };
  // How long the mouse rests on the button before it counts as hovering.
  static constexpr DWORD kHoverTimeMs = 50;

  ~CSkinButton() override = default;
  using CWndBase::Create;
  // A visible child of class "button" with the caption.
  virtual bool Create(const char* caption, const RECT& rect, HWND parent, int id);
  virtual bool Create(const char* caption, int x, int y, int width, int height, HWND parent, int id);

  // The base load; once loaded the button is owner-drawn and one frame in size, at the same place.
  bool LoadBitmap(const char* path) override;
  // The erase handler: the frame of the state (disabled when the window is), drawn with the transparent
  // colour left out: 1. Without a bitmap, the base handler.
  LRESULT OnEraseBkgnd(HDC dc) override { return DrawState(dc); }
  LRESULT DrawState(HDC dc);

  void OnMouseMove(UINT keys, int x, int y) override;
  void OnMouseHover(UINT keys, int x, int y) override;
  void OnMouseLeave(UINT keys, int x, int y) override;
  void OnLButtonDown(UINT keys, int x, int y) override;
  void OnLButtonUp(UINT keys, int x, int y) override;

  int state() const { return state_; }

 private:
  void SetState(int state);
  int state_ = kNormal;
};

}  // namespace panel
