// Binding the voice SDK's functions and calling them.
#include "login/voice/pip_sdk_win.h"

#include <initializer_list>

#include "login/veldra_config.h"

namespace Veldra {
namespace {

// Indexed by PipFunction, so the order must match the enum exactly: Load finds the exports and the
// fetched functions alike through kNames[function]. Two swapped names would still bind, but each
// pointer would then be called under the other's signature. The spelling, DestoryUI included, is
// what the SDK is asked for, so correcting it would make the lookup ask for another name.
const char* const kNames[kPipFunctionCount] = {
    "YYPIP_GetInterface", "YYPIP_InitInterface", "YYPIP_FreeInGame", "YYPIP_RunService", "YYPIP_LoadInGame",
    "YYPIP_CheckYYClient", "YYPIP_IsPipRunSuccess", "YYPIP_StartUpdate", "YYPIP_MouseInput", "YYPIP_SetMainWnd",
    "YYPIP_CreateUI", "YYPIP_DestoryUI", "YYPIP_RenderGUI", "YYPIP_GameWndMessage", "YYPIP_JoinChannel",
    "YYPIP_SetTeamAdmin", "YYPIP_SetUserName", "YYPIP_JoinTeam", "YYPIP_SetTeamDevice", "YYPIP_SetTeamVoice",
    "YYPIP_LockTeamVoice", "YYPIP_GetPipShow", "YYPIP_SetPipShow", "YYPIP_SetMsgShow", "YYPIP_SetMouseShow",
    "YYPIP_LockWindow", "YYPIP_MoveWindow", "YYPIP_ShowOpenId", "YYPIP_LoginSucceed", "YYPIP_LoginFailure",
    "YYPIP_LoginCancel", "YYPIP_SetLoginKey", "YYPIP_SetCallBackFunc",
};

// Fetched through YYPIP_GetInterface after the initialisation, in this order.
const PipFunction kFetched[] = {
    kPipRunService, kPipLoadInGame, kPipFreeInGame, kPipCheckYYClient, kPipIsPipRunSuccess, kPipMouseInput,
    kPipSetMainWnd, kPipCreateUI, kPipDestoryUI, kPipRenderGUI, kPipGameWndMessage, kPipJoinChannel,
    kPipSetTeamAdmin, kPipSetUserName, kPipJoinTeam, kPipSetTeamDevice, kPipSetTeamVoice, kPipLockTeamVoice,
    kPipGetPipShow, kPipSetPipShow, kPipSetMsgShow, kPipSetMouseShow, kPipLockWindow, kPipMoveWindow,
    kPipShowOpenId, kPipLoginSucceed, kPipLoginFailure, kPipLoginCancel, kPipSetLoginKey, kPipSetCallBackFunc,
};
// kPipFunctionCount is 33, so the table needs 30 entries; a function added to the enum alone stops
// the build. Only the number of entries is compared, not which functions they are.
static_assert(sizeof(kFetched) / sizeof(kFetched[0]) == kPipFunctionCount - 3, "all but the three exports");

using InitInterfaceFn = int(__cdecl*)();
using GetInterfaceFn = void*(__cdecl*)(const char* name);
using VoidFn = int(__cdecl*)();
using TextFn = int(__cdecl*)(const char* text);
using TextIntFn = int(__cdecl*)(const char* text, int value);
using StartUpdateFn = int(__cdecl*)(const char* package_path, int, int, int);
using WindowFn = int(__cdecl*)(HWND window);
using IntFn = int(__cdecl*)(int value);
using ThreeIntFn = int(__cdecl*)(int a, int b, int c);
using CallbackFn = int(__cdecl*)(PipCallback callback);

}  // namespace

// Until the last function is bound loaded_ stays false, so after a failure the wrappers do
// nothing, even for pointers already stored. The library is not released on failure, and a later
// call starts again from LoadLibraryA and overwrites the slots as it goes.
bool CPipSdk::Load(PipCallback callback) {
  library_ = LoadLibraryA(config::kPipLibrary);
  if (!library_) return false;
  for (PipFunction exported : {kPipInitInterface, kPipGetInterface, kPipStartUpdate}) {
    functions_[exported] = reinterpret_cast<void*>(GetProcAddress(library_, kNames[exported]));
    if (!functions_[exported]) return false;
  }
  // The initialisation must run after the exports are bound and before the first get_interface
  // call. Only -1 is a failure; 0 and other results carry on.
  if (reinterpret_cast<InitInterfaceFn>(functions_[kPipInitInterface])() == -1) return false;
  const auto get_interface = reinterpret_cast<GetInterfaceFn>(functions_[kPipGetInterface]);
  for (PipFunction fetched : kFetched) {
    functions_[fetched] = get_interface(kNames[fetched]);
    if (!functions_[fetched]) return false;
  }
  // Must be set before SetCallBackFunc, which gets its pointer through As: while loaded_ is false
  // As returns null, and the callback would silently stay unregistered.
  loaded_ = true;
  SetCallBackFunc(callback);
  return true;
}

void CPipSdk::StartUpdate(const char* package_path) const {
  // The pattern of the wrappers below: As gives null until Load has succeeded, and its type
  // argument is an unchecked cast, so it must match the SDK function's real signature. The three
  // trailing numbers are fixed at 0.
  if (auto fn = As<StartUpdateFn>(kPipStartUpdate)) fn(package_path, 0, 0, 0);
}
void CPipSdk::LoadInGame(const char* id) const {
  if (auto fn = As<TextFn>(kPipLoadInGame)) fn(id);
}
void CPipSdk::CheckYYClient(const char* package_path) const {
  if (auto fn = As<TextIntFn>(kPipCheckYYClient)) fn(package_path, 0);
}
void CPipSdk::SetMainWnd(HWND window) const {
  if (auto fn = As<WindowFn>(kPipSetMainWnd)) fn(window);
}
void CPipSdk::CreateUI(int32_t ui_arg) const {
  if (auto fn = As<IntFn>(kPipCreateUI)) fn(ui_arg);
}
void CPipSdk::SetCallBackFunc(PipCallback callback) const {
  if (auto fn = As<CallbackFn>(kPipSetCallBackFunc)) fn(callback);
}
void CPipSdk::RenderGUI() const {
  if (auto fn = As<VoidFn>(kPipRenderGUI)) fn();
}
void CPipSdk::DestoryUI() const {
  if (auto fn = As<VoidFn>(kPipDestoryUI)) fn();
}
void CPipSdk::GameWndMessage(int32_t a, int32_t b, int32_t c) const {
  if (auto fn = As<ThreeIntFn>(kPipGameWndMessage)) fn(a, b, c);
}
int32_t CPipSdk::JoinChannel(int32_t channel) const {
  auto fn = As<IntFn>(kPipJoinChannel);
  // The SDK's answer is passed on unchanged, so a caller cannot tell an SDK result of 0 from an
  // unbound SDK without asking IsLoaded.
  return fn ? fn(channel) : 0;
}
void CPipSdk::SetMsgShow(int32_t show) const {
  if (auto fn = As<IntFn>(kPipSetMsgShow)) fn(show);
}
void CPipSdk::ShowOpenId(int32_t show, int32_t x, int32_t y) const {
  if (auto fn = As<ThreeIntFn>(kPipShowOpenId)) fn(show, x, y);
}
void CPipSdk::LoginSucceed() const {
  if (auto fn = As<VoidFn>(kPipLoginSucceed)) fn();
}
void CPipSdk::LoginFailure(const char* text) const {
  // The text goes to the SDK as given, with no null check here; the same holds for LoginCancel and
  // SetLoginKey.
  if (auto fn = As<TextFn>(kPipLoginFailure)) fn(text);
}
void CPipSdk::LoginCancel(const char* text) const {
  if (auto fn = As<TextFn>(kPipLoginCancel)) fn(text);
}
void CPipSdk::SetLoginKey(const char* key) const {
  if (auto fn = As<TextFn>(kPipSetLoginKey)) fn(key);
}

}  // namespace Veldra
