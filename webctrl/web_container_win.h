// The "WebContainer" window class: registered for the host process while this library is loaded, and the
// routing of each container window's messages to the object that created it.
#pragma once

#include "common/windows_lean.h"

namespace webctrl {

inline constexpr char kContainerClass[] = "WebContainer";

// Implemented by the object behind a container window. Called on the window's thread for every message from
// WM_NCCREATE to WM_NCDESTROY; returns true when it handled the message (the window procedure then returns 0),
// false to let DefWindowProcA run. After WM_NCDESTROY the object is never called again for that window.
class ContainerMessageHandler {
 public:
  virtual bool ProcessWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) = 0;

 protected:
  ~ContainerMessageHandler() = default;
};

// Registers the class for the host process's module (GetModuleHandleA(NULL)) unless a class of that name
// exists there already. Called once when the library is loaded.
void RegisterContainerClass();
// Unregisters the class when RegisterContainerClass() registered it, so that a later load registers a
// procedure that exists. Called when the library is freed (not at process exit).
void UnregisterContainerClass();

// Creates a hidden child container window of `parent` whose messages go to `handler`; null when the window
// cannot be made (no parent, no class, no display).
HWND CreateContainerWindow(ContainerMessageHandler* handler, HWND parent, int x, int y, int width, int height);

}  // namespace webctrl
