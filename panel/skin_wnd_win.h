// CSkinWnd: a top-level or child window of the private class "ZRWQPANEL", painted by its skin bitmap and
// passing commands, control colours and Enter on to its parent.
// Threads, ownership and edges as CWndBase.
#pragma once

#include "panel/wnd_base_win.h"

namespace panel {

inline constexpr char kPanelClass[] = "ZRWQPANEL";

class CSkinWnd : public CWndBase {
 public:
  CSkinWnd() : null_brush_(static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))) {}
  ~CSkinWnd() override = default;

  using CWndBase::Create;
  using CWndBase::CreateEx;
  virtual bool Create(DWORD style, const char* title, int x, int y, int width, int height, HWND parent);
  virtual bool Create(DWORD style, const char* title, const RECT& rect, HWND parent);
  // Registers "ZRWQPANEL" for the host process when it has no such class, creates the window (identifier 0)
  // and runs OnInit: true when the window exists and OnInit gave 0 or more. The window stays either way.
  virtual bool CreateEx(DWORD ex_style, DWORD style, const char* title, int x, int y, int width, int height,
                        HWND parent);
  virtual bool CreateEx(DWORD ex_style, DWORD style, const char* title, const RECT& rect, HWND parent);
  virtual int OnInit() { return 0; }

  // WM_COMMAND with a wParam of at most 0xFFFF is posted to the parent; the rest goes to the base dispatch.
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  // Sent to the parent, whose answer is the result.
  LRESULT OnCtlColor(WPARAM wparam, LPARAM lparam, int kind) override;
  // Enter is posted to the parent; other characters go to the previous procedure.
  void OnChar(UINT character, UINT repeat, LPARAM lparam) override;

 private:
  HBRUSH null_brush_;  // a stock object: never deleted
};

}  // namespace panel
