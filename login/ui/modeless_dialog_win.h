// A modeless dialog made from a resource template, in place of the framework's dialog class: an HWND with
// typed forwarding and the handful of message handlers the login client's dialogs override.
#pragma once

#include <cstdint>

#include "common/windows_lean.h"

namespace ui {

// Threads: created, driven and destroyed on one user-interface thread.
// Ownership: the object owns its window; destroying the object destroys a window still open. The window
// registers the dialog with the application object while it exists, for DllPreTranslateMessage.
// Edge: every forwarding call on a dialog without a window does nothing (sizes read as 0).
class ModelessDialog {
 public:
  explicit ModelessDialog(uint16_t template_id) : template_id_(template_id) {}
  virtual ~ModelessDialog();
  ModelessDialog(const ModelessDialog&) = delete;
  ModelessDialog& operator=(const ModelessDialog&) = delete;

  // Creates the window from the template in the application's resource module, owned by `parent`; it stays
  // hidden unless the template says otherwise. False when the window cannot be created (or already exists).
  bool Create(HWND parent);
  // Destroys the window; nothing when there is none.
  void Destroy();

  HWND hwnd() const { return hwnd_; }
  uint16_t template_id() const { return template_id_; }

  void Show(int command) const;
  bool IsVisible() const;
  RECT WindowRect() const;  // screen coordinates
  SIZE WindowSize() const;
  // Moves the top-left corner to (x, y) in screen coordinates, keeping the size, with a repaint; nothing
  // when the window is there already.
  void MoveTo(int x, int y) const;
  // Sizes the window without moving it, activating it or changing its place among the windows.
  void Resize(int cx, int cy) const;

  // Keyboard and dialog navigation for a message of this window or its children that the host passes through
  // DllPreTranslateMessage: IsDialogMessage for keyboard and mouse input. True: consumed.
  virtual bool PreTranslateMessage(MSG* msg);

 protected:
  // The window exists and its controls are made. True lets the system set the focus.
  virtual bool OnInitDialog() { return true; }
  virtual void OnTimer(UINT_PTR /*id*/) {}
  // IDOK and IDCANCEL (Enter, Escape, closing) go to OnOK and OnCancel.
  virtual void OnCommand(uint16_t id, uint16_t notification, HWND control);
  // A modeless dialog ends by hiding.
  virtual void OnOK();
  virtual void OnCancel();
  // The window is going; its timers and controls are still there.
  virtual void OnDestroy() {}
  // Any other message. True when handled, with *result as the dialog procedure's answer.
  virtual bool OnMessage(UINT /*message*/, WPARAM /*wparam*/, LPARAM /*lparam*/, INT_PTR* /*result*/) { return false; }

  UINT_PTR StartTimer(UINT_PTR id, UINT period_ms) const;

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  INT_PTR Dispatch(UINT message, WPARAM wparam, LPARAM lparam);

  const uint16_t template_id_;
  HWND hwnd_ = nullptr;
};

}  // namespace ui
