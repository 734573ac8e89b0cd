// Reaching the voice SDK stand-in's test exports.
#include "login/testing/fake_pip_win.h"

#include "testing/debug_capture_win.h"

namespace login_testing {
namespace {

template <typename Fn>
void Bind(HMODULE module, const char* name, Fn* slot) {
  *slot = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

FakePip::FakePip(HMODULE module) {
  if (!module) return;
  Bind(module, "FakePip_Configure", &configure_);
  Bind(module, "FakePip_ReadLog", &read_log_);
  Bind(module, "FakePip_Fire", &fire_);
  Bind(module, "FakePip_RenderFireMs", &render_fire_ms_);
}

FakePip FakePip::InProcess() { return FakePip(GetModuleHandleA("pipFactory.dll")); }

FakePip FakePip::LoadFrom(const std::string& folder) {
  const std::string path = folder + "\\pipFactory.dll";
  // FALSE lets the copy replace a file of that name already in the folder.
  CopyFileA(testing_support::BesideTestBinary("fake_pip_factory.dll").c_str(), path.c_str(), FALSE);
  return FakePip(LoadLibraryA(path.c_str()));
}

void FakePip::Configure(const std::string& missing, int init_result, int render_event) const {
  if (configure_) configure_(missing.c_str(), init_result, render_event);
}

std::vector<std::string> FakePip::Log() const {
  std::vector<std::string> lines;
  if (!read_log_) return lines;
  // Asked without a buffer, the export returns the size it needs, terminating zero included: "A"
  // and "B" logged make "A\nB\n", so 5. Lines added before the second call are cut off, as the
  // buffer keeps this size.
  std::string text(static_cast<size_t>(read_log_(nullptr, 0)), '\0');
  read_log_(&text[0], static_cast<int>(text.size()));
  size_t start = 0;
  for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

int FakePip::Fire(int event, const char* argument, int limit_ms) const {
  // The pointer reaches the callback as it is, so the text must outlive the callback, which can
  // still be running after -999.
  return fire_ ? fire_(event, const_cast<char*>(argument), limit_ms) : -1000;
}

int FakePip::FireNumber(int event, intptr_t number, int limit_ms) const {
  // The number travels as the pointer value itself, so it must not be read as an address on the
  // way.
  return Fire(event, reinterpret_cast<const char*>(number), limit_ms);
}

int FakePip::RenderFireMs() const { return render_fire_ms_ ? render_fire_ms_() : -1000; }

const std::vector<std::string>& PipFetchOrder() {
  static const std::vector<std::string> kOrder = {
      "YYPIP_RunService",   "YYPIP_LoadInGame",    "YYPIP_FreeInGame",     "YYPIP_CheckYYClient",
      "YYPIP_IsPipRunSuccess", "YYPIP_MouseInput", "YYPIP_SetMainWnd",     "YYPIP_CreateUI",
      "YYPIP_DestoryUI",    "YYPIP_RenderGUI",     "YYPIP_GameWndMessage", "YYPIP_JoinChannel",
      "YYPIP_SetTeamAdmin", "YYPIP_SetUserName",   "YYPIP_JoinTeam",       "YYPIP_SetTeamDevice",
      "YYPIP_SetTeamVoice", "YYPIP_LockTeamVoice", "YYPIP_GetPipShow",     "YYPIP_SetPipShow",
      "YYPIP_SetMsgShow",   "YYPIP_SetMouseShow",  "YYPIP_LockWindow",     "YYPIP_MoveWindow",
      "YYPIP_ShowOpenId",   "YYPIP_LoginSucceed",  "YYPIP_LoginFailure",   "YYPIP_LoginCancel",
      "YYPIP_SetLoginKey",  "YYPIP_SetCallBackFunc",
  };
  return kOrder;
}

}  // namespace login_testing
