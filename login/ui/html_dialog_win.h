// A modeless dialog that hosts the web browser over its whole client area, in place of the framework's HTML
// dialog: it starts on a page from the module's resources, hands the browser's events to its subclass, binds
// the click of page elements to the subclass's handlers, and routes keyboard input to the browser.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/windows_lean.h"
#include <mshtml.h>

#include "login/ui/drop_target_win.h"
#include "login/ui/modeless_dialog_win.h"
#include "webctrl/browser_host/browser_events_win.h"
#include "webctrl/browser_host/browser_site_win.h"
#include "webctrl/browser_host/com_ref_win.h"

namespace ui {

// Threads: the dialog's thread, in its single-threaded COM apartment (the application object sets it up).
// Ownership: the dialog owns its browser site from creation to destruction; a page holds the element handlers
// only while they are bound, and every binding is taken back before the page changes and before the window
// goes. The site answers the browser's UI-handler questions itself (no context menu) and offers the embedded
// drop target, which refuses every drop.
// Edges: without a browser (it cannot be created, or the thread is not in a single-threaded apartment, where
// embedding it would deadlock) every operation here does nothing and no document is loaded. Event handlers
// see addresses in the ANSI code page, valid for the call.
class HtmlDialog : public ModelessDialog, protected browser_host::BrowserEvents {
 public:
  // The template, the HTML resource the browser starts on, and the identifier the browser's window takes.
  HtmlDialog(uint16_t template_id, uint16_t html_resource_id, int browser_id);
  ~HtmlDialog() override;

  // The hosted browser goes to `url` with no flags, target frame, post data or headers.
  void Navigate(const char* url);
  // "res://<the resource module's path>/<id>": where the dialog starts.
  std::string ResourceUrl() const;

  // The hosted browser's own window; null without one.
  HWND BrowserWindow() const;
  util::ComRef<IWebBrowser2> Browser() const;
  // The document the browser shows now; empty when none is loaded.
  util::ComRef<IHTMLDocument2> Document() const;
  // Whether an event's frame is the browser itself rather than a frame inside its page.
  bool IsTopLevel(IDispatch* frame) const;

  // Keyboard messages go to the browser first (its accelerators and focus moves), then to the dialog manager.
  bool PreTranslateMessage(MSG* msg) override;

 protected:
  // A page element (its id or name) whose click runs a handler of the dialog.
  struct ElementBinding {
    std::wstring id;
    std::function<void()> on_click;
  };
  // The elements bound on every top-level page that completes; none by default.
  virtual std::vector<ElementBinding> ElementBindings() { return {}; }

  // The browser's events. Overrides call these for the layer's own handling: before a navigation the page's
  // element bindings are taken back (an override that skips the call keeps them); when a top-level page
  // completes they are made.
  void OnBeforeNavigate2(IDispatch* frame, const char* url) override;
  void OnDocumentComplete(IDispatch* frame, const char* url) override;

  bool OnInitDialog() override;
  void OnDestroy() override;
  bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, INT_PTR* result) override;

  void BindElements();
  void UnbindElements();

 private:
  RECT BrowserRect() const;

  const uint16_t html_resource_id_;
  const int browser_id_;
  CMyDropTarget drop_target_;
  util::ComRef<browser_host::BrowserSite> site_;
  std::vector<util::ComRef<IHTMLElement>> bound_;  // elements whose onclick is ours
};

}  // namespace ui
