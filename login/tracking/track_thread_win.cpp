// The tracking worker thread.
#include "login/tracking/track_thread_win.h"

#include <memory>

#include "common/windows_lean.h"
#include "login/tracking/track_beacon_win.h"

namespace Veldra {
namespace {

struct TrackParam {
  std::string account;
  std::string game_id;
  std::string address;
  HMODULE module = nullptr;  // the reference the thread holds on this library
};

DWORD WINAPI TrackThreadProc(void* argument) {
  HMODULE module = nullptr;
  {
    std::unique_ptr<TrackParam> param(static_cast<TrackParam*>(argument));
    module = param->module;
    try {
      SendTrackBeacon(param->account, param->game_id, param->address, &ReadSystemAdapters);
    } catch (...) {
    }
  }
  if (module) FreeLibraryAndExitThread(module, 0);
  return 0;
}

}  // namespace

bool StartTrackThread(const std::string& account, const std::string& game_id, const std::string& address) {
  auto param = std::make_unique<TrackParam>();
  param->account = account;
  param->game_id = game_id;
  param->address = address;
  // Taken here, before the thread exists, so the library cannot go between the start and the thread's first step.
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCSTR>(&TrackThreadProc),
                          &param->module)) {
    param->module = nullptr;
  }
  const HANDLE thread = CreateThread(nullptr, 0, &TrackThreadProc, param.get(), 0, nullptr);
  if (!thread) {
    if (param->module) FreeLibrary(param->module);
    return true;
  }
  param.release();
  CloseHandle(thread);
  return true;
}

}  // namespace Veldra
