// Retinue.dll's entry points: GetMerSys (ordinal 44) and the library's load and unload.
#include <memory>

#include "common/windows_lean.h"
#include "mercenary/dll/mer_sys.h"
#include "mercenary/host/mer_clock.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/net/mer_net_win.h"

namespace {

HMODULE g_module = nullptr;

struct SystemTicks : MerTickSource {
  uint32_t NowMs() override { return GetTickCount(); }
};
SystemTicks g_ticks;

std::unique_ptr<MerNetPlatform> MakeNetPlatform() { return MerMakeWin32NetPlatform(g_module); }

}  // namespace

// No arguments: the same for either calling convention.
extern "C" IMSys* GetMerSys() {
  try {
    return MerGetSys();
  } catch (...) {
    return nullptr;
  }
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      g_module = instance;
      DisableThreadLibraryCalls(instance);
      SetMerTickSource(&g_ticks);
      SetMerNetPlatformFactory(&MakeNetPlatform);
      break;
    case DLL_PROCESS_DETACH:
      Mer().unloading = true;
      SetMerNetPlatformFactory(nullptr);
      SetMerTickSource(nullptr);
      // The process is ending (reserved is not null): the other threads are gone, perhaps holding the
      // heap's or another library's lock, and the system reclaims everything. Nothing is freed or called.
      if (reserved) break;
      // FreeLibrary, under the loader lock: memory only; sockets, libraries and Winsock are left alone.
      try {
        MerDestroyAll();
      } catch (...) {
      }
      break;
    default:
      break;
  }
  return TRUE;
}
