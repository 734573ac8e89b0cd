// The web control's binary contract with its hosts: the export ZRCreateWebCtrl (ordinal 1 of
// "ZRWebCtrlZRWQ.dll"), the control IZRWebCtrl, its document views IZRWebDocument and the event sink
// IZRWebCtrlEvents that the host implements.
//
// Slot order is a binary contract with hosts already compiled: never reorder, insert, or add a destructor
// (g++ would add two slots). Every slot is standard call with the object as its first stack argument; none
// has an IUnknown part.
// Threads: everything runs on the thread that created the control (the host's user-interface thread, in a
// single-threaded COM apartment it initialised); events arrive there, inside the browser's calls.
// Ownership: a control is ended by Destroy(), a view by its Release(); texts a view returns are freed with
// FreeString() of any view. GetBrowser() lends the control's browser without a reference. Texts handed to the
// sink live only for the call.
// Edges: without a browser (it could not be created, or the parent window was destroyed first) every slot
// still answers: actions do nothing, IsBusy/GetSilent/GetOffline give false, views are null.
#pragma once

#include "common/windows_lean.h"
#include <exdisp.h>
#include <oaidl.h>

#include "webctrl/zr_module_version.h"

struct IZRWebCtrl;

// Implemented by the host. The url is in the ANSI code page (GBK), freed after the call.
struct IZRWebCtrlEvents {
  virtual void __stdcall OnBeforeNavigate2(IZRWebCtrl* control, IDispatch* frame, const char* url) = 0;    // 0
  virtual void __stdcall OnDocumentComplete(IZRWebCtrl* control, IDispatch* frame, const char* url) = 0;   // 1
  virtual void __stdcall OnNavigateComplete2(IZRWebCtrl* control, IDispatch* frame, const char* url) = 0;  // 2
  // *cancel enters as the event's cancel flag; what the sink leaves there goes back to the browser.
  virtual void __stdcall OnNavigateError(IZRWebCtrl* control, IDispatch* frame, const char* url, int status,
                                         bool* cancel) = 0;                                                // 3
};

// A view of one HTML document: the top document, a frame's document, or a frame of another view.
struct IZRWebDocument {
  virtual char* __stdcall GetTitle() = 0;                                              // 0
  virtual int __stdcall GetFrameCount() = 0;                                           // 1
  // The frame whose document title equals `title` ignoring case; the last of several; null for none.
  virtual IZRWebDocument* __stdcall FindFrameByTitle(const char* title) = 0;           // 2
  virtual IZRWebDocument* __stdcall GetFrame(int index) = 0;                           // 3: 0 <= index < count
  virtual char* __stdcall GetElementHtml(const char* id) = 0;                          // 4: null if missing
  virtual void __stdcall SetElementText(const char* id, const char* text) = 0;         // 5
  virtual bool __stdcall GetElementAttribute(const char* id, const char* attribute,
                                             VARIANT* out) = 0;                        // 6: element exists
  virtual bool __stdcall SetElementAttribute(const char* id, const char* attribute,
                                             const VARIANT* value) = 0;                // 7: element exists
  // Makes the control's site the document's UI handler (which shows no context menu).
  virtual HRESULT __stdcall InstallUIHandler() = 0;                                    // 8
  virtual void __stdcall FreeString(char* text) = 0;                                   // 9
  virtual void __stdcall Release() = 0;                                                // 10
};

struct IZRWebCtrl {
  virtual void __stdcall Destroy() = 0;                                  // 0
  virtual void __stdcall Show() = 0;                                     // 1
  virtual void __stdcall Hide() = 0;                                     // 2
  virtual bool __stdcall IsVisible() = 0;                                // 3
  virtual void __stdcall Move(int x, int y, int width, int height) = 0;  // 4
  virtual void __stdcall Navigate(const char* url) = 0;                  // 5: nothing for null or ""
  virtual void __stdcall GoBack() = 0;                                   // 6
  virtual void __stdcall GoForward() = 0;                                // 7
  virtual void __stdcall Stop() = 0;                                     // 8
  virtual void __stdcall Refresh() = 0;                                  // 9
  virtual bool __stdcall IsBusy() = 0;                                   // 10
  virtual bool __stdcall GetSilent() = 0;                                // 11
  virtual void __stdcall SetSilent(bool silent) = 0;                     // 12
  virtual bool __stdcall GetOffline() = 0;                               // 13
  virtual void __stdcall SetOffline(bool offline) = 0;                   // 14
  virtual void __stdcall SetUserData(int data) = 0;                      // 15
  virtual int __stdcall GetUserData() = 0;                               // 16
  virtual void __stdcall SetEventSink(IZRWebCtrlEvents* sink) = 0;       // 17: ignored without a site
  virtual IWebBrowser2* __stdcall GetBrowser() = 0;                      // 18: no reference added
  virtual IZRWebDocument* __stdcall GetFrameDocument(IDispatch* frame) = 0;  // 19: frame as an event gave it
  virtual IZRWebDocument* __stdcall GetDocument() = 0;                   // 20
};

// Creates a control in a hidden child window of `parent`. A null `required` passes the version check; a
// required major or minor other than the library's shows a message box and gives null. Otherwise the control
// is returned even when its window or browser could not be made.
extern "C" IZRWebCtrl* __stdcall ZRCreateWebCtrl(const ZRModuleVersion* required, HWND parent, int x, int y,
                                                 int width, int height);
using ZRCreateWebCtrlFn = IZRWebCtrl*(__stdcall*)(const ZRModuleVersion*, HWND, int, int, int, int);
