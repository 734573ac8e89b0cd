// The web control: its container window's messages, the slots the host calls and the events it receives.
#include "webctrl/web_ctrl_win.h"

#include "webctrl/browser_host/dom_win.h"
#include "webctrl/host_call_guard_win.h"
#include "webctrl/web_document_win.h"

namespace webctrl {
namespace {

// Runs one call of the host's sink; whatever it throws stays here.
template <typename Call>
void CallSink(IZRWebCtrlEvents* sink, Call call) {
  if (!sink) return;
  // RunHostCall takes a plain function and a void pointer, so the sink and the callable travel in
  // this struct. It sits on the stack, and the sink pointer is a copy, so nothing is read back
  // from a control that the sink destroys.
  struct Context {
    IZRWebCtrlEvents* sink;
    Call* call;
  } context{sink, &call};
  RunHostCall([](void* p) {
    auto* c = static_cast<Context*>(p);
    (*c->call)(c->sink);
  }, &context);
}

// Treats any nonzero value as true, so a 1 counts as well as VARIANT_TRUE, which is -1.
bool IsTrue(VARIANT_BOOL value) { return value != VARIANT_FALSE; }

}  // namespace

CZRWebCtrl* CZRWebCtrl::Create(HWND parent, int x, int y, int width, int height) {
  auto* control = new CZRWebCtrl();
  // The result can be ignored: on success window_ is set and WM_CREATE has already tried to embed
  // the browser before this returns, and on failure window_ is null and the object works without a
  // window.
  CreateContainerWindow(control, parent, x, y, width, height);  // WM_NCCREATE records the window
  return control;
}

bool CZRWebCtrl::ProcessWindowMessage(HWND window, UINT message, WPARAM, LPARAM lparam) {
  switch (message) {
    case WM_NCCREATE:
      // Must go on to the default procedure, because answering WM_NCCREATE with 0 would cancel the
      // creation. For WM_CREATE below, 0 means carry on.
      window_ = window;
      return false;
    case WM_CREATE:
      OnCreate(window);
      return true;
    case WM_DESTROY:
      OnDestroy();
      return true;
    case WM_NCDESTROY:
      window_ = nullptr;
      return false;
    case WM_SIZE:
      // The low word is the new client width and the high word the height. site_ is null when its
      // creation threw and again after WM_DESTROY.
      if (site_) site_->SetRect(RECT{0, 0, LOWORD(lparam), HIWORD(lparam)});
      return true;
    case WM_CLOSE:
      return true;  // the container closes only with its control
    default:
      return false;
  }
}

void CZRWebCtrl::OnCreate(HWND window) {
  try {
    site_ = browser_host::BrowserSite::Create(window, this, browser_host::BrowserSite::Options{});
  } catch (...) {
    // An exception must not leave a window procedure, so it ends here and the window is still
    // created.
    return;  // no site: the control answers without a browser
  }
  RECT client{};
  GetClientRect(window, &client);
  // When embedding fails, site_ stays set while browser_ is empty. The slots therefore test
  // whichever of the two they use.
  if (site_->Embed(client)) browser_ = site_->Browser();
}

void CZRWebCtrl::OnDestroy() {
  // Key routing is released first, while the document's window and the browser still exist. The
  // site is detached before its reference is dropped. With site_ null, SetEventSink() accepts no
  // new sink afterwards.
  keys_.Release();
  browser_.Reset();
  if (site_) site_->Detach();
  site_.Reset();
  sink_ = nullptr;
}

void __stdcall CZRWebCtrl::Destroy() {
  // DestroyWindow sends WM_DESTROY and WM_NCDESTROY to this object before it returns, so the
  // delete has to come after it. window_ is null when the parent was destroyed first.
  if (window_) DestroyWindow(window_);  // WM_DESTROY takes the browser down
  delete this;
}

void __stdcall CZRWebCtrl::Show() {
  if (visible_) return;
  // Set even without a site or window, so IsVisible() reports what the host last asked for.
  visible_ = true;
  if (site_) {
    site_->DoVerb(OLEIVERB_INPLACEACTIVATE);
    site_->DoVerb(OLEIVERB_SHOW);
  }
  if (window_) ShowWindow(window_, SW_SHOW);
}

void __stdcall CZRWebCtrl::Hide() {
  if (!visible_) return;
  visible_ = false;
  if (site_) site_->DoVerb(OLEIVERB_HIDE);
  if (window_) ShowWindow(window_, SW_HIDE);
}

bool __stdcall CZRWebCtrl::IsVisible() { return visible_; }

void __stdcall CZRWebCtrl::Move(int x, int y, int width, int height) {
  if (!site_) return;
  if (window_) MoveWindow(window_, x, y, width, height, TRUE);
  // Set explicitly because a move that keeps the size brings no WM_SIZE. Move(5, 6, 120, 80)
  // places the container at 5,6 but the browser at 0,0 inside it.
  site_->SetRect(RECT{0, 0, width, height});
}

void __stdcall CZRWebCtrl::Navigate(const char* url) {
  if (!url || !*url || !site_) return;
  try {
    // The conversion allocates and can throw, and no exception may cross into the host, so a
    // failed navigation is dropped silently.
    site_->Navigate(util::AnsiToWide(url));
  } catch (...) {
  }
}

void __stdcall CZRWebCtrl::GoBack() {
  if (browser_) browser_->GoBack();
}

void __stdcall CZRWebCtrl::GoForward() {
  if (browser_) browser_->GoForward();
}

void __stdcall CZRWebCtrl::Stop() {
  if (browser_) browser_->Stop();
}

void __stdcall CZRWebCtrl::Refresh() {
  if (browser_) browser_->Refresh();
}

bool __stdcall CZRWebCtrl::IsBusy() {
  VARIANT_BOOL busy = VARIANT_FALSE;
  // A missing browser, a failed call and a false value give the same answer, false. GetSilent()
  // and GetOffline() work the same way.
  return browser_ && SUCCEEDED(browser_->get_Busy(&busy)) && IsTrue(busy);
}

bool __stdcall CZRWebCtrl::GetSilent() {
  VARIANT_BOOL silent = VARIANT_FALSE;
  return browser_ && SUCCEEDED(browser_->get_Silent(&silent)) && IsTrue(silent);
}

void __stdcall CZRWebCtrl::SetSilent(bool silent) {
  // The bool is mapped by hand because VARIANT_TRUE is -1, while a converted bool would be 1.
  if (browser_) browser_->put_Silent(silent ? VARIANT_TRUE : VARIANT_FALSE);
}

bool __stdcall CZRWebCtrl::GetOffline() {
  VARIANT_BOOL offline = VARIANT_FALSE;
  return browser_ && SUCCEEDED(browser_->get_Offline(&offline)) && IsTrue(offline);
}

void __stdcall CZRWebCtrl::SetOffline(bool offline) {
  if (browser_) browser_->put_Offline(offline ? VARIANT_TRUE : VARIANT_FALSE);
}

void __stdcall CZRWebCtrl::SetUserData(int data) { user_data_ = data; }

int __stdcall CZRWebCtrl::GetUserData() { return user_data_; }

void __stdcall CZRWebCtrl::SetEventSink(IZRWebCtrlEvents* sink) {
  if (site_) sink_ = sink;
}

// No reference is added, so the host must not release the pointer, and must call AddRef to keep it
// beyond the container's life.
IWebBrowser2* __stdcall CZRWebCtrl::GetBrowser() { return browser_.get(); }

IZRWebDocument* __stdcall CZRWebCtrl::GetFrameDocument(IDispatch* frame) {
  if (!frame || !browser_) return nullptr;
  return CZRWebDocument::OfBrowser(site_.get(), frame, /*keep_frame=*/true);
}

IZRWebDocument* __stdcall CZRWebCtrl::GetDocument() {
  if (!browser_) return nullptr;
  return CZRWebDocument::OfBrowser(site_.get(), browser_.get(), /*keep_frame=*/false);
}

void CZRWebCtrl::OnBeforeNavigate2(IDispatch* frame, const char* url) {
  CallSink(sink_, [&](IZRWebCtrlEvents* sink) { sink->OnBeforeNavigate2(this, frame, url); });
}

void CZRWebCtrl::OnNavigateComplete2(IDispatch* frame, const char* url) {
  CallSink(sink_, [&](IZRWebCtrlEvents* sink) { sink->OnNavigateComplete2(this, frame, url); });
}

void CZRWebCtrl::OnDocumentComplete(IDispatch* frame, const char* url) {
  // Runs before the sink is called, because the sink may destroy the control and nothing here may
  // be used afterwards. A failure to follow the keys must not cost the host its event.
  try {
    FollowDocumentKeys(frame);
  } catch (...) {
  }
  CallSink(sink_, [&](IZRWebCtrlEvents* sink) { sink->OnDocumentComplete(this, frame, url); });
}

void CZRWebCtrl::OnNavigateError(IDispatch* frame, const char* url, int32_t status, bool* cancel) {
  CallSink(sink_, [&](IZRWebCtrlEvents* sink) { sink->OnNavigateError(this, frame, url, status, cancel); });
}

// The frame's document window takes over the key routing when it is not the window followed so far.
void CZRWebCtrl::FollowDocumentKeys(IDispatch* frame) {
  if (!site_) return;
  const auto document = browser_host::DocumentOfBrowser(frame);
  const auto in_place = document.Query<IOleInPlaceObject>();
  HWND window = nullptr;
  // A frame without an in-place document or without a window leaves the current routing as it was.
  if (!in_place || FAILED(in_place->GetWindow(&window)) || !window) return;
  keys_.Follow(window, site_->ActiveObject());
}

}  // namespace webctrl
