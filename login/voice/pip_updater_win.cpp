// Running the voice SDK's updater.
#include "login/voice/pip_updater_win.h"

#include "common/windows_lean.h"
#include <shellapi.h>

#include "login/veldra_config.h"

namespace Veldra {
namespace {

// Windows Vista is version 6.0, so 5.1 gives false and 6.1 true. GetVersionExA needs the size
// field filled in first, and a failed call counts as an older system.
bool IsVistaOrLater() {
  OSVERSIONINFOA version = {};
  version.dwOSVersionInfoSize = sizeof version;
  return GetVersionExA(&version) && version.dwMajorVersion >= 6;
}

}  // namespace

bool RunPipUpdater() {
  SHELLEXECUTEINFOA info = {};
  info.cbSize = sizeof info;
  // Makes the shell hand back the process handle, which the wait below needs and this function
  // must close.
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.hwnd = nullptr;
  info.lpVerb = IsVistaOrLater() ? "runas" : nullptr;
  info.lpFile = config::kPipUpdater;
  info.lpParameters = "";
  info.lpDirectory = nullptr;
  info.nShow = SW_SHOW;
  // Also fails when the user declines the elevation prompt.
  if (!ShellExecuteExA(&info)) return false;
  if (info.hProcess) {
    WaitForSingleObject(info.hProcess, INFINITE);
    CloseHandle(info.hProcess);
  }
  return true;
}

}  // namespace Veldra
