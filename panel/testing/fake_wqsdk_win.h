// The tests' own stand-in for the customer-service SDK WQSDKDLL.dll: CreateWQClient at ordinal 1 and
// FreeWQClient by name, whose clients record every call of theirs in one log, and the controls a test
// reaches by name through the loaded library. The client's slot table is written in the fake itself (slots
// 0 to 9 standard call, 10 and later member calls with this in ECX), never taken from the panel's header,
// so a panel that calls the wrong slot or convention leaves a wrong record (or none).
//
// Log lines, one per call, "\n" after each:
//   CreateWQClient #N                      (or "CreateWQClient refused")
//   initZRWQSDK #N game=G user_type=U user=TEXT cb=0xXXXXXXXX
//   GetUrl #N page=P gm=G ar=A sv=S ut=U user=TEXT rl=TEXT capacity=C
//   FreeWQClient #N                        (or "FreeWQClient null")
//   slot K #N                              any other slot
#pragma once

#include "common/windows_lean.h"

namespace panel_testing {

// The fake's controls, by export name.
using FakeSdkLogFn = const char*(__cdecl*)();
using FakeSdkSetUrlFn = void(__cdecl*)(const char* url);      // what GetUrl answers; "" answers 0
using FakeSdkSetInitResultFn = void(__cdecl*)(int result);    // what initZRWQSDK returns (0 by default)
using FakeSdkFailCreateFn = void(__cdecl*)(int fail);         // non-zero: CreateWQClient gives null
using FakeSdkLiveClientsFn = int(__cdecl*)();                 // clients created and not yet freed

inline constexpr char kFakeSdkFile[] = "panel_fake_sdk.dll";
inline constexpr char kSdkFile[] = "WQSDKDLL.dll";

}  // namespace panel_testing
