// The login module's binary contract with the game client: Veldra::IVeldra, which the host drives, and
// IVeldraSink, which the host implements and the module calls back.
//
// Both are abstract structs with no virtual destructor (g++ would give it two slots). Slot order is declaration
// order and a binary contract with hosts already compiled: never reorder, insert or remove a slot. Every slot
// is standard call: the object is the first stack argument and the callee cleans the stack. Texts are GBK,
// NUL-terminated.
#pragma once

#include <cstdint>

#include "common/windows_lean.h"

// Implemented by the host. The module calls it on the host's user-interface thread, except that the voice
// SDK's events arrive on the SDK's own thread. Texts are passed as the address of a `const char*` that the host
// must not keep beyond the call.
struct IVeldraSink {
  // A login route was chosen: a partner's two-letter type, "oa" for the own account, "more" for the chooser.
  virtual void __stdcall OnLoginTypeSelected(const char*& type) = 0;                     // 0
  // A partner's authorisation code or ticket, with its login type; the voice SDK's finished login gives an
  // empty code with "yy".
  virtual void __stdcall OnAuthCodeReceived(const char*& code, const char*& type) = 0;  // 1
  // The voice SDK delivered a login key.
  virtual void __stdcall OnLoginKeyReceived(const char*& key) = 0;                       // 2

 protected:
  ~IVeldraSink() = default;  // never deleted through this type
};

namespace Veldra {

// Dialog index ("which") of SetPos, Show and GetSize: 0 browser dialog, 1 button strip, 2 chooser; any other
// value does nothing. Slots 7 to 14 act only while the voice SDK is bound; otherwise they do nothing (14
// returns 0). Every slot runs on the host's user-interface thread and lets no exception out.
struct IVeldra {
  virtual bool __stdcall Init(HWND host, int32_t ui_arg) = 0;                      // 0
  virtual void __stdcall Uninit() = 0;                                            // 1
  virtual int32_t __stdcall SetPos(int32_t which, int32_t x, int32_t y) = 0;      // 2, always 0
  virtual bool __stdcall SetSink(IVeldraSink* sink) = 0;                          // 3, null refused
  virtual void __stdcall Show(int32_t which, int32_t show_command) = 0;           // 4
  virtual void __stdcall GetSize(int32_t which, int32_t* cx, int32_t* cy) = 0;    // 5
  virtual bool __stdcall Track(const char* account, const char* game_id) = 0;     // 6, always true
  virtual void __stdcall RenderGUI() = 0;                                         // 7
  virtual void __stdcall GameWndMessage(int32_t a, int32_t b, int32_t c) = 0;     // 8
  virtual void __stdcall SetLoginKey(const char*& key) = 0;                       // 9
  virtual void __stdcall SetLoginResult(int8_t result) = 0;                       // 10: 0 ok, >0 failed, <0 cancelled
  virtual void __stdcall ShowOpenId(bool show) = 0;                               // 11
  virtual void __stdcall DestoryUI() = 0;                                         // 12
  virtual void __stdcall SetMsgShow(bool show) = 0;                               // 13
  virtual int32_t __stdcall JoinChannel(int32_t channel) = 0;                     // 14

 protected:
  ~IVeldra() = default;  // ended through ReleaseHandle, never deleted by the host
};

}  // namespace Veldra
