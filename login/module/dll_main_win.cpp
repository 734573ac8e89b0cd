// VeldraClient.dll's entry points: DllPreTranslateMessage (1), GetVeldraModule (2), ReleaseHandle (3), and the
// library's load, which only records where the dialogs' resources are.
#include "common/windows_lean.h"
#include "login/module/veldra_module_win.h"
#include "login/ui/veldra_client_app_win.h"

// Standard call, one argument. Non-zero: the message was for one of the library's dialogs and is consumed.
extern "C" int __stdcall DllPreTranslateMessage(MSG* msg) {
  try {
    return ui::CVeldraClientApp::Get().PreTranslateMessage(msg) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

// C calls without arguments.
extern "C" Veldra::IVeldra* GetVeldraModule() {
  try {
    return Veldra::CVeldra::GetOrCreate();
  } catch (...) {
    return nullptr;
  }
}

extern "C" void ReleaseHandle() {
  try {
    Veldra::CVeldra::Release();
  } catch (...) {
  }
}

// Under the loader lock: nothing that locks, loads or starts anything. COM and the common controls are set up
// by IVeldra::Init on the host's thread.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    ui::CVeldraClientApp::SetResourceModule(instance);
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}
