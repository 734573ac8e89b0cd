// Hands the key messages of the page's document window to the browser's accelerator handling, so that Tab,
// the arrow keys and shortcuts work inside the page the way the browser means them to.
#pragma once

#include "common/windows_lean.h"
#include <oleidl.h>

namespace webctrl {

// Threads: the window's thread. Ownership: borrows the window and the active object; the owner calls
// Release() before either goes (the control does so when its container is destroyed).
// Edges: a window that is destroyed first takes the subclass with it (Follow and Release then find nothing
// to restore); a null window or target routes nothing.
class DocumentKeys {
 public:
  DocumentKeys() = default;
  ~DocumentKeys() { Release(); }
  DocumentKeys(const DocumentKeys&) = delete;
  DocumentKeys& operator=(const DocumentKeys&) = delete;

  // Routes WM_KEYDOWN to WM_SYSDEADCHAR of `window` to target->TranslateAccelerator; a message it answers
  // with S_OK is consumed (result 1), every other message goes on to the window's own procedure. A window
  // other than the one followed so far replaces it: the old one gets its procedure back.
  void Follow(HWND window, IOleInPlaceActiveObject* target);
  // Gives the followed window its procedure back (when it still exists) and forgets it.
  void Release();
  HWND window() const { return window_; }

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                               DWORD_PTR self);
  HWND window_ = nullptr;
  IOleInPlaceActiveObject* target_ = nullptr;
};

}  // namespace webctrl
