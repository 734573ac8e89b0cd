// The host's side of the panel library: the slot wrappers, the folder and the loader.
#include "panel/testing/panel_host_win.h"

#include <gtest/gtest.h>

#include <vector>

#include "panel/testing/fake_wqsdk_win.h"
#include "webctrl/testing/web_ctrl_client_win.h"

namespace panel_testing {
namespace {

using webctrl_testing::Arg;
using webctrl_testing::Bool;
using webctrl_testing::CallSlot;

// Drives the panel library from outside, through raw vtable indices and looked-up exports.
// PanelFolder copies the DLLs into a temporary folder and makes it the current directory;
// LoadedPanel loads the library from a folder, and GetModule wraps the pointer that ordinal 1
// returns. Module's methods then turn their arguments into 32-bit words for one slot call each.
// The functions that steer the fake SDK find it by file name among the loaded modules, so they
// work only while it is loaded. A Module does not keep its library loaded, so finish with it
// before LoadedPanel is freed.
uint32_t Flag(bool v) { return v ? 1u : 0u; }

template <typename Fn>
Fn As(FARPROC fn) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(fn));
}

}  // namespace

uint32_t CallMemberSlot(void* object, int slot, std::initializer_list<uint32_t> args) {
  std::vector<uint32_t> all(args.begin(), args.end());
  // The first word of the object is its vtable pointer, so the object must not be null and the
  // slot must exist in its table.
  void* const* table = *static_cast<void* const* const*>(object);
  int32_t imbalance = 0;
  const uint32_t eax = webctrl_testing::MeasuredThisCall(table[slot], object, all.data(), static_cast<uint32_t>(all.size()), &imbalance);
  // An expectation rather than an assertion: the failure is recorded and the caller still gets its
  // result.
  EXPECT_EQ(0, imbalance) << "slot " << slot << " with " << args.size() << " arguments";
  return eax;
}

int Module::Create(HWND parent, int mode, const char* layout_path) {
  return static_cast<int>(CallSlot(p_, kCreate, {Arg(parent), Arg(mode), Arg(layout_path)}));
}
int Module::InitService(int game_type, int area, int user_type, const char* user, const char* role, const void* cb) {
  return static_cast<int>(CallSlot(
      p_, kInitService, {Arg(game_type), Arg(area), Arg(user_type), Arg(user), Arg(role), Arg(const_cast<void*>(cb))}));
}
bool Module::ShowPanel(int url_type, int server, bool show) {
  return Bool(CallSlot(p_, kShowPanel, {Arg(url_type), Arg(server), Flag(show)}));
}
bool Module::IsVisible() { return Bool(CallSlot(p_, kIsVisible)); }
bool Module::SetDraggable(bool a, bool b) { return Bool(CallSlot(p_, kSetDraggable, {Flag(a), Flag(b)})); }
bool Module::IsDraggable() { return Bool(CallSlot(p_, kIsDraggable)); }
bool Module::SetPos(int x, int y) { return Bool(CallSlot(p_, kSetPos, {Arg(x), Arg(y)})); }
bool Module::GetPos(int* x, int* y) { return Bool(CallSlot(p_, kGetPos, {Arg(x), Arg(y)})); }
bool Module::Reserved(int a, int b) { return Bool(CallSlot(p_, kReserved, {Arg(a), Arg(b)})); }
bool Module::GetSize(int* width, int* height) { return Bool(CallSlot(p_, kGetSize, {Arg(width), Arg(height)})); }
int Module::GetWindowMode() { return static_cast<int>(CallSlot(p_, kGetWindowMode)); }
int Module::Release() { return static_cast<int>(CallSlot(p_, kRelease)); }
// From here on the slots are member calls, so they go through CallMemberSlot, which takes the
// object apart from the arguments.
void* Module::DeletingDestructor(uint32_t flags) {
  return webctrl_testing::Ptr<void>(CallMemberSlot(p_, kDeletingDestructor, {flags}));
}
int Module::AddRef() { return static_cast<int>(CallMemberSlot(p_, kAddRef)); }
int Module::GetRefCount() { return static_cast<int>(CallMemberSlot(p_, kGetRefCount)); }

std::filesystem::path BinFolder() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  // The first parent_path drops the file name and the second the test's own folder:
  // bin/tests/a.exe gives bin.
  return std::filesystem::path(path).parent_path().parent_path();
}

PanelFolder::PanelFolder(Sdk sdk, bool with_web_ctrl) {
  const std::filesystem::path bin = BinFolder();
  std::filesystem::copy_file(bin / "ZRWQIEClient.dll", dir_.path() / "ZRWQIEClient.dll");
  // Whichever SDK is chosen gets the same target name, so the panel library cannot tell them apart
  // by file name.
  std::filesystem::copy_file(bin / (sdk == Sdk::kFake ? kFakeSdkFile : kSdkFile), dir_.path() / kSdkFile);
  if (with_web_ctrl) AddWebCtrl();
  // cwd_ is declared after dir_ and so is destroyed first; Windows does not remove a folder that
  // is still a process's current directory.
  cwd_ = std::make_unique<testing_support::ScopedCurrentDir>(dir_.path());
}

// copy_file without an overwrite option throws when the target exists, so call this only while the
// folder lacks the control.
void PanelFolder::AddWebCtrl() {
  std::filesystem::copy_file(BinFolder() / webctrl_testing::kLibraryFile,
                             dir_.path() / webctrl_testing::kLibraryFile);
}

void PanelFolder::WriteLayout(const std::string& main_wnd, const std::string& close_btn,
                              const std::string& web_ctrl, const std::string& file) {
  std::string text = "[UI]\r\n";
  if (!main_wnd.empty()) text += "WQMainWnd=" + main_wnd + "\r\n";
  if (!close_btn.empty()) text += "WQCloseBtn=" + close_btn + "\r\n";
  if (!web_ctrl.empty()) text += "WQWebCtrl=" + web_ctrl + "\r\n";
  dir_.Write(file, text);
}

void PanelFolder::Remove(const std::string& relative) { std::filesystem::remove(dir_.path() / relative); }

LoadedPanel::LoadedPanel(const std::filesystem::path& folder) {
  // The flag makes the loader look for imports in the library's own folder instead of the
  // executable's, and it needs an absolute path. A failed load leaves module_ null, which the
  // export lookups turn into null.
  module_ = LoadLibraryExA((folder / "ZRWQIEClient.dll").string().c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

Module LoadedPanel::GetModule() {
  const void* get = export_by_ordinal();
  if (!get) return Module(nullptr);
  int32_t imbalance = 0;
  void* module = webctrl_testing::Ptr<void>(webctrl_testing::MeasuredCall(get, nullptr, 0, &imbalance));
  EXPECT_EQ(0, imbalance) << "ZRWQIEClientGetModule takes no arguments";
  return Module(module);
}

const void* LoadedPanel::export_by_name() const {
  return module_ ? reinterpret_cast<const void*>(GetProcAddress(module_, "ZRWQIEClientGetModule")) : nullptr;
}

const void* LoadedPanel::export_by_ordinal() const {
  return module_ ? reinterpret_cast<const void*>(GetProcAddress(module_, MAKEINTRESOURCEA(1))) : nullptr;
}

void LoadedPanel::Free() {
  if (module_) FreeLibrary(module_);
  // Cleared so that the destructor's call does nothing after an explicit Free.
  module_ = nullptr;
}

FARPROC LoadedPanel::SdkExport(const char* name) const {
  // GetModuleHandleA adds no reference, so looking an export up does not keep the SDK loaded.
  HMODULE sdk = GetModuleHandleA(kSdkFile);
  FARPROC fn = sdk ? GetProcAddress(sdk, name) : nullptr;
  EXPECT_NE(nullptr, fn) << "the fake SDK's " << name;
  return fn;
}

std::string LoadedPanel::SdkLog() const {
  auto fn = As<FakeSdkLogFn>(SdkExport("FakeSdkLog"));
  // The return type copies the text at once, so the result outlives later log lines and the
  // library itself.
  return fn ? fn() : "";
}
void LoadedPanel::SetSdkUrl(const char* url) const {
  if (auto fn = As<FakeSdkSetUrlFn>(SdkExport("FakeSdkSetUrl"))) fn(url);
}
void LoadedPanel::SetSdkInitResult(int result) const {
  if (auto fn = As<FakeSdkSetInitResultFn>(SdkExport("FakeSdkSetInitResult"))) fn(result);
}
void LoadedPanel::FailSdkCreate(bool fail) const {
  if (auto fn = As<FakeSdkFailCreateFn>(SdkExport("FakeSdkFailCreate"))) fn(fail ? 1 : 0);
}
int LoadedPanel::SdkLiveClients() const {
  auto fn = As<FakeSdkLiveClientsFn>(SdkExport("FakeSdkLiveClients"));
  // -1 keeps a missing export apart from a count of zero clients.
  return fn ? fn() : -1;
}

}  // namespace panel_testing
