// VeldraClient.dll as the game client sees it: loaded from beside the test program, its three exports looked up
// by ordinal, and the slots of Veldra::IVeldra and Veldra::CVeldra called by number from the list below (not from
// the module's headers), each call checked for the stack its convention owes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "common/windows_lean.h"
#include "login/testing/stack_call_win.h"

namespace login_testing {

enum VeldraSlot : int {
  kInit = 0, kUninit = 1, kSetPos = 2, kSetSink = 3, kShow = 4, kGetSize = 5, kTrack = 6, kRenderGUI = 7,
  kGameWndMessage = 8, kSetLoginKey = 9, kSetLoginResult = 10, kShowOpenId = 11, kDestoryUI = 12,
  kSetMsgShow = 13, kJoinChannel = 14,
  kNavigate = 15, kHideOauthDlg = 16, kHideLoginPassDlg = 17, kShowLoginPassDlg = 18, kShowOauthDlg = 19,
  kHideMoreLoginDlg = 20, kShowMoreLoginDlg = 21,
};

// Threads: the test's thread, which also owns the host window and pumps its messages.
class VeldraLibrary {
 public:
  VeldraLibrary();
  ~VeldraLibrary();  // ReleaseHandle, then FreeLibrary, unless done already
  VeldraLibrary(const VeldraLibrary&) = delete;
  VeldraLibrary& operator=(const VeldraLibrary&) = delete;

  bool loaded() const { return module_ != nullptr; }
  HMODULE module() const { return module_; }
  const void* pre_translate() const { return pre_translate_; }
  const void* get_module() const { return get_module_; }
  const void* release_handle() const { return release_handle_; }

  // GetVeldraModule and ReleaseHandle, each checked to be a C call.
  void* GetModule() const;
  void ReleaseHandle() const;
  // The library's own reference goes; false when it was not loaded.
  bool Free();

  // Calls `slot` of the module object with `args` after the object; expects the callee to remove them all.
  StackCallResult Slot(int slot, std::initializer_list<uint32_t> args) const;
  bool SlotBool(int slot, std::initializer_list<uint32_t> args) const { return (Slot(slot, args).eax & 0xFF) != 0; }

 private:
  HMODULE module_ = nullptr;
  const void* pre_translate_ = nullptr;
  const void* get_module_ = nullptr;
  const void* release_handle_ = nullptr;
};

}  // namespace login_testing
