// CWaitHitDlg: the please-wait window shown while a partner's page loads (template 5012), showing the picture
// ".\web\images\waitinfo.bmp" of the current directory.
#pragma once

#include "login/ui/modeless_dialog_win.h"

namespace Veldra {

// Embedded in the module object; created hidden by IVeldra::Init and destroyed with the module.
// Sized to its picture when it loads (stretched over the client area when painted), else a blank 253 by 61.
// Threads: the UI thread, except that the voice SDK's callback hides it with ShowWindowAsync from its own thread.
// Ownership: the picture, from the window's creation to its destruction.
class CWaitHitDlg : public ui::ModelessDialog {
 public:
  CWaitHitDlg();
  ~CWaitHitDlg() override;

  bool loaded() const { return bitmap_ != nullptr; }

 protected:
  bool OnInitDialog() override;
  void OnDestroy() override;
  bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, INT_PTR* result) override;

 private:
  void Paint();

  HBITMAP bitmap_ = nullptr;
};

}  // namespace Veldra
