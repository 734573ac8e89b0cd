// ZRWebCtrlZRWQ.dll's entry points: ZRCreateWebCtrl (ordinal 1) and the library's load and unload.
#include <string>

#include "common/windows_lean.h"
#include "webctrl/web_container_win.h"
#include "webctrl/web_ctrl_win.h"
#include "webctrl/zr_module_version.h"
#include "webctrl/zr_web_ctrl_win.h"

extern "C" IZRWebCtrl* __stdcall ZRCreateWebCtrl(const ZRModuleVersion* required, HWND parent, int x, int y,
                                                 int width, int height) {
  try {
    const webctrl::VersionVerdict verdict = webctrl::CheckVersion(required, webctrl::kOwnVersion);
    if (verdict != webctrl::VersionVerdict::kPass) {
      const std::string text = webctrl::VersionMismatchText(verdict, *required, webctrl::kOwnVersion);
      MessageBoxA(nullptr, text.c_str(), webctrl::kMismatchCaption, MB_OK);
      return nullptr;
    }
    return webctrl::CZRWebCtrl::Create(parent, x, y, width, height);
  } catch (...) {
    return nullptr;
  }
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      DisableThreadLibraryCalls(instance);
      webctrl::RegisterContainerClass();
      break;
    case DLL_PROCESS_DETACH:
      // Freed by the host: the class goes with the procedure it names. At process exit nothing is freed.
      if (!reserved) webctrl::UnregisterContainerClass();
      break;
    default:
      break;
  }
  return TRUE;
}
