// Starting worker threads that hold the library.
#include "login/net/library_thread_win.h"

namespace Veldra {

HANDLE StartLibraryThread(LPTHREAD_START_ROUTINE proc, void* param, HMODULE* module) {
  // The flag makes the second argument an address inside the library instead of a name, and the
  // call raises the library's reference count.
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCSTR>(proc), module)) {
    *module = nullptr;
  }
  // `*module` is filled in before this call, so `proc` can read it through `param` from its first
  // step.
  const HANDLE thread = CreateThread(nullptr, 0, proc, param, 0, nullptr);
  if (!thread && *module) {
    FreeLibrary(*module);
    *module = nullptr;
  }
  return thread;
}

}  // namespace Veldra
