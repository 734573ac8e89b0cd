// COauthDlg: the partner browser dialog (template 5000) in which partners' login pages are shown. It floats at
// an offset from the host window and, while it exists, owns the thread's message hook that gives keyboard
// input of the hosted browser to the dialog manager.
#pragma once

#include <string>

#include "common/windows_lean.h"
#include "login/dialogs/docking_win.h"
#include "login/ui/html_dialog_win.h"

namespace Veldra {

class CMoreLoginDlg;

// Dialog index 0; created hidden by IVeldra::Init.
// Threads: the UI thread; the hook runs there too.
// Edge: one hook per process: creating a second browser dialog while one exists installs none.
class COauthDlg : public ui::HtmlDialog {
 public:
  COauthDlg();
  ~COauthDlg() override;

  void SetChooser(CMoreLoginDlg* chooser) { chooser_ = chooser; }
  CMoreLoginDlg* chooser() const { return chooser_; }
  void SetOffset(int x, int y) { offset_ = {x, y}; }
  DockOffset offset() const { return offset_; }

  // The window size last fitted to the page when both are non-zero, else the window rectangle's size.
  void GetSize(int* cx, int* cy) const;

  // Whether this process's browser-dialog hook is installed.
  static bool HookInstalled();

 protected:
  bool OnInitDialog() override;
  void OnTimer(UINT_PTR id) override;
  void OnDestroy() override;
  // Enter does nothing here.
  void OnOK() override {}

  int fitted_width_ = 0;
  int fitted_height_ = 0;

 private:
  static LRESULT CALLBACK GetMessageHook(int code, WPARAM wparam, LPARAM lparam);

  CMoreLoginDlg* chooser_ = nullptr;  // borrowed from the module
  DockOffset offset_;
  bool owns_hook_ = false;
};

}  // namespace Veldra
