// The please-wait window.
#include "login/dialogs/wait_hit_dlg_win.h"

#include "login/ui/resource_ids.h"

namespace Veldra {

CWaitHitDlg::CWaitHitDlg() : ui::ModelessDialog(IDD_WAIT_HIT_DLG) {}

CWaitHitDlg::~CWaitHitDlg() { Destroy(); }

}  // namespace Veldra
