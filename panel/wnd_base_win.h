// CWndBase: one Win32 window of the panel library, subclassed so that its messages reach virtual handlers,
// with an optional skin bitmap that paints its background and can cut the window's shape.
//
// Threads: the thread that created the window (the host's user-interface thread).
// Ownership: owns its window (destroyed with the object) and its bitmap (deleted when replaced and with the
// object). The window procedure finds the object through the window's user data.
// Edges: when Windows destroys the window first (its parent went), WM_NCDESTROY clears the handle, so no
// later call reaches a window that is gone or a new window that reuses the handle. A handler that does not
// handle a message returns kNotHandled and the window's previous procedure gets it.
#pragma once

#include <cstdint>

#include "common/windows_lean.h"

// The panel's member of that name, not the resource loader's macro.
#undef LoadBitmap

namespace panel {

// The window procedure of every wrapped window: the object's WindowProc, then (for kNotHandled) the
// previous procedure; DefWindowProcA for a window without an object.
LRESULT CALLBACK SharedWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

class CWndBase {
 public:
  static constexpr LRESULT kNotHandled = 0xFFFFF;
  static constexpr COLORREF kDefaultTransparentColor = 0xFF00FF;

  CWndBase() = default;
  CWndBase(const CWndBase&) = delete;
  CWndBase& operator=(const CWndBase&) = delete;

  // Deletes the bitmap and destroys the window when it still exists.
  virtual ~CWndBase();
  virtual bool Create(const RECT& rect, DWORD style, const char* class_name, const char* title, HWND parent, int id);
  virtual bool Create(DWORD style, const char* class_name, const char* title, int x, int y, int width, int height,
                      HWND parent, int id);
  virtual bool CreateEx(DWORD ex_style, DWORD style, const char* class_name, const char* title, const RECT& rect,
                        HWND parent, int id);
  // CreateWindowExA for the host process's module; on success the window is subclassed to SharedWindowProc.
  virtual bool CreateEx(DWORD ex_style, DWORD style, const char* class_name, const char* title, int x, int y,
                        int width, int height, HWND parent, int id);
  virtual bool SetText(const char* text);
  virtual int GetText(char* out, int size);
  virtual void Show(bool show);
  virtual void Enable(bool enable);
  virtual bool IsVisible();
  virtual HWND GetHwnd() const { return hwnd_; }
  virtual HWND GetParentHwnd() const { return parent_; }
  virtual void SetFont(HFONT font, bool redraw);
  virtual void SetFocus();
  // Replaces the bitmap with the file at `path` (LoadImageA from the file); false when it does not load,
  // and then the window has no bitmap. Either way the skin region is off until SetSkinRegion(true).
  virtual bool LoadBitmap(const char* path);
  // Takes `bitmap` (null: none) in place of the current one; the skin region is off.
  virtual void SetBitmap(HBITMAP bitmap);
  // On: cuts the window's shape out of the bitmap (off again without a bitmap). Off: the plain rectangle.
  virtual void SetSkinRegion(bool on);
  virtual void SetTransparentColor(COLORREF color) { transparent_color_ = color; }
  virtual LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam);
  // Paints the bitmap at (0, 0), clipped to the client area: 1. Without a bitmap, the previous procedure.
  virtual LRESULT OnEraseBkgnd(HDC dc);
  // The previous procedure with WM_CTLCOLORMSGBOX + kind.
  virtual LRESULT OnCtlColor(WPARAM wparam, LPARAM lparam, int kind);
  // The mouse handlers hand the message on to the previous procedure.
  virtual void OnRButtonDown(UINT keys, int x, int y);
  virtual void OnMouseMove(UINT keys, int x, int y);
  virtual void OnMouseHover(UINT keys, int x, int y);
  virtual void OnMouseLeave(UINT keys, int x, int y);
  virtual void OnLButtonDown(UINT keys, int x, int y);
  virtual void OnLButtonUp(UINT keys, int x, int y);
  virtual void OnChar(UINT character, UINT repeat, LPARAM lparam);
  virtual void OnActivate(UINT state, LPARAM lparam, bool minimised);

  bool has_bitmap() const { return has_bitmap_; }
  HBITMAP bitmap() const { return bitmap_; }
  COLORREF transparent_color() const { return transparent_color_; }

 protected:
  // The window's procedure from before the subclass.
  LRESULT CallPrevious(UINT message, WPARAM wparam, LPARAM lparam);
  // The window's region: the skin's runs, or the plain window rectangle when the skin region is off.
  void BuildSkinRegion();

 private:
  friend LRESULT CALLBACK SharedWindowProc(HWND, UINT, WPARAM, LPARAM);
  void DeleteBitmap();
  // The window is gone: forget it (WM_NCDESTROY).
  void Detach();

  HWND hwnd_ = nullptr;
  HWND parent_ = nullptr;
  int x_ = 0;
  int y_ = 0;
  int width_ = 0;
  int height_ = 0;
  int id_ = 0;
  WNDPROC previous_proc_ = nullptr;
  bool skin_region_ = false;
  COLORREF transparent_color_ = kDefaultTransparentColor;
  bool has_bitmap_ = false;
  HBITMAP bitmap_ = nullptr;
};

// Mouse coordinates of a message: the signed 16-bit x and y of lParam.
inline int MouseX(LPARAM lparam) { return static_cast<int16_t>(lparam & 0xFFFF); }
inline int MouseY(LPARAM lparam) { return static_cast<int16_t>(lparam >> 16 & 0xFFFF); }
inline LPARAM MouseLParam(int x, int y) {
  return static_cast<LPARAM>(static_cast<uint32_t>(y & 0xFFFF) << 16 | static_cast<uint32_t>(x & 0xFFFF));
}

}  // namespace panel
