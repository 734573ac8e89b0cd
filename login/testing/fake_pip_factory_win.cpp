// A stand-in for the voice SDK "pipFactory.dll": the three exports and the thirty functions handed out by
// YYPIP_GetInterface log each call with its arguments; the test configures it and fires events from a thread
// of its own through the FakePip_ exports. All C calls.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/windows_lean.h"

namespace {

using Callback = int(__cdecl*)(int event, char* argument);

std::mutex g_mu;
std::vector<std::string> g_log;       // guarded by g_mu
std::string g_missing;                // a function GetInterface does not know; guarded by g_mu
int g_init_result = 0;                // guarded by g_mu
int g_render_event = 0;               // RenderGUI fires this event when not 0; guarded by g_mu
Callback g_callback = nullptr;        // guarded by g_mu
int g_render_fire_ms = -1;            // how long RenderGUI's event took; -1 when it did not end in time

void Log(const std::string& line) {
  std::lock_guard<std::mutex> lock(g_mu);
  g_log.push_back(line);
}

std::string Text(const char* text) { return text ? text : "<null>"; }
std::string Number(long long value) { return std::to_string(value); }

// Calls the callback on a new thread and waits up to `limit_ms` for it; the callback's result, or -999 when
// it did not return in time (the thread is then left to finish).
int FireOnOwnThread(int event, char* argument, int limit_ms, int* elapsed_ms) {
  Callback callback;
  {
    std::lock_guard<std::mutex> lock(g_mu);
    callback = g_callback;
  }
  if (!callback) return -998;
  struct Shared {
    std::mutex mu;
    std::condition_variable done;
    bool finished = false;
    int result = 0;
  };
  auto shared = std::make_shared<Shared>();
  const auto start = std::chrono::steady_clock::now();
  std::thread([shared, callback, event, argument] {
    const int result = callback(event, argument);
    std::lock_guard<std::mutex> lock(shared->mu);
    shared->result = result;
    shared->finished = true;
    shared->done.notify_all();
  }).detach();
  std::unique_lock<std::mutex> lock(shared->mu);
  const bool finished = shared->done.wait_for(lock, std::chrono::milliseconds(limit_ms), [&] { return shared->finished; });
  if (elapsed_ms) {
    *elapsed_ms = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
  }
  return finished ? shared->result : -999;
}

int __cdecl RunService() { Log("YYPIP_RunService"); return 0; }
int __cdecl LoadInGame(const char* id) { Log("YYPIP_LoadInGame(" + Text(id) + ")"); return 0; }
int __cdecl FreeInGame() { Log("YYPIP_FreeInGame"); return 0; }
int __cdecl CheckYYClient(const char* package, int value) {
  Log("YYPIP_CheckYYClient(" + Text(package) + "," + Number(value) + ")");
  return 0;
}
int __cdecl IsPipRunSuccess() { Log("YYPIP_IsPipRunSuccess"); return 1; }
int __cdecl MouseInput() { Log("YYPIP_MouseInput"); return 0; }
int __cdecl SetMainWnd(HWND window) {
  Log("YYPIP_SetMainWnd(" + Number(static_cast<long long>(reinterpret_cast<uintptr_t>(window))) + ")");
  return 0;
}
int __cdecl CreateUI(int value) { Log("YYPIP_CreateUI(" + Number(value) + ")"); return 0; }
int __cdecl DestoryUI() { Log("YYPIP_DestoryUI"); return 0; }
int __cdecl RenderGUI() {
  Log("YYPIP_RenderGUI");
  int event;
  {
    std::lock_guard<std::mutex> lock(g_mu);
    event = g_render_event;
  }
  if (event != 0) {
    int elapsed = 0;
    const int result = FireOnOwnThread(event, nullptr, 5000, &elapsed);
    std::lock_guard<std::mutex> lock(g_mu);
    g_render_fire_ms = result == -999 ? -1 : elapsed;
  }
  return 0;
}
int __cdecl GameWndMessage(int a, int b, int c) {
  Log("YYPIP_GameWndMessage(" + Number(a) + "," + Number(b) + "," + Number(c) + ")");
  return 0;
}
int __cdecl JoinChannel(int channel) {
  Log("YYPIP_JoinChannel(" + Number(channel) + ")");
  return channel * 10 + 1;
}
int __cdecl SetTeamAdmin() { Log("YYPIP_SetTeamAdmin"); return 0; }
int __cdecl SetUserName() { Log("YYPIP_SetUserName"); return 0; }
int __cdecl JoinTeam() { Log("YYPIP_JoinTeam"); return 0; }
int __cdecl SetTeamDevice() { Log("YYPIP_SetTeamDevice"); return 0; }
int __cdecl SetTeamVoice() { Log("YYPIP_SetTeamVoice"); return 0; }
int __cdecl LockTeamVoice() { Log("YYPIP_LockTeamVoice"); return 0; }
int __cdecl GetPipShow() { Log("YYPIP_GetPipShow"); return 0; }
int __cdecl SetPipShow() { Log("YYPIP_SetPipShow"); return 0; }
int __cdecl SetMsgShow(int show) { Log("YYPIP_SetMsgShow(" + Number(show) + ")"); return 0; }
int __cdecl SetMouseShow() { Log("YYPIP_SetMouseShow"); return 0; }
int __cdecl LockWindow() { Log("YYPIP_LockWindow"); return 0; }
int __cdecl MoveWindowFn() { Log("YYPIP_MoveWindow"); return 0; }
int __cdecl ShowOpenId(int show, int x, int y) {
  Log("YYPIP_ShowOpenId(" + Number(show) + "," + Number(x) + "," + Number(y) + ")");
  return 0;
}
int __cdecl LoginSucceed() { Log("YYPIP_LoginSucceed"); return 0; }
int __cdecl LoginFailure(const char* text) { Log("YYPIP_LoginFailure(" + Text(text) + ")"); return 0; }
int __cdecl LoginCancel(const char* text) { Log("YYPIP_LoginCancel(" + Text(text) + ")"); return 0; }
int __cdecl SetLoginKey(const char* key) { Log("YYPIP_SetLoginKey(" + Text(key) + ")"); return 0; }
int __cdecl SetCallBackFunc(Callback callback) {
  Log(callback ? "YYPIP_SetCallBackFunc" : "YYPIP_SetCallBackFunc(null)");
  std::lock_guard<std::mutex> lock(g_mu);
  g_callback = callback;
  return 0;
}

}  // namespace

extern "C" {

// The three exports of the SDK.
__declspec(dllexport) int __cdecl YYPIP_InitInterface() {
  Log("YYPIP_InitInterface");
  std::lock_guard<std::mutex> lock(g_mu);
  return g_init_result;
}

__declspec(dllexport) void* __cdecl YYPIP_GetInterface(const char* name) {
  const std::string wanted = Text(name);
  Log("GetInterface(" + wanted + ")");
  {
    std::lock_guard<std::mutex> lock(g_mu);
    if (wanted == g_missing) return nullptr;
  }
  struct Entry { const char* name; void* function; };
  static const Entry kEntries[] = {
      {"YYPIP_RunService", reinterpret_cast<void*>(&RunService)},
      {"YYPIP_LoadInGame", reinterpret_cast<void*>(&LoadInGame)},
      {"YYPIP_FreeInGame", reinterpret_cast<void*>(&FreeInGame)},
      {"YYPIP_CheckYYClient", reinterpret_cast<void*>(&CheckYYClient)},
      {"YYPIP_IsPipRunSuccess", reinterpret_cast<void*>(&IsPipRunSuccess)},
      {"YYPIP_MouseInput", reinterpret_cast<void*>(&MouseInput)},
      {"YYPIP_SetMainWnd", reinterpret_cast<void*>(&SetMainWnd)},
      {"YYPIP_CreateUI", reinterpret_cast<void*>(&CreateUI)},
      {"YYPIP_DestoryUI", reinterpret_cast<void*>(&DestoryUI)},
      {"YYPIP_RenderGUI", reinterpret_cast<void*>(&RenderGUI)},
      {"YYPIP_GameWndMessage", reinterpret_cast<void*>(&GameWndMessage)},
      {"YYPIP_JoinChannel", reinterpret_cast<void*>(&JoinChannel)},
      {"YYPIP_SetTeamAdmin", reinterpret_cast<void*>(&SetTeamAdmin)},
      {"YYPIP_SetUserName", reinterpret_cast<void*>(&SetUserName)},
      {"YYPIP_JoinTeam", reinterpret_cast<void*>(&JoinTeam)},
      {"YYPIP_SetTeamDevice", reinterpret_cast<void*>(&SetTeamDevice)},
      {"YYPIP_SetTeamVoice", reinterpret_cast<void*>(&SetTeamVoice)},
      {"YYPIP_LockTeamVoice", reinterpret_cast<void*>(&LockTeamVoice)},
      {"YYPIP_GetPipShow", reinterpret_cast<void*>(&GetPipShow)},
      {"YYPIP_SetPipShow", reinterpret_cast<void*>(&SetPipShow)},
      {"YYPIP_SetMsgShow", reinterpret_cast<void*>(&SetMsgShow)},
      {"YYPIP_SetMouseShow", reinterpret_cast<void*>(&SetMouseShow)},
      {"YYPIP_LockWindow", reinterpret_cast<void*>(&LockWindow)},
      {"YYPIP_MoveWindow", reinterpret_cast<void*>(&MoveWindowFn)},
      {"YYPIP_ShowOpenId", reinterpret_cast<void*>(&ShowOpenId)},
      {"YYPIP_LoginSucceed", reinterpret_cast<void*>(&LoginSucceed)},
      {"YYPIP_LoginFailure", reinterpret_cast<void*>(&LoginFailure)},
      {"YYPIP_LoginCancel", reinterpret_cast<void*>(&LoginCancel)},
      {"YYPIP_SetLoginKey", reinterpret_cast<void*>(&SetLoginKey)},
      {"YYPIP_SetCallBackFunc", reinterpret_cast<void*>(&SetCallBackFunc)},
  };
  for (const Entry& entry : kEntries) {
    if (wanted == entry.name) return entry.function;
  }
  return nullptr;
}

__declspec(dllexport) int __cdecl YYPIP_StartUpdate(const char* package, int a, int b, int c) {
  Log("YYPIP_StartUpdate(" + Text(package) + "," + Number(a) + "," + Number(b) + "," + Number(c) + ")");
  return 0;
}

// Test controls.
// `missing`: a function GetInterface answers with null ("" for none); `init_result`: what InitInterface returns;
// `render_event`: an event RenderGUI fires from a thread of its own while it waits (0: none).
__declspec(dllexport) void __cdecl FakePip_Configure(const char* missing, int init_result, int render_event) {
  std::lock_guard<std::mutex> lock(g_mu);
  g_missing = missing ? missing : "";
  g_init_result = init_result;
  g_render_event = render_event;
  g_render_fire_ms = -1;
  g_log.clear();
}

// The log since the last Configure, one call per line.
__declspec(dllexport) int __cdecl FakePip_ReadLog(char* buffer, int size) {
  std::string text;
  {
    std::lock_guard<std::mutex> lock(g_mu);
    for (const std::string& line : g_log) text += line + "\n";
  }
  if (!buffer || size <= 0) return static_cast<int>(text.size()) + 1;
  std::snprintf(buffer, static_cast<size_t>(size), "%s", text.c_str());
  return static_cast<int>(text.size()) + 1;
}

// Fires `event` with `argument` on a new thread and waits up to `limit_ms` for the callback: its result, -999
// when it did not return in time, -998 when no callback is registered.
__declspec(dllexport) int __cdecl FakePip_Fire(int event, char* argument, int limit_ms) {
  return FireOnOwnThread(event, argument, limit_ms, nullptr);
}

// How long RenderGUI's event took to return, or -1 when it did not return within 5 s.
__declspec(dllexport) int __cdecl FakePip_RenderFireMs() {
  std::lock_guard<std::mutex> lock(g_mu);
  return g_render_fire_ms;
}

}  // extern "C"
