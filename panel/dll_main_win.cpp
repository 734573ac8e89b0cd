// ZRWQIEClient.dll's entry points: ZRWQIEClientGetModule (ordinal 1) and the library's load and unload.
#include "common/windows_lean.h"
#include "panel/wq_sdk_win.h"
#include "panel/zrwq_ie_client_module_win.h"
#include "panel/zrwq_ie_client_win.h"

extern "C" IZRWQIEClient* __cdecl ZRWQIEClientGetModule() {
  try {
    return panel::CZRWQIEClient::GetModule(panel::SdkEntryPoints{&CreateWQClient, &FreeWQClient});
  } catch (...) {
    return nullptr;
  }
}

// Nothing to set up or tear down here: the module is the host's to release, and its windows, COM and the
// libraries it loaded must not be touched under the loader lock.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
  return TRUE;
}
