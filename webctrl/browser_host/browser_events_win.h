// The browser's DWebBrowserEvents2 calls as plain types: the one place where their VARIANT arguments are read.
#pragma once

#include <cstdint>

#include "common/windows_lean.h"
#include <oaidl.h>

namespace browser_host {

// Implemented by whoever embeds a browser; called by DispatchBrowserEvent on the browser's thread.
// Every text is the address in the ANSI code page, valid only during the call (copy what you keep); a missing
// or mistyped argument arrives as "" (texts), 0 (numbers) or null (the frame). `frame` is the browser or frame
// browser that raised the event, borrowed for the call. A handler may destroy its owner of the site; the site
// stays alive until the call returns.
class BrowserEvents {
 public:
  virtual void OnBeforeNavigate2(IDispatch* /*frame*/, const char* /*url*/) {}
  virtual void OnNavigateComplete2(IDispatch* /*frame*/, const char* /*url*/) {}
  virtual void OnDocumentComplete(IDispatch* /*frame*/, const char* /*url*/) {}
  // *cancel enters as the event's cancel flag and is written back into the event.
  virtual void OnNavigateError(IDispatch* /*frame*/, const char* /*url*/, int32_t /*status*/, bool* /*cancel*/) {}
  // Returns whether the handler takes the event (then *cancel is written back into it); an event nobody takes
  // answers DISP_E_MEMBERNOTFOUND.
  virtual bool OnWindowClosing(bool /*is_child_window*/, bool* /*cancel*/) { return false; }

 protected:
  ~BrowserEvents() = default;  // borrowed by the site, never deleted through this type
};

// Reads one DWebBrowserEvents2 call and hands it to `events` (may be null: nothing is called). An event runs
// only when it carries exactly the arguments the interface gives it: BeforeNavigate2 7, NavigateComplete2 and
// DocumentComplete 2, NavigateError 5, WindowClosing 2; any other count runs nothing and answers S_OK. Each
// argument's VARIANT type is checked before it is read: the address is a BSTR, directly or in a by-reference
// VARIANT; the status a 4-byte integer, likewise; a cancel flag a by-reference VARIANT_BOOL (a mistyped flag
// enters as false and is not written back). The browser's other events (100-102, 104-106, 108, 112, 113, 251)
// answer S_OK, every other identifier DISP_E_MEMBERNOTFOUND. Exceptions from `events` are swallowed.
HRESULT DispatchBrowserEvent(DISPID id, const DISPPARAMS* params, BrowserEvents* events);

}  // namespace browser_host
