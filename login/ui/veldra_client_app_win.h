// The login client's application object, in place of the framework's: the module whose resources hold the
// dialogs, COM and the common controls for the host's thread, and the pre-translation that gives the host's
// messages to the library's modeless dialogs (keyboard and dialog navigation).
#pragma once

#include "common/windows_lean.h"

#include <vector>

namespace ui {

class ModelessDialog;

// Threads: everything but SetResourceModule/ResourceModule runs on the host's user-interface thread.
// Ownership: dialogs are borrowed; each registers itself while its window exists.
class CVeldraClientApp {
 public:
  static CVeldraClientApp& Get();

  // The module whose resources hold the dialog templates and pages: the library itself (recorded by DllMain;
  // a test program that compiles the dialogs in names its own). Null: the process's executable.
  static void SetResourceModule(HINSTANCE module);
  static HINSTANCE ResourceModule();

  // The common controls (size 8, every class) and a single-threaded COM apartment for the calling thread.
  // Not done at load, where the loader lock is held. Idempotent until ExitInstance, which balances COM on the
  // same thread (an apartment the thread already had stays as it was).
  bool InitInstance();
  void ExitInstance();

  // The message goes to the registered dialog that holds its window (the window itself or an ancestor); true
  // when that dialog consumed it. Messages for any other window are left alone.
  bool PreTranslateMessage(MSG* msg);

  void AddDialog(ModelessDialog* dialog);
  void RemoveDialog(ModelessDialog* dialog);

 private:
  CVeldraClientApp() = default;

  std::vector<ModelessDialog*> dialogs_;
  bool initialised_ = false;
  bool com_initialised_ = false;  // CoInitialize succeeded and is owed its CoUninitialize
  DWORD com_thread_ = 0;
};

}  // namespace ui
