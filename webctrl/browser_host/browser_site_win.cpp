// The browser's container site: embedding and detaching, and the answers the browser gets from its host.
#include "webctrl/browser_host/browser_site_win.h"

namespace browser_host {

// Hosts one web browser object in a container window and passes its events to a handler. Create
// returns the first reference, Embed makes the browser and connects it to this object, and Detach
// undoes those connections but leaves the browser reference to the destructor. In between, the
// browser calls back through the interfaces that QueryInterface exposes, and its events arrive at
// Invoke, which forwards them with the current handler. The stored window and rectangle feed each
// verb, so a later SetRect also affects what DoVerb passes.
util::ComRef<BrowserSite> BrowserSite::Create(HWND container, BrowserEvents* events, Options options) {
  BrowserSite* site = new BrowserSite(container, events, options);
  site->AddRef();
  return util::ComRef<BrowserSite>(site);
}

BrowserSite::BrowserSite(HWND container, BrowserEvents* events, Options options)
    : container_(container), events_(events), options_(options) {}

BrowserSite::~BrowserSite() = default;  // gives the browser object back

bool BrowserSite::Embed(const RECT& rect) {
  rect_ = rect;
  HRESULT hr = CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                IID_IUnknown, reinterpret_cast<void**>(browser_.Receive()));
  // A success code with an empty pointer also counts as failure. embedded_ is not set on this
  // path, so a later Detach has nothing to close.
  if (FAILED(hr) || !browser_) {
    browser_.Reset();
    return false;
  }
  embedded_ = true;
  // The site goes in before the verbs below, because in-place activation works by asking the
  // client site for its in-place interfaces.
  if (auto object = browser_.Query<IOleObject>()) object->SetClientSite(static_cast<IOleClientSite*>(this));
  if (auto persist = browser_.Query<IPersistStreamInit>()) persist->InitNew();
  if (auto container = browser_.Query<IConnectionPointContainer>()) {
    util::ComRef<IConnectionPoint> point;
    if (SUCCEEDED(container->FindConnectionPoint(DIID_DWebBrowserEvents2, point.Receive())) && point) {
      DWORD cookie = 0;
      // The cookie is kept only on success, since Unadvise reads 0 as "not connected".
      if (SUCCEEDED(point->Advise(static_cast<IDispatch*>(this), &cookie))) cookie_ = cookie;
    }
  }
  // The results of the three verbs are ignored: once the browser exists, Embed returns true even
  // if an activation step fails.
  DoVerb(OLEIVERB_INPLACEACTIVATE);
  DoVerb(OLEIVERB_SHOW);
  DoVerb(OLEIVERB_UIACTIVATE);
  active_object_ = browser_.Query<IOleInPlaceActiveObject>();
  return true;
}

void BrowserSite::Detach() {
  active_object_.Reset();
  // The flag is cleared before any call into the browser, so a Detach re-entered from one of those
  // calls, or made again later, skips this block.
  if (embedded_) {
    embedded_ = false;
    if (auto object = browser_.Query<IOleObject>()) {
      object->Close(OLECLOSE_NOSAVE);
      object->SetClientSite(nullptr);
    }
    if (auto in_place = browser_.Query<IOleInPlaceObject>()) {
      in_place->UIDeactivate();
      in_place->InPlaceDeactivate();
    }
    // The sink is disconnected last and events_ is cleared after it, so events raised while the
    // browser closes can still reach the handler.
    Unadvise();
  }
  // browser_ stays held, so HasBrowser can still be true after Detach, while GetWindow now answers
  // E_FAIL.
  container_ = nullptr;
  events_ = nullptr;
  drop_target_ = nullptr;
}

void BrowserSite::Unadvise() {
  if (cookie_ == 0) return;
  if (auto container = browser_.Query<IConnectionPointContainer>()) {
    util::ComRef<IConnectionPoint> point;
    if (SUCCEEDED(container->FindConnectionPoint(DIID_DWebBrowserEvents2, point.Receive())) && point) {
      point->Unadvise(cookie_);
    }
  }
  // Cleared even if the connection point could not be found again, so a second call returns at
  // once.
  cookie_ = 0;
}

void BrowserSite::SetRect(const RECT& rect) {
  rect_ = rect;
  if (auto in_place = browser_.Query<IOleInPlaceObject>()) in_place->SetObjectRects(&rect_, &rect_);
}

HRESULT BrowserSite::DoVerb(LONG verb) {
  auto object = browser_.Query<IOleObject>();
  if (!object) return E_FAIL;
  return object->DoVerb(verb, nullptr, static_cast<IOleClientSite*>(this), 0, container_, &rect_);
}

HRESULT BrowserSite::Navigate(const std::wstring& url) {
  const auto web = Browser();
  if (!web) return E_FAIL;
  util::ScopedVariant address;
  address.SetBstr(url);
  // An empty variant stands for an omitted optional argument, and one object can fill all four
  // places because they are inputs.
  util::ScopedVariant none;
  return web->Navigate2(address.get(), none.get(), none.get(), none.get(), none.get());
}

// Each branch casts to the exact base, because every interface has its own vtable pointer within
// the object. IUnknown is answered through the same base each time, as COM compares objects by
// that pointer.
STDMETHODIMP BrowserSite::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (iid == IID_IUnknown || iid == IID_IOleClientSite) {
    *out = static_cast<IOleClientSite*>(this);
  } else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite) {
    *out = static_cast<IOleInPlaceSite*>(this);
  } else if (iid == IID_IOleInPlaceFrame || iid == IID_IOleInPlaceUIWindow) {
    *out = static_cast<IOleInPlaceFrame*>(this);
  } else if (iid == IID_IOleControlSite) {
    *out = static_cast<IOleControlSite*>(this);
  } else if (iid == IID_IDispatch) {
    *out = static_cast<IDispatch*>(this);
  } else if (iid == IID_IDocHostUIHandler && options_.answers_ui_handler) {
    *out = static_cast<IDocHostUIHandler*>(this);
  } else {
    return E_NOINTERFACE;  // DWebBrowserEvents2 too: the sink is reached as IDispatch only
  }
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) BrowserSite::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }

STDMETHODIMP_(ULONG) BrowserSite::Release() {
  // The new count is kept in a local because refs_ no longer exists after the delete.
  const LONG left = InterlockedDecrement(&refs_);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

STDMETHODIMP BrowserSite::GetContainer(IOleContainer** container) {
  if (container) *container = nullptr;
  return E_NOINTERFACE;
}

STDMETHODIMP BrowserSite::GetWindow(HWND* window) {
  if (!window) return E_POINTER;
  *window = container_;
  return container_ ? S_OK : E_FAIL;
}

STDMETHODIMP BrowserSite::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                           RECT* position, RECT* clip, OLEINPLACEFRAMEINFO*) {
  if (frame) *frame = nullptr;
  if (document) *document = nullptr;
  if (position) SetRectEmpty(position);
  if (clip) SetRectEmpty(clip);
  return S_OK;
}

STDMETHODIMP BrowserSite::GetDropTarget(IDropTarget*, IDropTarget** target) {
  if (!target) return E_POINTER;
  *target = drop_target_;
  if (!drop_target_) return E_NOTIMPL;
  // The caller receives a reference of its own to release; drop_target_ itself is only borrowed.
  drop_target_->AddRef();
  return S_OK;
}

STDMETHODIMP BrowserSite::GetIDsOfNames(REFIID, LPOLESTR*, UINT names, LCID, DISPID* ids) {
  if (ids && names > 0) ids[0] = DISPID_UNKNOWN;
  return DISP_E_UNKNOWNNAME;
}

STDMETHODIMP BrowserSite::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                 UINT*) {
  const util::ComRef<BrowserSite> hold = util::ComRef<BrowserSite>::Share(this);
  // After Detach the handler passed here is null.
  return DispatchBrowserEvent(id, params, events_);
}

}  // namespace browser_host
