// The tracking worker thread.
#include "login/tracking/track_thread_win.h"

#include <memory>

#include "common/windows_lean.h"
#include "login/net/library_thread_win.h"
#include "login/tracking/track_beacon_win.h"

namespace Veldra {
namespace {

// Carries one tracking request from the caller to a thread of its own. StartTrackThread fills a
// heap block and passes it to the thread, which takes ownership, sends the request and ignores the
// result.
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
    // An exception that left a thread procedure would end the host's process.
    try {
      SendTrackBeacon(param->account, param->game_id, param->address, &ReadSystemAdapters);
    } catch (...) {
    }
  }
  // This call does not return and runs no destructors, so the block above has to close first to
  // free the parameters.
  if (module) FreeLibraryAndExitThread(module, 0);
  return 0;
}

}  // namespace

bool StartTrackThread(const std::string& account, const std::string& game_id, const std::string& address) {
  auto param = std::make_unique<TrackParam>();
  param->account = account;
  param->game_id = game_id;
  param->address = address;
  const HANDLE thread = StartLibraryThread(&TrackThreadProc, param.get(), &param->module);
  if (!thread) return true;
  // The running thread owns the block now and may already have freed it; release() only forgets
  // the pointer. After a failed start, the unique_ptr frees it.
  param.release();
  CloseHandle(thread);
  return true;
}

}  // namespace Veldra
