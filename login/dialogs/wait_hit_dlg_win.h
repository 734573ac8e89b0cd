// CWaitHitDlg: the please-wait window shown while a partner's page loads (template 5012).
#pragma once

#include "login/ui/modeless_dialog_win.h"

namespace Veldra {

// Embedded in the module object; created hidden by IVeldra::Init and destroyed with the module.
// Threads: the UI thread, except that the voice SDK's callback hides it with ShowWindowAsync from its own thread.
class CWaitHitDlg : public ui::ModelessDialog {
 public:
  CWaitHitDlg();
  ~CWaitHitDlg() override;
};

}  // namespace Veldra
