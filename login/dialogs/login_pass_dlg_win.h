// CLoginPassDlg: the button strip docked to the host window (template 5001), with three flat buttons.
#pragma once

#include "login/dialogs/docking_win.h"
#include "login/ui/flat_button_win.h"
#include "login/ui/modeless_dialog_win.h"

namespace Veldra {

// Created hidden by IVeldra::Init; stays hidden until the host shows it. Dialog index 1.
// Threads: the UI thread.
class CLoginPassDlg : public ui::ModelessDialog {
 public:
  CLoginPassDlg();
  ~CLoginPassDlg() override;

  void SetOffset(int x, int y) { offset_ = {x, y}; }
  DockOffset offset() const { return offset_; }

  ui::CFlatButton& partner_button() { return partner_; }
  ui::CFlatButton& more_button() { return more_; }
  ui::CFlatButton& oa_button() { return oa_; }

 protected:
  bool OnInitDialog() override;
  void OnTimer(UINT_PTR id) override;

 private:
  ui::CFlatButton partner_;  // 5003
  ui::CFlatButton more_;     // 5004
  ui::CFlatButton oa_;       // 5005
  DockOffset offset_;
};

}  // namespace Veldra
