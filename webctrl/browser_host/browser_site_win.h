// The container site of one embedded web browser, for the web control and the login client's dialogs.
#pragma once

#include <string>

#include "common/windows_lean.h"
#include <exdisp.h>
#include <mshtmhst.h>
#include <ocidl.h>
#include <oleidl.h>

#include "webctrl/browser_host/browser_events_win.h"
#include "webctrl/browser_host/com_ref_win.h"

namespace browser_host {

// One COM object that is the browser's client site, in-place site and frame, control site, host UI handler
// and DWebBrowserEvents2 sink. Operations not listed in the .cpp answer E_NOTIMPL on purpose.
//
// Threads: the thread that created it, in its single-threaded apartment (COM must be initialised there).
// Ownership: Create() gives the owner one reference; the browser holds more while it is embedded. From a
// successful Embed() the site owns the browser object until the site itself is destroyed, and the browser's
// in-place active object until Detach(). The container window and the event handler are borrowed: the owner
// keeps both alive until Detach(), after which the site touches neither.
// Edges: without a browser (CoCreateInstance failed, or Embed() not called) every browser operation does
// nothing and returns false, null or E_FAIL. Detach() is idempotent. An event whose handler releases the
// owner's last reference finishes safely: the site holds itself for the length of every event.
class BrowserSite final : public IOleClientSite,
                          public IOleInPlaceSite,
                          public IOleInPlaceFrame,
                          public IOleControlSite,
                          public IDocHostUIHandler,
                          public IDispatch {
 public:
  struct Options {
    // Whether QueryInterface answers IDocHostUIHandler. The web control leaves it off (it installs the handler
    // on each document through ICustomDoc); an HTML dialog turns it on, so the browser asks on its own.
    bool answers_ui_handler = false;
  };

  static util::ComRef<BrowserSite> Create(HWND container, BrowserEvents* events, Options options);

  // Creates the browser (CLSID_WebBrowser, in-process or local server), gives it this site, initialises it
  // empty, connects the event sink, and activates it in place, shows it and activates its UI in `rect` of the
  // container. False when the browser cannot be created; the later steps are each skipped when the browser
  // lacks the interface they need.
  bool Embed(const RECT& rect);
  // Releases the in-place active object, closes the browser without saving, takes the site back from it,
  // deactivates its UI and in-place state, disconnects the event sink, and forgets the window and the handler.
  void Detach();

  // The browser's rectangle in the container: stored, and handed to IOleInPlaceObject::SetObjectRects as both
  // position and clip.
  void SetRect(const RECT& rect);
  const RECT& rect() const { return rect_; }
  // IOleObject::DoVerb with this site, the container window and the rectangle; E_FAIL without a browser.
  HRESULT DoVerb(LONG verb);

  // IWebBrowser2::Navigate2 to `url` with no flags, target frame, post data or headers; E_FAIL without a
  // browser.
  HRESULT Navigate(const std::wstring& url);

  bool HasBrowser() const { return static_cast<bool>(browser_); }
  util::ComRef<IWebBrowser2> Browser() const { return browser_.Query<IWebBrowser2>(); }
  // Borrowed; null without a browser or after Detach().
  IOleInPlaceActiveObject* ActiveObject() const { return active_object_.get(); }
  IDocHostUIHandler* UIHandler() { return this; }
  // What GetDropTarget answers (borrowed, kept alive by the caller while set); null lets the browser use its own.
  void SetDropTarget(IDropTarget* target) { drop_target_ = target; }

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  // IOleClientSite
  STDMETHODIMP SaveObject() override { return E_NOTIMPL; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  STDMETHODIMP GetContainer(IOleContainer** container) override;
  STDMETHODIMP ShowObject() override { return S_OK; }
  STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
  STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

  // IOleWindow, for both the in-place site and the frame
  STDMETHODIMP GetWindow(HWND* window) override;
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // IOleInPlaceSite
  STDMETHODIMP CanInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnUIActivate() override { return S_OK; }
  STDMETHODIMP GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document, RECT* position,
                                RECT* clip, OLEINPLACEFRAMEINFO* info) override;
  STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
  STDMETHODIMP OnUIDeactivate(BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP OnInPlaceDeactivate() override { return S_OK; }
  STDMETHODIMP DiscardUndoState() override { return E_NOTIMPL; }
  STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
  STDMETHODIMP OnPosRectChange(LPCRECT) override { return S_OK; }

  // IOleInPlaceUIWindow and IOleInPlaceFrame
  STDMETHODIMP GetBorder(LPRECT) override { return E_NOTIMPL; }
  STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return E_NOTIMPL; }
  STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS) override { return E_NOTIMPL; }
  STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return E_NOTIMPL; }
  STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
  STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return E_NOTIMPL; }
  STDMETHODIMP RemoveMenus(HMENU) override { return E_NOTIMPL; }
  STDMETHODIMP SetStatusText(LPCOLESTR) override { return E_NOTIMPL; }
  STDMETHODIMP EnableModeless(BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_OK; }

  // IOleControlSite
  STDMETHODIMP OnControlInfoChanged() override { return E_NOTIMPL; }
  STDMETHODIMP LockInPlaceActive(BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP GetExtendedControl(IDispatch**) override { return E_NOTIMPL; }
  STDMETHODIMP TransformCoords(POINTL*, POINTF*, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP TranslateAccelerator(MSG*, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP OnFocus(BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP ShowPropertyFrame() override { return E_NOTIMPL; }

  // IDocHostUIHandler: the page's context menu is reported as shown, so none appears.
  STDMETHODIMP ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) override { return S_OK; }
  STDMETHODIMP GetHostInfo(DOCHOSTUIINFO*) override { return S_OK; }
  STDMETHODIMP ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                      IOleInPlaceUIWindow*) override { return E_NOTIMPL; }
  STDMETHODIMP HideUI() override { return E_NOTIMPL; }
  STDMETHODIMP UpdateUI() override { return E_NOTIMPL; }
  STDMETHODIMP OnDocWindowActivate(BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP OnFrameWindowActivate(BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP TranslateAccelerator(LPMSG, const GUID*, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP GetOptionKeyPath(LPOLESTR*, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP GetDropTarget(IDropTarget* browser_target, IDropTarget** target) override;
  STDMETHODIMP GetExternal(IDispatch**) override { return E_NOTIMPL; }
  STDMETHODIMP TranslateUrl(DWORD, LPWSTR, LPWSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP FilterDataObject(IDataObject*, IDataObject**) override { return E_NOTIMPL; }

  // IDispatch: the DWebBrowserEvents2 sink (DispatchBrowserEvent); names are never resolved.
  STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT names, LCID, DISPID* ids) override;
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override;

 private:
  BrowserSite(HWND container, BrowserEvents* events, Options options);
  ~BrowserSite();
  void Unadvise();

  LONG refs_ = 0;
  HWND container_;
  BrowserEvents* events_;
  const Options options_;
  util::ComRef<IUnknown> browser_;
  bool embedded_ = false;  // from a successful Embed() until Detach()
  RECT rect_{};
  DWORD cookie_ = 0;
  util::ComRef<IOleInPlaceActiveObject> active_object_;
  IDropTarget* drop_target_ = nullptr;
};

}  // namespace browser_host
