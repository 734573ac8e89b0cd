// CZRWebCtrl: the web control behind IZRWebCtrl, one per ZRCreateWebCtrl call.
#pragma once

#include "common/windows_lean.h"
#include <exdisp.h>

#include "webctrl/browser_host/browser_events_win.h"
#include "webctrl/browser_host/browser_site_win.h"
#include "webctrl/browser_host/com_ref_win.h"
#include "webctrl/document_keys_win.h"
#include "webctrl/web_container_win.h"
#include "webctrl/zr_web_ctrl_win.h"

namespace webctrl {

// Owns its container window (a hidden child of the host's window), the browser site and, through it, the
// browser; the container's WM_CREATE embeds the browser and its WM_DESTROY takes it down again.
// Threads: the thread that created it; every slot, window message and browser event runs there.
// Ownership: the host owns the object and ends it with Destroy(); the event sink is borrowed and must outlive
// the control or be replaced first.
// Edges: when the parent window is destroyed before the control, the container's destruction releases the
// browser and the site and the object forgets the window, so every slot after it is safe (and does nothing);
// Destroy() then only frees the object. WM_CLOSE does not close the container. A sink may call Destroy()
// from inside an event: nothing of the object is touched after the sink returns.
class CZRWebCtrl final : public IZRWebCtrl,
                         private ContainerMessageHandler,
                         private browser_host::BrowserEvents {
 public:
  // Creates the object and its container window; the object exists even when the window does not.
  static CZRWebCtrl* Create(HWND parent, int x, int y, int width, int height);

  void __stdcall Destroy() override;
  void __stdcall Show() override;
  void __stdcall Hide() override;
  bool __stdcall IsVisible() override;
  void __stdcall Move(int x, int y, int width, int height) override;
  void __stdcall Navigate(const char* url) override;
  void __stdcall GoBack() override;
  void __stdcall GoForward() override;
  void __stdcall Stop() override;
  void __stdcall Refresh() override;
  bool __stdcall IsBusy() override;
  bool __stdcall GetSilent() override;
  void __stdcall SetSilent(bool silent) override;
  bool __stdcall GetOffline() override;
  void __stdcall SetOffline(bool offline) override;
  void __stdcall SetUserData(int data) override;
  int __stdcall GetUserData() override;
  void __stdcall SetEventSink(IZRWebCtrlEvents* sink) override;
  IWebBrowser2* __stdcall GetBrowser() override;
  IZRWebDocument* __stdcall GetFrameDocument(IDispatch* frame) override;
  IZRWebDocument* __stdcall GetDocument() override;

 private:
  CZRWebCtrl() = default;
  ~CZRWebCtrl() = default;

  // ContainerMessageHandler
  bool ProcessWindowMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
  void OnCreate(HWND window);
  void OnDestroy();

  // BrowserEvents: each becomes one call of the host's sink.
  void OnBeforeNavigate2(IDispatch* frame, const char* url) override;
  void OnNavigateComplete2(IDispatch* frame, const char* url) override;
  void OnDocumentComplete(IDispatch* frame, const char* url) override;
  void OnNavigateError(IDispatch* frame, const char* url, int32_t status, bool* cancel) override;
  void FollowDocumentKeys(IDispatch* frame);

  HWND window_ = nullptr;
  util::ComRef<browser_host::BrowserSite> site_;
  util::ComRef<IWebBrowser2> browser_;
  bool visible_ = false;
  int user_data_ = 0;
  IZRWebCtrlEvents* sink_ = nullptr;
  DocumentKeys keys_;
};

}  // namespace webctrl
