// WQSDKDLL.dll's entry routine and its three exports.
#include <cstdint>
#include <new>

#include "common/windows_lean.h"
#include "runtime/library/file/module_path_win.h"
#include "sdk/client/wq_sdk_win.h"
#include "sdk/sdk_settings.h"

extern "C" {

// Ordinal 1: a new client, or null when it cannot be built (nothing of it remains then).
IWQSDK* __cdecl CreateWQClient() {
  try {
    return new CWQSDK();
  } catch (...) {
    return nullptr;
  }
}

// Ordinal 2: ends a client made by CreateWQClient; null is ignored.
void __stdcall FreeWQClient(IWQSDK* client) {
  if (client != nullptr) static_cast<CWQSDK*>(client)->Release();
}

// Ordinal 3: the version the library reports, 1.3.3.0 (its version resource states 1.3.5.0). A null
// pointer is passed over.
void __stdcall GetDllVersion(uint16_t* major, uint16_t* minor, uint16_t* third,
                                                   uint16_t* fourth) {
  uint16_t* const parts[4] = {major, minor, third, fourth};
  for (int i = 0; i < 4; ++i) {
    if (parts[i] != nullptr) *parts[i] = sdk_settings::kReportedVersion[i];
  }
}

// Records the module for every reason and does nothing else: the process-wide objects come with the first
// client (process_objects_win.h).
BOOL WINAPI DllMain(HINSTANCE module, DWORD, LPVOID) {
  runtime_library::ns_file::SetLibraryModule(module);
  return TRUE;
}

}  // extern "C"
