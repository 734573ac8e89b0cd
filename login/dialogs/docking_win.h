// Docking of the login client's dialogs to the host's main window: each keeps its top-left corner at a fixed
// offset from the host's client-area origin.
#pragma once

#include "common/windows_lean.h"
#include "login/ui/modeless_dialog_win.h"

namespace Veldra {

// The host window of the module as it stands; null when there is no module or no host. Never creates the
// module (timers may still tick while it is being released).
HWND HostWindowForDialogs();

// The offset a dialog keeps from the host's client-area origin (IVeldra::SetPos).
struct DockOffset {
  int x = 0;
  int y = 0;
};

// Moves `dialog`, keeping its size, to the host's client origin in screen coordinates plus `offset`; nothing
// when there is no host or the dialog is there already.
void DockToHost(const ui::ModelessDialog& dialog, DockOffset offset);

}  // namespace Veldra
