// CPipSdk: the binding of the outside voice and overlay SDK "pipFactory.dll", whose functions are looked up by
// name. Every SDK function is a C function (caller cleans the stack).
#pragma once

#include <cstdint>

#include "common/windows_lean.h"

namespace Veldra {

// The SDK's event callback: (event, argument) -> 1.
using PipCallback = int(__cdecl*)(int event, char* argument);

// The bound functions, in the order the binding holds them.
enum PipFunction : int {
  kPipGetInterface, kPipInitInterface, kPipFreeInGame, kPipRunService, kPipLoadInGame, kPipCheckYYClient,
  kPipIsPipRunSuccess, kPipStartUpdate, kPipMouseInput, kPipSetMainWnd, kPipCreateUI, kPipDestoryUI,
  kPipRenderGUI, kPipGameWndMessage, kPipJoinChannel, kPipSetTeamAdmin, kPipSetUserName, kPipJoinTeam,
  kPipSetTeamDevice, kPipSetTeamVoice, kPipLockTeamVoice, kPipGetPipShow, kPipSetPipShow, kPipSetMsgShow,
  kPipSetMouseShow, kPipLockWindow, kPipMoveWindow, kPipShowOpenId, kPipLoginSucceed, kPipLoginFailure,
  kPipLoginCancel, kPipSetLoginKey, kPipSetCallBackFunc,
  kPipFunctionCount,
};

// Threads: the UI thread. Ownership: the module owns one binding; destroying it leaves the library loaded
// (no SDK shutdown is called; the SDK keeps the callback for the life of the process).
// Edge: every call below does nothing (JoinChannel returns 0) while the binding is not loaded.
class CPipSdk {
 public:
  CPipSdk() = default;
  CPipSdk(const CPipSdk&) = delete;
  CPipSdk& operator=(const CPipSdk&) = delete;

  // Loads the library, binds its three exports and, after its initialisation, the other thirty functions
  // through YYPIP_GetInterface, then registers `callback`. False at the first failure: no library, a missing
  // export, an initialisation result of -1, a function the SDK does not know.
  bool Load(PipCallback callback);
  bool IsLoaded() const { return loaded_; }

  void StartUpdate(const char* package_path) const;
  void LoadInGame(const char* id) const;
  void CheckYYClient(const char* package_path) const;
  void SetMainWnd(HWND window) const;
  void CreateUI(int32_t ui_arg) const;
  void SetCallBackFunc(PipCallback callback) const;
  void RenderGUI() const;
  void DestoryUI() const;
  void GameWndMessage(int32_t a, int32_t b, int32_t c) const;
  int32_t JoinChannel(int32_t channel) const;
  void SetMsgShow(int32_t show) const;
  void ShowOpenId(int32_t show, int32_t x, int32_t y) const;
  void LoginSucceed() const;
  void LoginFailure(const char* text) const;
  void LoginCancel(const char* text) const;
  void SetLoginKey(const char* key) const;

 private:
  template <typename Fn>
  Fn As(PipFunction function) const {
    return loaded_ ? reinterpret_cast<Fn>(functions_[function]) : nullptr;
  }

  HMODULE library_ = nullptr;
  void* functions_[kPipFunctionCount] = {};
  bool loaded_ = false;
};

}  // namespace Veldra
