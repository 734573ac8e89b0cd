// The panel library as a host outside this project uses it: copied with an SDK (the tests' fake or the real
// WQSDKDLL.dll) and, when asked, the web control into a folder of its own, loaded from there by full path,
// its module got by ordinal 1 and every slot of IZRWQIEClient called through raw vtable indices from the
// slot list written here (never from the library's header), each call checked for a balanced stack.
//
// The test binary that uses this lies in a folder of its own below bin/, so the only web control the panel
// can find is the one a test puts into its folder (the panel's current directory).
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "common/windows_lean.h"
#include "testing/temp_dir.h"

namespace panel_testing {

// IZRWQIEClient, slot by slot: 0 to 11 standard call, 12 to 14 member calls.
enum ModuleSlot : int {
  kCreate = 0, kInitService = 1, kShowPanel = 2, kIsVisible = 3, kSetDraggable = 4, kIsDraggable = 5,
  kSetPos = 6, kGetPos = 7, kReserved = 8, kGetSize = 9, kGetWindowMode = 10, kRelease = 11,
  kDeletingDestructor = 12, kAddRef = 13, kGetRefCount = 14,
};

// One member-call slot; a gtest failure names the slot when the stack is not balanced.
uint32_t CallMemberSlot(void* object, int slot, std::initializer_list<uint32_t> args = {});

// The module, used through its slots.
class Module {
 public:
  explicit Module(void* module = nullptr) : p_(module) {}
  void* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

  int Create(HWND parent, int mode, const char* layout_path);
  int InitService(int game_type, int area, int user_type, const char* user, const char* role, const void* cb);
  bool ShowPanel(int url_type, int server, bool show);
  bool IsVisible();
  bool SetDraggable(bool a, bool b);
  bool IsDraggable();
  bool SetPos(int x, int y);
  bool GetPos(int* x, int* y);
  bool Reserved(int a, int b);
  bool GetSize(int* width, int* height);
  int GetWindowMode();
  int Release();
  void* DeletingDestructor(uint32_t flags);
  int AddRef();
  int GetRefCount();

 private:
  void* p_;
};

enum class Sdk { kFake, kReal };

// A folder for one test with the panel library, an SDK under the name WQSDKDLL.dll and, when asked, the web
// control; a layout and its skins can be written into it. It is the current directory while it lives.
class PanelFolder {
 public:
  PanelFolder(Sdk sdk, bool with_web_ctrl);
  const std::filesystem::path& path() const { return dir_.path(); }
  // Copies "ZRWebCtrlZRWQ.dll" in (for a panel that found none before).
  void AddWebCtrl();
  // "WQConfig.dat" with the three values (an empty one is left out).
  void WriteLayout(const std::string& main_wnd, const std::string& close_btn, const std::string& web_ctrl,
                   const std::string& file = "WQConfig.dat");
  void Write(const std::string& relative, const std::string& bytes) { dir_.Write(relative, bytes); }
  void Remove(const std::string& relative);

 private:
  testing_support::TempDir dir_;
  std::unique_ptr<testing_support::ScopedCurrentDir> cwd_;
};

// The panel library of a folder, loaded with that folder first in the search for what it imports; freed
// with the scope.
class LoadedPanel {
 public:
  explicit LoadedPanel(const std::filesystem::path& folder);
  ~LoadedPanel() { Free(); }
  LoadedPanel(const LoadedPanel&) = delete;
  LoadedPanel& operator=(const LoadedPanel&) = delete;

  HMODULE module() const { return module_; }
  // ZRWQIEClientGetModule by ordinal 1 (called with no arguments, the caller cleaning up).
  Module GetModule();
  const void* export_by_name() const;
  const void* export_by_ordinal() const;
  void Free();

  // The fake SDK's controls (the fake must be the SDK of the folder).
  std::string SdkLog() const;
  void SetSdkUrl(const char* url) const;
  void SetSdkInitResult(int result) const;
  void FailSdkCreate(bool fail) const;
  int SdkLiveClients() const;

 private:
  FARPROC SdkExport(const char* name) const;
  HMODULE module_ = nullptr;
};

// The folder of deliverables and test doubles: the parent of this test binary's folder.
std::filesystem::path BinFolder();

}  // namespace panel_testing
