// CZRWQPanel: the service panel window. A skinned "ZRWQPANEL" window with a close button, an optional
// drag-to-move and the web control of "ZRWebCtrlZRWQ.dll", which shows the service page while the panel is
// shown; the page's element "evaluate" decides whether the close button may close the panel.
//
// Threads: the host's user-interface thread, in the COM apartment the module set up there.
// Ownership: owns its window, the close button, the web control (created on each show, destroyed on each
// hide and with the panel) and the web-control library (loaded once, freed with the panel after the control
// is gone). The layout is borrowed and must outlive the panel.
// Edges: without the library, its factory or an accepted version the panel shows its skin without a page
// and each later show tries again. Without a web control the close button does nothing. A drag whose mouse
// capture is taken away erases its frame and ends without moving the window.
#pragma once

#include "common/windows_lean.h"
#include "panel/panel_config.h"
#include "panel/skin_button_win.h"
#include "panel/skin_wnd_win.h"
#include "webctrl/zr_web_ctrl_win.h"

namespace panel {

inline constexpr char kWebCtrlLibrary[] = "ZRWebCtrlZRWQ.dll";
inline constexpr char kWebCtrlFactory[] = "ZRCreateWebCtrl";
// The web control version the panel asks for.
inline constexpr ZRModuleVersion kWebCtrlVersion{0, 3, 0, 1};
inline constexpr int kCloseButtonId = 0x1001;
// A page address must be longer than this to be shown.
inline constexpr size_t kShortestUrl = 5;

// The panel's event sink for its web control: installs the UI handler (no context menu) on each document
// that completes; the other events do nothing.
class CPanelWebEvents final : public IZRWebCtrlEvents {
 public:
  void __stdcall OnBeforeNavigate2(IZRWebCtrl* control, IDispatch* frame, const char* url) override;
  void __stdcall OnDocumentComplete(IZRWebCtrl* control, IDispatch* frame, const char* url) override;
  void __stdcall OnNavigateComplete2(IZRWebCtrl* control, IDispatch* frame, const char* url) override;
  void __stdcall OnNavigateError(IZRWebCtrl* control, IDispatch* frame, const char* url, int status,
                                 bool* cancel) override;
};

class CZRWQPanel : public CSkinWnd {
 public:
  explicit CZRWQPanel(const CPanelConfig& layout) : layout_(layout) {}
  // Destroys the web control, then frees its library; the windows go with the bases.
  ~CZRWQPanel() override;

  // The drag needs both flags.
  virtual void SetDragFlags(bool a, bool b);
  // Showing: creates the web control when there is none and navigates it to `url` when that holds more than
  // five characters. Hiding: stops and destroys the web control. Then shows or hides the window.
  using CWndBase::Show;
  virtual void Show(bool show, const char* url);
  // The close button: keeps the panel when the page's element "evaluate" holds "yes" in any letter case,
  // else hides it and gives the keyboard focus to the parent.
  virtual void OnCloseButton();

  // The skin bitmap with its region, the close button with its bitmap, the web control: 0, or -1 when the
  // skin or the button is missing or the web control could not be made.
  int OnInit() override;
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  void OnMouseMove(UINT keys, int x, int y) override;
  void OnLButtonDown(UINT keys, int x, int y) override;
  void OnLButtonUp(UINT keys, int x, int y) override;

  IZRWebCtrl* web_ctrl() const { return web_ctrl_; }
  CSkinButton& close_button() { return close_button_; }

 private:
  bool LoadWebCtrl();
  void DestroyWebCtrl();
  // Draws (or, drawn again, erases) the press-time window rectangle moved by (dx, dy), XOR on the parent's
  // window for a child and on the screen otherwise.
  void DrawDragFrame(int dx, int dy);
  // The mouse capture went elsewhere during a drag.
  void OnCaptureLost();

  const CPanelConfig& layout_;
  bool drag_a_ = false;
  bool drag_b_ = false;
  bool dragging_ = false;
  POINT press_{0, 0};
  POINT last_{0, 0};
  RECT press_rect_{0, 0, 0, 0};
  bool first_move_ = false;
  IZRWebCtrl* web_ctrl_ = nullptr;
  CPanelWebEvents events_;
  HMODULE web_library_ = nullptr;
  CSkinButton close_button_;
};

}  // namespace panel
