// The application object: instance set-up and message pre-translation for the modeless dialogs.
#include "login/ui/veldra_client_app_win.h"

#include <algorithm>

#include <commctrl.h>
#include <objbase.h>

#include "login/ui/modeless_dialog_win.h"

namespace ui {
namespace {

HINSTANCE g_resource_module = nullptr;

}  // namespace

CVeldraClientApp& CVeldraClientApp::Get() {
  static CVeldraClientApp app;
  return app;
}

void CVeldraClientApp::SetResourceModule(HINSTANCE module) { g_resource_module = module; }

HINSTANCE CVeldraClientApp::ResourceModule() {
  // A null name yields the executable's module even when this code runs inside a library.
  return g_resource_module ? g_resource_module : GetModuleHandleA(nullptr);
}

bool CVeldraClientApp::InitInstance() {
  if (initialised_) return true;
  INITCOMMONCONTROLSEX controls = {};
  controls.dwSize = 8;
  controls.dwICC = 0xFF;
  InitCommonControlsEx(&controls);
  const HRESULT hr = CoInitialize(nullptr);
  // S_FALSE, for a thread already in such an apartment, counts as success and also needs its
  // CoUninitialize. A thread in the multithreaded apartment gives a failure, and nothing is owed.
  com_initialised_ = SUCCEEDED(hr);
  com_thread_ = GetCurrentThreadId();
  initialised_ = true;
  return true;
}

void CVeldraClientApp::ExitInstance() {
  if (!initialised_) return;
  // CoUninitialize acts on the calling thread, so a call from another thread must not release that
  // thread's COM.
  if (com_initialised_ && com_thread_ == GetCurrentThreadId()) CoUninitialize();
  com_initialised_ = false;
  initialised_ = false;
}

bool CVeldraClientApp::PreTranslateMessage(MSG* msg) {
  if (!msg || !msg->hwnd || dialogs_.empty()) return false;
  // The walk starts at the message's own window, so the nearest enclosing dialog gets it: a key
  // for the browser's window climbs to the dialog hosting it.
  for (HWND window = msg->hwnd; window; window = GetParent(window)) {
    for (ModelessDialog* dialog : dialogs_) {
      // Returning at once means dialogs_ is not iterated further, even if the handler closed a
      // dialog and changed the list.
      if (dialog->hwnd() == window) return dialog->PreTranslateMessage(msg);
    }
  }
  return false;
}

void CVeldraClientApp::AddDialog(ModelessDialog* dialog) {
  if (std::find(dialogs_.begin(), dialogs_.end(), dialog) == dialogs_.end()) dialogs_.push_back(dialog);
}

void CVeldraClientApp::RemoveDialog(ModelessDialog* dialog) {
  dialogs_.erase(std::remove(dialogs_.begin(), dialogs_.end(), dialog), dialogs_.end());
}

}  // namespace ui
