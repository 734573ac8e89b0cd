// Keeping the dialogs at their offsets from the host window.
#include "login/dialogs/docking_win.h"

namespace Veldra {

void DockToHost(const ui::ModelessDialog& dialog, DockOffset offset) {
  const HWND host = HostWindowForDialogs();
  if (!host || !dialog.hwnd()) return;
  POINT origin = {0, 0};
  if (!ClientToScreen(host, &origin)) return;
  dialog.MoveTo(origin.x + offset.x, origin.y + offset.y);
}

}  // namespace Veldra
