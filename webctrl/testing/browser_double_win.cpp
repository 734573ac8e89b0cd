// The browser double: the objects behind CLSID_WebBrowser in a test process.
#include "webctrl/testing/browser_double_win.h"

#include <exdispid.h>

#include <utility>

namespace browser_double {
namespace {

// Raised and lowered by the constructor and destructor of Counted with plain arithmetic, so the
// counted objects have to be made and released on one thread. A count that does not return to its
// earlier value shows a reference somebody still holds.
LONG g_live_objects = 0;
constexpr char kWindowClass[] = "BrowserDoubleWindow";

std::string Narrow(const std::wstring& text) { return util::WideToAnsi(text.data(), text.size()); }

// Gives the four edges, not a width and height: a rectangle at 10,20 that is 300 wide and 200 high
// reads "10,20,310,220".
std::string RectText(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

// Passes an object out the way COM getters do: the caller receives a reference of its own and must
// release it. A null object is still a success with a null result, which is how a document without
// a body or a browser without a document answers.
template <typename Itf, typename Obj>
HRESULT Hand(Obj* object, Itf** out) {
  if (!out) return E_POINTER;
  *out = object;
  if (object) object->AddRef();
  return S_OK;
}

// An empty text still allocates a string of length 0, so a null result means that memory ran out
// and not that the text was empty.
HRESULT NewBstr(const std::wstring& text, BSTR* out) {
  if (!out) return E_POINTER;
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

// An optional argument counts as omitted in both forms a caller may use, a null pointer or a
// variant of type VT_EMPTY.
bool IsEmptyArgument(const VARIANT* v) { return !v || v->vt == VT_EMPTY; }

// Arguments of one event as a browser builds them, with the storage their by-reference parts point at.
class EventVariants {
 public:
  // Frees the strings the by-reference arguments point at. Variants returned by value, such as the
  // one from Dispatch, are not in the list, so the object borrowed there is not released here.
  ~EventVariants() {
    for (auto& v : inner_) VariantClear(v.get());
  }
  VARIANT Dispatch(IDispatch* object) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_DISPATCH;
    v.pdispVal = object;  // borrowed for the call
    return v;
  }
  // Two levels, as the browser's events have them: the argument is a reference to a variant, and
  // that variant holds the string. This object owns the inner one, so it must stay alive until the
  // sinks have returned.
  VARIANT RefToBstr(const std::wstring& text) {
    VARIANT* inner = New();
    inner->vt = VT_BSTR;
    inner->bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return Ref(inner);
  }
  VARIANT RefToInt(LONG value) {
    VARIANT* inner = New();
    inner->vt = VT_I4;
    inner->lVal = value;
    return Ref(inner);
  }
  VARIANT RefToEmpty() { return Ref(New()); }
  VARIANT Bool(bool value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BOOL;
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
  }
  VARIANT BoolRef(VARIANT_BOOL* flag) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BOOL | VT_BYREF;
    // Without a flag from the caller the argument still points at real storage, so a sink can
    // write its answer without a null check; the answer is then dropped.
    v.pboolVal = flag ? flag : &spare_flag_;
    return v;
  }

 private:
  // Each variant gets an allocation of its own. Were they stored directly in the vector, its
  // growth for a later argument would move them and leave the earlier references pointing at freed
  // memory.
  VARIANT* New() {
    inner_.push_back(std::make_unique<VARIANT>());
    VariantInit(inner_.back().get());
    return inner_.back().get();
  }
  static VARIANT Ref(VARIANT* inner) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_VARIANT | VT_BYREF;
    v.pvarVal = inner;
    return v;
  }
  std::vector<std::unique_ptr<VARIANT>> inner_;
  VARIANT_BOOL spare_flag_ = VARIANT_FALSE;
};

}  // namespace

// The document's frames collection.
class FakeFrames final : public IHTMLFramesCollection2, public Counted {
 public:
  // The collection keeps its document alive, since it answers from the document's frame list and a
  // client may hold the collection longer than the document.
  explicit FakeFrames(FakeDocument* document) : document_(util::ComRef<FakeDocument>::Share(document)) {}

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IDispatch && iid != __uuidof(IHTMLFramesCollection2)) {
      return E_NOINTERFACE;
    }
    *out = static_cast<IHTMLFramesCollection2*>(this);
    AddRef();
    return S_OK;
  }
  BROWSER_DOUBLE_COUNTED_DISPATCH
  STDMETHODIMP item(VARIANT* index, VARIANT* result) override {
    if (!index || !result) return E_POINTER;
    VariantInit(result);
    // Noted before the argument is checked, so a test can see which type the caller used even when
    // the call is refused.
    document_->frame_index_vt_ = index->vt;
    const auto& frames = document_->frames_;
    // Accepts a 4-byte integer and nothing else, with no conversion. With two frames, 0 and 1 are
    // answered and 2 is refused; the sign is tested before the cast, which would turn -1 into a
    // huge index.
    if (index->vt != VT_I4 || index->lVal < 0 || static_cast<size_t>(index->lVal) >= frames.size()) {
      return E_INVALIDARG;
    }
    result->vt = VT_DISPATCH;
    // The reference goes into the result variant, so the caller gives it back by clearing that
    // variant.
    return Hand<IDispatch>(static_cast<IHTMLWindow2*>(frames[static_cast<size_t>(index->lVal)].get()),
                           &result->pdispVal);
  }
  STDMETHODIMP get_length(LONG* length) override {
    if (!length) return E_POINTER;
    *length = static_cast<LONG>(document_->frames_.size());
    return S_OK;
  }

 private:
  util::ComRef<FakeDocument> document_;
};

class FakeBrowserFactory final : public IClassFactory, public Counted {
 public:
  explicit FakeBrowserFactory(BrowserDouble* owner) : owner_(owner) {}
  // COM or a client may hold the factory longer than the test's BrowserDouble lives. After this
  // call CreateInstance refuses instead of following a dangling pointer.
  void ForgetOwner() { owner_ = nullptr; }

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IClassFactory) return E_NOINTERFACE;
    *out = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  BROWSER_DOUBLE_COUNTED
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override;
  // Locks are accepted but not counted: the factory's life depends on its references and its
  // registration.
  STDMETHODIMP LockServer(BOOL) override { return S_OK; }

 private:
  BrowserDouble* owner_;
};

LONG LiveObjects() { return g_live_objects; }

// --- Counted ---

Counted::Counted() { ++g_live_objects; }
Counted::~Counted() { --g_live_objects; }

// The count is copied first because the object, and refs_ with it, is gone after the delete.
// Objects of this kind therefore have to come from new and must not live on the stack.
ULONG Counted::ReleaseImpl() {
  const LONG left = --refs_;
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

// --- RecordingWindow ---

RecordingWindow::RecordingWindow(HWND parent, const RECT& rect, const char* title) {
  // The static local registers the class once per process, when the first window is made; later
  // windows reuse it.
  static const ATOM kClass = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &RecordingWindow::Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kWindowClass;
    return RegisterClassA(&wc);
  }();
  (void)kClass;
  // A window without a parent becomes a popup, because WS_CHILD requires one. Neither style has
  // WS_VISIBLE, so a window stays hidden until ShowWindow is called for it.
  const DWORD style = parent ? WS_CHILD | WS_CLIPCHILDREN : WS_POPUP;
  // The returned handle is not needed: `this` travels along as the creation parameter, and Proc
  // stores the handle while the window is still being created.
  CreateWindowExA(0, kWindowClass, title, style, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent, nullptr, GetModuleHandleA(nullptr), this);
}

RecordingWindow::~RecordingWindow() {
  // A parent that was destroyed earlier took this window with it, and Proc then cleared the
  // handle. Otherwise the call sends the last messages to Proc at once, while the members are
  // still there to record them.
  if (hwnd_) ::DestroyWindow(hwnd_);
}

bool RecordingWindow::Received(UINT message) const {
  for (UINT m : messages_) {
    if (m == message) return true;
  }
  return false;
}

LRESULT CALLBACK RecordingWindow::Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    // WM_NCCREATE carries the creation parameter, so the window is tied to its object here. A
    // message that comes before it finds no object and goes unrecorded to the default procedure.
    auto* self = static_cast<RecordingWindow*>(reinterpret_cast<CREATESTRUCTA*>(lparam)->lpCreateParams);
    self->hwnd_ = window;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<RecordingWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (self) {
    self->messages_.push_back(message);
    // The last message a window gets. It has been recorded above; now both directions of the link
    // are cut, so the destructor does not destroy the window again and the window no longer
    // reaches the object.
    if (message == WM_NCDESTROY) {
      self->hwnd_ = nullptr;
      SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    }
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

// --- FakeElement ---

util::ComRef<FakeElement> FakeElement::Create(const std::wstring& id) {
  return util::ComRef<FakeElement>::Share(new FakeElement(id));
}

// A variant of type VT_DISPATCH with a null pointer counts as no handler, so setting a null
// handler has the same effect as clearing the property.
bool FakeElement::has_onclick() const { return onclick_.value().vt == VT_DISPATCH && onclick_.value().pdispVal; }

bool FakeElement::Click() {
  if (!has_onclick()) return false;
  // The handler may replace or clear this element's onclick while it runs, which drops the stored
  // reference; this one keeps it alive until Invoke returns.
  const auto handler = util::ComRef<IDispatch>::Share(onclick_.value().pdispVal);
  DISPPARAMS none{};
  util::ScopedVariant result;
  handler->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, result.get(), nullptr,
                  nullptr);
  // True means that a handler was there and was called, whatever it answered.
  return true;
}

STDMETHODIMP FakeElement::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // Requests for IUnknown and IDispatch are answered through the IHTMLElement base. COM compares
  // IUnknown pointers to tell whether two interfaces belong to one object, so this choice has to
  // stay the same for every query.
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == __uuidof(IHTMLElement)) {
    *out = static_cast<IHTMLElement*>(this);
  } else if (iid == __uuidof(IHTMLElement2)) {
    *out = static_cast<IHTMLElement2*>(this);
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

STDMETHODIMP FakeElement::setAttribute(BSTR name, VARIANT value, LONG flags) {
  last_flags_ = flags;
  const std::wstring key(name ? name : L"", name ? SysStringLen(name) : 0);
  // The lookup creates the entry when the name is new. VariantCopy first clears an older value,
  // then duplicates a string or takes a reference to an object, so the caller keeps ownership of
  // its argument.
  return VariantCopy(attributes_[key].get(), &value);
}

STDMETHODIMP FakeElement::getAttribute(BSTR name, LONG flags, VARIANT* value) {
  if (!value) return E_POINTER;
  last_flags_ = flags;
  VariantInit(value);
  const std::wstring key(name ? name : L"", name ? SysStringLen(name) : 0);
  const auto found = attributes_.find(key);
  if (found == attributes_.end()) {
    // A missing attribute is a success with a VT_NULL value, so callers have to look at the type
    // and not just at the result code.
    value->vt = VT_NULL;
    return S_OK;
  }
  return VariantCopy(value, const_cast<VARIANT*>(&found->second.value()));
}

STDMETHODIMP FakeElement::get_id(BSTR* id) { return NewBstr(id_, id); }

// The copy takes its own reference to the handler, which is what lets SetOnClick pass a borrowed
// pointer. An empty variant releases the handler stored before.
STDMETHODIMP FakeElement::put_onclick(VARIANT handler) { return VariantCopy(onclick_.get(), &handler); }

STDMETHODIMP FakeElement::get_onclick(VARIANT* handler) {
  if (!handler) return E_POINTER;
  VariantInit(handler);
  return VariantCopy(handler, const_cast<VARIANT*>(&onclick_.value()));
}

STDMETHODIMP FakeElement::put_innerHTML(BSTR html) {
  html_ = std::wstring(html ? html : L"", html ? SysStringLen(html) : 0);
  return S_OK;
}

STDMETHODIMP FakeElement::get_innerHTML(BSTR* html) {
  if (!html) return E_POINTER;
  *html = nullptr;
  // Contents that were never set read as a success with a null string, while contents set to an
  // empty text read as an empty string. ReadInnerHtml answers false to the first and true to the
  // second.
  return html_ ? NewBstr(*html_, html) : S_OK;
}

STDMETHODIMP FakeElement::put_innerText(BSTR text) {
  text_.assign(text ? text : L"", text ? SysStringLen(text) : 0);
  // Each write is kept, even one that repeats the current text, so a test can check the sequence
  // of writes and not just the final text.
  text_writes_.push_back(text_);
  return S_OK;
}

STDMETHODIMP FakeElement::get_innerText(BSTR* text) { return NewBstr(text_, text); }

STDMETHODIMP FakeElement::click() {
  Click();
  return S_OK;
}

STDMETHODIMP FakeElement::get_scrollHeight(LONG* height) {
  if (!height) return E_POINTER;
  // One switch fails both the height and the width, which makes ReadScrollSize, and through it
  // ReadPageSize, return false.
  if (scroll_fails_) return E_FAIL;
  *height = scroll_height_;
  return S_OK;
}

STDMETHODIMP FakeElement::get_scrollWidth(LONG* width) {
  if (!width) return E_POINTER;
  if (scroll_fails_) return E_FAIL;
  *width = scroll_width_;
  return S_OK;
}

// --- FakeElementCollection ---

util::ComRef<FakeElementCollection> FakeElementCollection::Create(FakeDocument* document,
                                                                  std::vector<FakeElement*> elements) {
  return util::ComRef<FakeElementCollection>::Share(new FakeElementCollection(document, std::move(elements)));
}

// The elements are plain pointers that the document owns. Holding the document is what keeps them
// valid for as long as a client holds the collection.
FakeElementCollection::FakeElementCollection(FakeDocument* document, std::vector<FakeElement*> elements)
    : document_(util::ComRef<FakeDocument>::Share(document)), elements_(std::move(elements)) {}

STDMETHODIMP FakeElementCollection::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (iid != IID_IUnknown && iid != IID_IDispatch && iid != __uuidof(IHTMLElementCollection)) {
    return E_NOINTERFACE;
  }
  *out = static_cast<IHTMLElementCollection*>(this);
  AddRef();
  return S_OK;
}

STDMETHODIMP FakeElementCollection::get_length(LONG* length) {
  if (!length) return E_POINTER;
  *length = static_cast<LONG>(elements_.size());
  return S_OK;
}

STDMETHODIMP FakeElementCollection::item(VARIANT name, VARIANT index, IDispatch** result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  // The types are noted on the document because the collection is often a temporary that is gone
  // by the time a test looks.
  document_->item_name_vt_ = name.vt;
  document_->item_index_vt_ = index.vt;
  if (name.vt == VT_I4) {
    // An index out of range is a success with a null result, unlike in the frames collection,
    // which answers with an error.
    if (name.lVal < 0 || static_cast<size_t>(name.lVal) >= elements_.size()) return S_OK;
    return Hand<IDispatch>(static_cast<IHTMLElement*>(elements_[static_cast<size_t>(name.lVal)]), result);
  }
  if (name.vt != VT_BSTR) return E_INVALIDARG;
  const std::wstring key(name.bstrVal ? name.bstrVal : L"", name.bstrVal ? SysStringLen(name.bstrVal) : 0);
  std::vector<FakeElement*> found;
  for (FakeElement* element : elements_) {
    // An element matches by id or by name. The name is compared just when it is set, so a search
    // for an empty key does not match elements merely because they have no name.
    if (element->id() == key || (!element->name().empty() && element->name() == key)) found.push_back(element);
  }
  if (found.empty()) return S_OK;
  if (found.size() == 1) return Hand<IDispatch>(static_cast<IHTMLElement*>(found[0]), result);
  // Several matches come back as a collection of their own. With two elements named "user", a
  // query of the answer for IHTMLElement fails, and FindElement returns nothing. The local
  // reference ends here; the one Hand adds goes to the caller.
  const auto several = Create(document_.get(), std::move(found));
  return Hand<IDispatch>(static_cast<IHTMLElementCollection*>(several.get()), result);
}

// --- FakeFrameWindow ---

util::ComRef<FakeFrameWindow> FakeFrameWindow::Create(FakeDocument* document) {
  return util::ComRef<FakeFrameWindow>::Share(new FakeFrameWindow(document));
}

FakeFrameWindow::FakeFrameWindow(FakeDocument* document)
    : document_(util::ComRef<FakeDocument>::Share(document)) {}

STDMETHODIMP FakeFrameWindow::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // IHTMLWindow2 derives from IHTMLFramesCollection2, so the one pointer set below is right for
  // all four identifiers.
  if (iid != IID_IUnknown && iid != IID_IDispatch && iid != __uuidof(IHTMLFramesCollection2) &&
      iid != __uuidof(IHTMLWindow2)) {
    return E_NOINTERFACE;
  }
  *out = static_cast<IHTMLWindow2*>(this);
  AddRef();
  return S_OK;
}

STDMETHODIMP FakeFrameWindow::get_document(IHTMLDocument2** document) {
  return Hand<IHTMLDocument2>(static_cast<IHTMLDocument2*>(document_.get()), document);
}

// --- FakeDocument ---

util::ComRef<FakeDocument> FakeDocument::Create() { return util::ComRef<FakeDocument>::Share(new FakeDocument()); }

// The returned pointer is borrowed from the document. It stays valid when more elements are added,
// because the list then moves its references and not the elements.
FakeElement* FakeDocument::AddElement(const std::wstring& id) {
  elements_.push_back(FakeElement::Create(id));
  return elements_.back().get();
}

void FakeDocument::AddFrame(FakeDocument* document) { frames_.push_back(FakeFrameWindow::Create(document)); }

HWND FakeDocument::CreateWindowIn(HWND parent) {
  // Without a parent the window is 100 by 100; with one it fills the parent's client area as it is
  // now, and nothing here resizes it later.
  RECT rect{0, 0, 100, 100};
  if (parent) GetClientRect(parent, &rect);
  window_ = std::make_unique<RecordingWindow>(parent, rect, "BrowserDoubleDocument");
  return window_->hwnd();
}

// Lets go of what the host gave the page: the interface handler and the onclick handlers. Where
// such a handler in turn holds the browser, this breaks the circle that would keep both alive. It
// descends into the frames, so each needs a document and no document may contain itself.
void FakeDocument::Unload() {
  ui_handler_.Reset();
  // The zeroed variant is of type VT_EMPTY, and copying it over the stored one releases the
  // handler.
  for (auto& element : elements_) element->put_onclick(VARIANT{});
  for (auto& frame : frames_) frame->document()->Unload();
}

STDMETHODIMP FakeDocument::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // Each cast picks the base that matches the requested identifier, since the bases lie at
  // different addresses inside the object. A pointer of the wrong base would send the caller's
  // methods to another interface's table.
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == __uuidof(IHTMLDocument) ||
      iid == __uuidof(IHTMLDocument2)) {
    *out = static_cast<IHTMLDocument2*>(this);
  } else if (iid == __uuidof(IHTMLDocument3)) {
    *out = static_cast<IHTMLDocument3*>(this);
  } else if (iid == __uuidof(IHTMLDocument5)) {
    *out = static_cast<IHTMLDocument5*>(this);
  } else if (iid == __uuidof(ICustomDoc)) {
    *out = static_cast<ICustomDoc*>(this);
  } else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceObject) {
    *out = static_cast<IOleInPlaceObject*>(this);
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

STDMETHODIMP FakeDocument::get_all(IHTMLElementCollection** all) {
  if (!all) return E_POINTER;
  *all = nullptr;
  if (all_fails_) return E_FAIL;
  std::vector<FakeElement*> elements;
  // The collection gets a copy of the list, so elements added later do not show up in one that was
  // fetched before.
  for (auto& element : elements_) elements.push_back(element.get());
  const auto collection = FakeElementCollection::Create(this, std::move(elements));
  return Hand<IHTMLElementCollection>(collection.get(), all);
}

STDMETHODIMP FakeDocument::get_body(IHTMLElement** body) {
  return Hand<IHTMLElement>(static_cast<IHTMLElement*>(body_), body);
}

STDMETHODIMP FakeDocument::put_title(BSTR title) {
  title_.assign(title ? title : L"", title ? SysStringLen(title) : 0);
  return S_OK;
}

STDMETHODIMP FakeDocument::get_title(BSTR* title) {
  if (!title) return E_POINTER;
  *title = nullptr;
  return title_fails_ ? E_FAIL : NewBstr(title_, title);
}

STDMETHODIMP FakeDocument::get_frames(IHTMLFramesCollection2** frames) {
  if (!frames) return E_POINTER;
  *frames = nullptr;
  if (frames_fail_) return E_FAIL;
  // Unlike the element collection this one copies nothing: it reads the document's list on each
  // call, so a frame added later is counted at once.
  const auto collection = util::ComRef<FakeFrames>::Share(new FakeFrames(this));
  return Hand<IHTMLFramesCollection2>(collection.get(), frames);
}

STDMETHODIMP FakeDocument::get_documentElement(IHTMLElement** root) {
  return Hand<IHTMLElement>(static_cast<IHTMLElement*>(root_), root);
}

STDMETHODIMP FakeDocument::get_compatMode(BSTR* mode) { return NewBstr(compat_mode_, mode); }

STDMETHODIMP FakeDocument::SetUIHandler(IDocHostUIHandler* handler) {
  // Counts each call, including one that passes null to remove the handler, so a test can tell a
  // handler that was never set from one that was taken away.
  ++ui_handler_calls_;
  ui_handler_ = util::ComRef<IDocHostUIHandler>::Share(handler);
  return S_OK;
}

STDMETHODIMP FakeDocument::GetWindow(HWND* window) {
  if (!window) return E_POINTER;
  *window = window_ ? window_->hwnd() : nullptr;
  // A document without a window reports failure and a null handle, as it does before the browser
  // is activated and after its window is destroyed.
  return *window ? S_OK : E_FAIL;
}

// --- FakeConnectionPoint ---

std::vector<util::ComRef<IDispatch>> FakeConnectionPoint::Sinks() const {
  std::vector<util::ComRef<IDispatch>> sinks;
  // A copy with references of its own: a sink may disconnect itself or others while an event is
  // delivered, and the loop in FireRaw must neither lose its place nor call a released sink.
  for (const auto& entry : sinks_) sinks.push_back(util::ComRef<IDispatch>::Share(entry.second.get()));
  return sinks;
}

STDMETHODIMP FakeConnectionPoint::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (iid != IID_IUnknown && iid != IID_IConnectionPoint) return E_NOINTERFACE;
  *out = static_cast<IConnectionPoint*>(this);
  AddRef();
  return S_OK;
}

STDMETHODIMP FakeConnectionPoint::GetConnectionInterface(IID* iid) {
  if (!iid) return E_POINTER;
  *iid = DIID_DWebBrowserEvents2;
  return S_OK;
}

STDMETHODIMP FakeConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container) {
  if (!container) return E_POINTER;
  *container = nullptr;
  // The point can outlive its browser when a client still holds it; the browser's destructor has
  // then cleared this pointer.
  if (!owner_) return E_UNEXPECTED;
  return Hand<IConnectionPointContainer>(static_cast<IConnectionPointContainer*>(owner_), container);
}

STDMETHODIMP FakeConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
  if (!sink || !cookie) return E_POINTER;
  *cookie = 0;
  util::ComRef<IDispatch> events;
  // The event interface is tried first and plain IDispatch second. Both are called through Invoke,
  // so either answer fits the stored type; a sink with neither is refused.
  if (FAILED(sink->QueryInterface(DIID_DWebBrowserEvents2, reinterpret_cast<void**>(events.Receive())))) {
    if (FAILED(sink->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(events.Receive())))) {
      return CONNECT_E_CANNOTCONNECT;
    }
  }
  *cookie = next_cookie_++;
  // Cookies count upwards and are not handed out again after a disconnect, so an old cookie gets
  // an error instead of cutting off a newer sink.
  sinks_[*cookie] = std::move(events);
  // Written to the browser's own call list, so a test can check the order of connecting against
  // calls such as SetClientSite and Close. Refused connections leave no entry.
  if (owner_) owner_->calls_.push_back("Advise");
  return S_OK;
}

STDMETHODIMP FakeConnectionPoint::Unadvise(DWORD cookie) {
  const auto found = sinks_.find(cookie);
  if (found == sinks_.end()) return CONNECT_E_NOCONNECTION;
  // Released after the entry is gone, so a sink that reacts to its release finds the point consistent.
  util::ComRef<IDispatch> sink = std::move(found->second);
  sinks_.erase(found);
  if (owner_) owner_->calls_.push_back("Unadvise");
  return S_OK;
}

// --- FakeBrowser ---

util::ComRef<FakeBrowser> FakeBrowser::Create() { return util::ComRef<FakeBrowser>::Share(new FakeBrowser()); }

FakeBrowser::~FakeBrowser() {
  if (point_) point_->ForgetOwner();
}

// Returns S_OK so that a method can record its call and answer it in one statement.
HRESULT FakeBrowser::Log(std::string call) {
  calls_.push_back(std::move(call));
  return S_OK;
}

void FakeBrowser::SetDocument(FakeDocument* document) {
  document_ = util::ComRef<FakeDocument>::Share(document);
  // The document and the shell window can come in either order: the document's window is made here
  // if the shell exists, and otherwise by ActivateInPlace. A window the document already has is
  // kept.
  if (document_ && window_ && window_->hwnd() && !document_->window()) document_->CreateWindowIn(window_->hwnd());
}

HRESULT FakeBrowser::FireRaw(DISPID id, std::vector<VARIANT> args) {
  // IDispatch takes its arguments last first. The seven of FireBeforeNavigate2 therefore arrive
  // with the cancel flag at index 0 and the frame at index 6.
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  DISPPARAMS params{};
  params.rgvarg = reversed.empty() ? nullptr : reversed.data();
  params.cArgs = static_cast<UINT>(reversed.size());
  if (!point_) return S_FALSE;
  HRESULT last = S_FALSE;
  // A sink may release the last outside reference to the browser during the event; this one keeps
  // the object and its connection point alive until the loop is done.
  const util::ComRef<FakeBrowser> hold = util::ComRef<FakeBrowser>::Share(this);
  for (const auto& sink : point_->Sinks()) {
    // The sinks share one set of arguments, so a later one sees the cancel flag as an earlier one
    // left it. The result of the last sink is returned, and S_FALSE when there was none.
    last = sink->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
  }
  return last;
}

HRESULT FakeBrowser::FireBeforeNavigate2(IDispatch* frame, const std::wstring& url, VARIANT_BOOL* cancel) {
  EventVariants v;
  // A null `frame` stands for the top-level page, whose events carry the browser itself; sinks
  // compare this argument with their browser to tell the page from its frames. `v` is declared
  // outside the call so that the referenced values outlive it.
  return FireRaw(DISPID_BEFORENAVIGATE2,
                 {v.Dispatch(frame ? frame : AsDispatch()), v.RefToBstr(url), v.RefToInt(0), v.RefToBstr(L""),
                  v.RefToEmpty(), v.RefToBstr(L""), v.BoolRef(cancel)});
}

HRESULT FakeBrowser::FireNavigateComplete2(IDispatch* frame, const std::wstring& url) {
  EventVariants v;
  return FireRaw(DISPID_NAVIGATECOMPLETE2, {v.Dispatch(frame ? frame : AsDispatch()), v.RefToBstr(url)});
}

HRESULT FakeBrowser::FireDocumentComplete(IDispatch* frame, const std::wstring& url) {
  EventVariants v;
  return FireRaw(DISPID_DOCUMENTCOMPLETE, {v.Dispatch(frame ? frame : AsDispatch()), v.RefToBstr(url)});
}

HRESULT FakeBrowser::FireNavigateError(IDispatch* frame, const std::wstring& url, LONG status,
                                       VARIANT_BOOL* cancel) {
  EventVariants v;
  // Once reversed, the cancel flag is at index 0, the status at 1, the address at 3 and the frame
  // at 4.
  return FireRaw(DISPID_NAVIGATEERROR, {v.Dispatch(frame ? frame : AsDispatch()), v.RefToBstr(url),
                                        v.RefToBstr(L""), v.RefToInt(status), v.BoolRef(cancel)});
}

HRESULT FakeBrowser::FireWindowClosing(bool child_window, VARIANT_BOOL* cancel) {
  EventVariants v;
  // The first argument is passed by value and just the cancel flag by reference, so the flag is
  // all that a sink can change.
  return FireRaw(DISPID_WINDOWCLOSING, {v.Bool(child_window), v.BoolRef(cancel)});
}

STDMETHODIMP FakeBrowser::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == __uuidof(IWebBrowser) ||
      iid == __uuidof(IWebBrowserApp) || iid == __uuidof(IWebBrowser2)) {
    *out = static_cast<IWebBrowser2*>(this);
  } else if (iid == IID_IOleObject) {
    *out = static_cast<IOleObject*>(this);
  } else if (iid == IID_IOleWindow || iid == IID_IOleInPlaceObject) {
    *out = static_cast<IOleInPlaceObject*>(this);
  } else if (iid == IID_IOleInPlaceActiveObject) {
    *out = static_cast<IOleInPlaceActiveObject*>(this);
  } else if (iid == IID_IPersist || iid == IID_IPersistStreamInit) {
    *out = static_cast<IPersistStreamInit*>(this);
  } else if (iid == IID_IConnectionPointContainer) {
    *out = static_cast<IConnectionPointContainer*>(this);
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

STDMETHODIMP FakeBrowser::get_Document(IDispatch** document) {
  if (!document) return E_POINTER;
  *document = nullptr;
  if (document_fails_) return E_FAIL;
  // A browser without a document answers with success and a null pointer, a case callers must
  // handle apart from the failure above.
  return Hand<IDispatch>(static_cast<IHTMLDocument2*>(document_.get()), document);
}

STDMETHODIMP FakeBrowser::get_Busy(VARIANT_BOOL* busy) {
  if (!busy) return E_POINTER;
  *busy = busy_ ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

STDMETHODIMP FakeBrowser::Navigate2(VARIANT* url, VARIANT* flags, VARIANT* target, VARIANT* post,
                                    VARIANT* headers) {
  // The string must sit directly in the variant; a reference to a string is refused too. The
  // refusal is logged, so a wrong call leaves a trace even if the caller ignores the result.
  if (!url || url->vt != VT_BSTR) {
    Log("Navigate2 (not a string)");
    return E_INVALIDARG;
  }
  navigations_.emplace_back(url->bstrVal ? url->bstrVal : L"", url->bstrVal ? SysStringLen(url->bstrVal) : 0);
  // True when the caller left out all four optional arguments of this latest navigation.
  last_navigation_plain_ =
      IsEmptyArgument(flags) && IsEmptyArgument(target) && IsEmptyArgument(post) && IsEmptyArgument(headers);
  // Records the address and does no more: no event is fired and the document stays, so a test
  // plays the course of a navigation itself through the Fire methods.
  return Log("Navigate2 " + Narrow(navigations_.back()));
}

STDMETHODIMP FakeBrowser::get_Offline(VARIANT_BOOL* offline) {
  if (!offline) return E_POINTER;
  *offline = offline_ ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

STDMETHODIMP FakeBrowser::put_Offline(VARIANT_BOOL offline) {
  // VARIANT_TRUE is -1, and nothing else counts as true here. A caller that passes 1 leaves the
  // flag false and logs "put_Offline other", which exposes the mistake.
  offline_ = offline == VARIANT_TRUE;
  return Log(std::string("put_Offline ") + (offline == VARIANT_TRUE ? "true" : offline ? "other" : "false"));
}

STDMETHODIMP FakeBrowser::get_Silent(VARIANT_BOOL* silent) {
  if (!silent) return E_POINTER;
  *silent = silent_ ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

STDMETHODIMP FakeBrowser::put_Silent(VARIANT_BOOL silent) {
  silent_ = silent == VARIANT_TRUE;
  return Log(std::string("put_Silent ") + (silent == VARIANT_TRUE ? "true" : silent ? "other" : "false"));
}

STDMETHODIMP FakeBrowser::SetClientSite(IOleClientSite* site) {
  if (!site) {
    client_site_.Reset();
    return Log("SetClientSite(null)");
  }
  // Asked at the moment the site is set, so the answer shows whether the site offered its
  // interface handler by then. The reference from the query is dropped at once.
  site_answered_ui_handler_ = static_cast<bool>(util::QueryFrom<IDocHostUIHandler>(site));
  client_site_ = util::ComRef<IOleClientSite>::Share(site);
  return Log("SetClientSite");
}

STDMETHODIMP FakeBrowser::GetClientSite(IOleClientSite** site) { return Hand<IOleClientSite>(client_site_.get(), site); }

STDMETHODIMP FakeBrowser::Close(DWORD save) {
  Log("Close " + std::to_string(save));
  // The page lets go of the host's handlers before the windows are destroyed. The document and the
  // client site are still held afterwards; the site goes with SetClientSite(null).
  if (document_) document_->Unload();
  DestroyWindowNow();
  return S_OK;
}

void FakeBrowser::ActivateInPlace(IOleClientSite* site, HWND parent, LPCRECT rect) {
  // Makes repeated verbs harmless: while the window exists, it is kept and the site is not taken
  // through the activation calls again.
  if (window_ && window_->hwnd()) return;
  HWND host = parent;
  if (const auto in_place = util::QueryFrom<IOleInPlaceSite>(site)) {
    // The site is called in the order of an in-place activation, and each result is logged as a
    // decimal number: S_OK as 0, S_FALSE as 1. The results are recorded but do not steer what
    // follows.
    Log("site.CanInPlaceActivate " + std::to_string(in_place->CanInPlaceActivate()));
    Log("site.OnInPlaceActivate " + std::to_string(in_place->OnInPlaceActivate()));
    HWND site_window = nullptr;
    Log("site.GetWindow " + std::to_string(in_place->GetWindow(&site_window)));
    // The site's own window takes precedence over the parent passed with the verb, which serves
    // when there is no in-place site or it names no window.
    if (site_window) host = site_window;
    util::ComRef<IOleInPlaceFrame> frame;
    util::ComRef<IOleInPlaceUIWindow> ui_window;
    RECT position{};
    RECT clip{};
    OLEINPLACEFRAMEINFO info{};
    // The caller of GetWindowContext has to state the size of the structure beforehand, so that
    // the site knows how much it may fill in.
    info.cb = sizeof(info);
    Log("site.GetWindowContext " + std::to_string(in_place->GetWindowContext(frame.Receive(), ui_window.Receive(),
                                                                            &position, &clip, &info)));
  }
  // The rectangle of the verb decides the place; the position the site reported above is not used.
  // A null rectangle gives an empty window at 0,0.
  RECT where = rect ? *rect : RECT{0, 0, 0, 0};
  object_rect_ = where;
  window_ = std::make_unique<RecordingWindow>(host, where, "BrowserDoubleShell");
  // Comes after the shell window because the document's window is made as its child.
  if (document_ && !document_->window()) document_->CreateWindowIn(window_->hwnd());
}

void FakeBrowser::DestroyWindowNow() {
  // The document's window goes before the shell window, which may be its parent. Both objects stay
  // usable, and a later activation makes new windows.
  if (document_) document_->DestroyWindow();
  window_.reset();
}

STDMETHODIMP FakeBrowser::DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND parent, LPCRECT rect) {
  Log("DoVerb " + std::to_string(verb));
  // A site passed with the verb wins over the one from SetClientSite, for this call alone; it is
  // not stored.
  IOleClientSite* active_site = site ? site : client_site_.get();
  switch (verb) {
    case OLEIVERB_INPLACEACTIVATE:
      ActivateInPlace(active_site, parent, rect);
      return S_OK;
    case OLEIVERB_SHOW:
      ActivateInPlace(active_site, parent, rect);
      // This is what sets the verb apart from in-place activation, which makes the window but
      // leaves it hidden.
      if (window_ && window_->hwnd()) ShowWindow(window_->hwnd(), SW_SHOW);
      return S_OK;
    case OLEIVERB_UIACTIVATE:
      ActivateInPlace(active_site, parent, rect);
      // Runs on each UI activation, even when the window existed before, so the site hears of it
      // every time.
      if (const auto in_place = util::QueryFrom<IOleInPlaceSite>(active_site)) {
        Log("site.OnUIActivate " + std::to_string(in_place->OnUIActivate()));
      }
      return S_OK;
    case OLEIVERB_HIDE:
      // Hiding does not activate: without a window there is nothing to do, and the verb still
      // succeeds.
      if (window_ && window_->hwnd()) ShowWindow(window_->hwnd(), SW_HIDE);
      return S_OK;
    default:
      // A success code, so a caller that tests with FAILED does not notice the unknown verb; the
      // log entry above still names it.
      return OLEOBJ_S_INVALIDVERB;
  }
}

STDMETHODIMP FakeBrowser::GetWindow(HWND* window) {
  if (!window) return E_POINTER;
  *window = window_ ? window_->hwnd() : nullptr;
  return *window ? S_OK : E_FAIL;
}

STDMETHODIMP FakeBrowser::InPlaceDeactivate() {
  Log("InPlaceDeactivate");
  // Ends the windows but keeps the document and the client site, so a later DoVerb can activate
  // the browser again.
  DestroyWindowNow();
  return S_OK;
}

STDMETHODIMP FakeBrowser::UIDeactivate() { return Log("UIDeactivate"); }

STDMETHODIMP FakeBrowser::SetObjectRects(LPCRECT position, LPCRECT clip) {
  if (!position || !clip) return E_POINTER;
  object_rect_ = *position;
  std::string call = "SetObjectRects " + RectText(*position);
  // The clip rectangle is logged just when it differs. Equal rectangles give "SetObjectRects
  // 0,0,300,200"; a clip half as high adds " clip 0,0,300,100".
  if (!EqualRect(position, clip)) call += " clip " + RectText(*clip);
  if (window_ && window_->hwnd()) {
    // MoveWindow wants a size where the rectangle has edges: 10,20,310,220 becomes 300 by 200 at
    // 10,20. Before activation there is no window to move, and the rectangle is merely remembered.
    MoveWindow(window_->hwnd(), position->left, position->top, position->right - position->left,
               position->bottom - position->top, TRUE);
  }
  return Log(std::move(call));
}

STDMETHODIMP FakeBrowser::TranslateAccelerator(LPMSG message) {
  if (!message) return E_POINTER;
  accelerator_messages_.push_back(message->message);
  // The test chooses this answer: with S_OK DocumentKeys consumes the key message, and with
  // another result the message goes on to the window.
  return accelerator_result_;
}

STDMETHODIMP FakeBrowser::GetClassID(CLSID* id) {
  if (!id) return E_POINTER;
  *id = CLSID_WebBrowser;
  return S_OK;
}

STDMETHODIMP FakeBrowser::FindConnectionPoint(REFIID iid, IConnectionPoint** point) {
  if (!point) return E_POINTER;
  *point = nullptr;
  if (iid != DIID_DWebBrowserEvents2) return CONNECT_E_NOCONNECTION;
  // Made on the first request and then reused, so that the sinks gather on one point. Until then
  // FireRaw has nobody to call and returns S_FALSE.
  if (!point_) point_ = util::ComRef<FakeConnectionPoint>::Share(new FakeConnectionPoint(this));
  return Hand<IConnectionPoint>(point_.get(), point);
}

// --- BrowserDouble ---

STDMETHODIMP FakeBrowserFactory::CreateInstance(IUnknown* outer, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  // The test's BrowserDouble is gone, though somebody still holds the factory.
  if (!owner_) return E_UNEXPECTED;
  return owner_->CreateBrowser(iid, out);
}

BrowserDouble::BrowserDouble() {
  auto* factory = new FakeBrowserFactory(this);
  factory_ = util::ComRef<IClassFactory>::Share(factory);
  // From here on a creation of CLSID_WebBrowser in this process reaches this factory instead of
  // the installed browser, and one registration serves many creations. COM must already be
  // initialized on the calling thread; the result is kept, because the destructor depends on it.
  registration_ = CoRegisterClassObject(CLSID_WebBrowser, factory_.get(), CLSCTX_INPROC_SERVER,
                                        REGCLS_MULTIPLEUSE, &cookie_);
}

BrowserDouble::~BrowserDouble() {
  // The cookie means something only if the registration succeeded. Revoking comes first, so COM
  // stops handing out the factory before it loses its owner.
  if (SUCCEEDED(registration_)) CoRevokeClassObject(cookie_);
  // The cast holds because the constructor put a FakeBrowserFactory into factory_.
  static_cast<FakeBrowserFactory*>(factory_.get())->ForgetOwner();
}

HRESULT BrowserDouble::CreateBrowser(REFIID iid, void** out) {
  // Lets a test make the creation fail before a browser object exists.
  if (FAILED(create_result_)) return create_result_;
  auto browser = FakeBrowser::Create();
  // Browsers made while this is set share the one document. It gets its window later, when a
  // browser is activated.
  if (start_document_) browser->SetDocument(start_document_.get());
  const HRESULT hr = browser->QueryInterface(iid, out);
  // The kept reference lets a test examine a browser after the control has released it, and it
  // also keeps that browser in the count of LiveObjects. When the query fails, the local reference
  // is the last one and the browser is deleted on return.
  if (SUCCEEDED(hr)) browsers_.push_back(std::move(browser));
  return hr;
}

}  // namespace browser_double
