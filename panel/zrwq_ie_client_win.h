// The panel library's binary contract with its hosts: the export ZRWQIEClientGetModule (ordinal 1 of
// "ZRWQIEClient.dll", no arguments, the caller cleans the stack) and the module interface IZRWQIEClient.
//
// Slot order is a binary contract with hosts already compiled: never reorder, insert, or add a destructor
// (g++ would add two slots). Slots 0 to 11 are standard call with the object as their first stack argument;
// slots 12 to 14 are member calls (this in ECX), slot 12 the deleting destructor as an ordinary virtual
// taking the flags (bit 0: free the memory).
// Threads: the host's user-interface thread only.
// Ownership: one module per process, handed out with one reference; the host ends it with Release().
#pragma once

#include "common/windows_lean.h"
#include "panel/wq_sdk_win.h"

struct IZRWQIEClient {
  // 0; -1 layout file missing or incomplete; -3 panel window not created or not completed (skin, close
  // button or web control missing). layoutPath null: "./WQConfig.dat".
  virtual int __stdcall Create(HWND parent, int windowMode, const char* layoutPath) = 0;           // 0
  // 0, or -2 when no service client could be made or initialised.
  virtual int __stdcall InitService(int gameType, int area, int userType, const char* user, const char* role,
                                    NotifyCallback cb) = 0;                                      // 1
  // Shows the page `urlType` of `server`, or hides the panel; false without a panel.
  virtual bool __stdcall ShowPanel(int urlType, int server, bool show) = 0;                      // 2
  virtual bool __stdcall IsVisible() = 0;                                                        // 3
  virtual bool __stdcall SetDraggable(bool a, bool b) = 0;                                       // 4
  virtual bool __stdcall IsDraggable() = 0;                                                      // 5
  // (x, y) in the parent's client coordinates for a child panel.
  virtual bool __stdcall SetPos(int x, int y) = 0;                                               // 6
  // The window rectangle's left and top (screen coordinates).
  virtual bool __stdcall GetPos(int* x, int* y) = 0;                                             // 7
  virtual bool __stdcall Reserved(int a, int b) = 0;                                             // 8: false
  virtual bool __stdcall GetSize(int* width, int* height) = 0;                                   // 9
  virtual int __stdcall GetWindowMode() = 0;                                                     // 10
  // The remaining count; at 0 the module is destroyed.
  virtual int __stdcall Release() = 0;                                                           // 11
  virtual void* DeletingDestructor(unsigned int flags) = 0;                                      // 12
  virtual int AddRef() = 0;                                                                      // 13
  virtual int GetRefCount() = 0;                                                                 // 14
};

extern "C" IZRWQIEClient* __cdecl ZRWQIEClientGetModule();
