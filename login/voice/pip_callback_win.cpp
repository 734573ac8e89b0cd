// The voice SDK's event callback.
#include "login/voice/pip_callback_win.h"

#include "login/module/veldra_module_win.h"
#include "login/voice/pip_events.h"

namespace Veldra {

// Classification comes first and needs no module state, so ignored events and debugger texts are
// finished before the module's lock is touched. The catch-all keeps a C++ exception, such as a
// failed string allocation, from unwinding into the SDK's C code; the event still gets its 1.
int __cdecl PipEventCallback(int event, char* argument) {
  try {
    const PipEventAction action = ClassifyPipEvent(event, argument);
    if (action.kind == PipEventAction::Kind::kNothing) return 1;
    if (action.kind == PipEventAction::Kind::kDebugText) {
      OutputDebugStringA(action.text.c_str());
      return 1;
    }
    IVeldraSink* sink = nullptr;
    HWND wait_dialog = nullptr;
    if (!CVeldra::SnapshotForCallback(&sink, &wait_dialog)) return 1;
    if (sink) {
      if (action.kind == PipEventAction::Kind::kAuthCode) {
        const char* code = "";
        const char* type = "yy";
        sink->OnAuthCodeReceived(code, type);
      } else {
        // The key pointer belongs to action.text and ends with this call, so a sink that needs the
        // key later must copy it.
        const char* key = action.text.c_str();
        sink->OnLoginKeyReceived(key);
      }
    }
    if (wait_dialog) ShowWindowAsync(wait_dialog, SW_HIDE);
  } catch (...) {
  }
  return 1;
}

PipCallback PipEventCallbackForSdk() {
  // The local static runs the pin once, even when first calls race. FROM_ADDRESS makes the second
  // argument an address inside the library instead of a name, so the pin holds whatever the file
  // is called.
  static const bool pinned = [] {
    HMODULE self = nullptr;
    return GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                              reinterpret_cast<LPCSTR>(&PipEventCallback), &self) != FALSE;
  }();
  (void)pinned;
  return &PipEventCallback;
}

}  // namespace Veldra
