// CZRWebDocument: the IZRWebDocument view of one HTML document.
#pragma once

#include "common/windows_lean.h"
#include <exdisp.h>
#include <mshtml.h>

#include "webctrl/browser_host/browser_site_win.h"
#include "webctrl/browser_host/com_ref_win.h"
#include "webctrl/zr_web_ctrl_win.h"

namespace webctrl {

// Threads: the control's thread. Ownership: holds a reference to the document (and, for a frame named in an
// event, to its frame browser) and to the control's site, whose UI handler it installs; the view therefore
// stays usable after its control was destroyed. Freed by its own Release(). Texts it returns are new arrays
// in the ANSI code page, freed by FreeString() of any view.
// Edges: every COM failure gives the slot's empty result (null, 0, false, no effect); a null text argument is
// bad input and does nothing; nothing is thrown to the caller.
class CZRWebDocument final : public IZRWebDocument {
 public:
  // The view of what `browser` (a browser or a frame browser, asked for IWebBrowser2) shows; null when it has
  // no HTML document. `keep_frame` keeps the frame browser in the view.
  static IZRWebDocument* OfBrowser(browser_host::BrowserSite* site, IUnknown* browser, bool keep_frame);

  char* __stdcall GetTitle() override;
  int __stdcall GetFrameCount() override;
  IZRWebDocument* __stdcall FindFrameByTitle(const char* title) override;
  IZRWebDocument* __stdcall GetFrame(int index) override;
  char* __stdcall GetElementHtml(const char* id) override;
  void __stdcall SetElementText(const char* id, const char* text) override;
  bool __stdcall GetElementAttribute(const char* id, const char* attribute, VARIANT* out) override;
  bool __stdcall SetElementAttribute(const char* id, const char* attribute, const VARIANT* value) override;
  HRESULT __stdcall InstallUIHandler() override;
  void __stdcall FreeString(char* text) override;
  void __stdcall Release() override;

 private:
  CZRWebDocument(browser_host::BrowserSite* site, util::ComRef<IHTMLDocument2> document,
                 util::ComRef<IWebBrowser2> frame);
  ~CZRWebDocument() = default;
  IZRWebDocument* ViewOf(util::ComRef<IHTMLDocument2> document) const;
  util::ComRef<IHTMLElement> Element(const char* id) const;

  util::ComRef<browser_host::BrowserSite> site_;  // empty when the control had none
  util::ComRef<IDispatch> document_;
  util::ComRef<IHTMLDocument2> html_;
  util::ComRef<IWebBrowser2> frame_;  // empty but for the view of a frame named in an event
};

}  // namespace webctrl
