// The customer-service SDK as the panel reaches it: WQSDKDLL.dll's client factory (imported by ordinal 1
// alone) and release function (imported by name), and the two slots of the service client that the panel
// calls. The import comes from WQSDKDLL_import.def, not from the SDK's own build.
//
// Slot order is a binary contract with the SDK: the client's first seventeen slots are listed only to keep
// the places of slots 17 and 18; the panel never calls them. Slots 0 to 9 are standard call with the object
// on the stack, slots 10 and later member calls (this in ECX, the callee removes the arguments).
#pragma once

#include <cstdint>

// The host's notification function, handed through to the SDK unchanged; the SDK calls it on a timer
// thread of its own with kind 1 and a text.
using NotifyCallback = void(__cdecl*)(int kind, const char* text);

struct IWQSDK {
  virtual void __stdcall Unused0() = 0;
  virtual void __stdcall Unused1() = 0;
  virtual void __stdcall Unused2() = 0;
  virtual void __stdcall Unused3() = 0;
  virtual void __stdcall Unused4() = 0;
  virtual void __stdcall Unused5() = 0;
  virtual void __stdcall Unused6() = 0;
  virtual void __stdcall Unused7() = 0;
  virtual void __stdcall Unused8() = 0;
  virtual void __stdcall Unused9() = 0;
  virtual void Unused10() = 0;
  virtual void Unused11() = 0;
  virtual void Unused12() = 0;
  virtual void Unused13() = 0;
  virtual void Unused14() = 0;
  virtual void Unused15() = 0;
  virtual void Unused16() = 0;
  // Slot 17: stores the player's identity and starts the SDK's message poll; negative on failure.
  virtual int initZRWQSDK(int gameType, int userType, const char* user, NotifyCallback cb) = 0;
  // Slot 18: the address of page `pageType` for the player into `out`, at most outLen bytes with the
  // terminator (outLen: in the capacity, out the length written); the length, or 0 when there is none.
  virtual int GetUrl(int pageType, int gm, int ar, int sv, int ut, const char* user, const char* rl, char* out,
                     uint32_t& outLen) = 0;
};

extern "C" {
IWQSDK* __cdecl CreateWQClient();              // WQSDKDLL.dll ordinal 1; null when no client can be made
void __stdcall FreeWQClient(IWQSDK* client);   // WQSDKDLL.dll by name; null is ignored
}
