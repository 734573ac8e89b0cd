// CLoginPassDlg: the button strip docked to the host window (template 5001), with three flat buttons.
#pragma once

#include "login/dialogs/docking_win.h"
#include "login/ui/flat_button_win.h"
#include "login/ui/modeless_dialog_win.h"

namespace Veldra {

// Created hidden by IVeldra::Init; stays hidden until the host shows it. Dialog index 1.
// Buttons: 5003 sends the browser dialog to the "xunyou" partner's login page (no busy guard, no settings write,
// no wait dialog) and reports "xy"; 5004 reports "more", shows the browser dialog and shows or hides the
// chooser in turn; 5005 reports "oa" and hides the browser dialog.
// Threads: the UI thread. Edge: the host's sink may end the module while it hears a type; nothing touches the
// strip after that call.
class CLoginPassDlg : public ui::ModelessDialog {
 public:
  CLoginPassDlg();
  ~CLoginPassDlg() override;

  void SetOffset(int x, int y) { offset_ = {x, y}; }
  DockOffset offset() const { return offset_; }

  ui::CFlatButton& partner_button() { return partner_; }
  ui::CFlatButton& more_button() { return more_; }
  ui::CFlatButton& oa_button() { return oa_; }
  // Whether the chooser button showed the chooser last (false at first).
  bool chooser_visible() const { return chooser_visible_; }

 protected:
  bool OnInitDialog() override;
  void OnTimer(UINT_PTR id) override;
  void OnCommand(uint16_t id, uint16_t notification, HWND control) override;

 private:
  ui::CFlatButton partner_;  // 5003
  ui::CFlatButton more_;     // 5004
  ui::CFlatButton oa_;       // 5005
  DockOffset offset_;
  bool chooser_visible_ = false;
};

}  // namespace Veldra
