// A web browser of the tests' own, put in place of the system's WebBrowser class for one test process: it
// records what its host asks of it, fires the events a test chooses, serves a document that the test builds
// (title, elements, frames, scroll sizes) with real child windows, and counts every reference it gives out.
//
// Threads: one thread, the test's single-threaded apartment (COM initialised there), for every object.
// Ownership: every object is reference-counted; a BrowserDouble keeps each browser its factory made until the
// double is destroyed, so a test can still inspect it after the host let go (refs() is then 1). A browser owns
// its document, a document its elements and frames. What a host hands in (client site, event sinks, UI
// handler, onclick handlers) is held by reference until the host takes it back or the browser closes.
// Edges: unserved slots answer E_NOTIMPL (browser_stubs_win.h); LiveObjects() counts every object of the
// double still alive, so a test can prove that the host gave back every reference it took.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/windows_lean.h"
#include "webctrl/browser_host/com_ref_win.h"
#include "webctrl/testing/browser_stubs_win.h"

namespace browser_double {

// How many objects of the double are alive in this process.
LONG LiveObjects();

// Reference count shared by every object of the double.
class Counted {
 public:
  Counted();
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;
  // The current count (read without changing it).
  LONG refs() const { return refs_; }

 protected:
  virtual ~Counted();
  ULONG AddRefImpl() { return static_cast<ULONG>(++refs_); }
  ULONG ReleaseImpl();

 private:
  LONG refs_ = 0;
};

// IUnknown's counting for a class derived from Counted, and an IDispatch part that offers no type
// information and resolves no names; every dispatching object of the double declares them alike.
#define BROWSER_DOUBLE_COUNTED                                                                                \
  STDMETHODIMP_(ULONG) AddRef() override { return AddRefImpl(); }                                             \
  STDMETHODIMP_(ULONG) Release() override { return ReleaseImpl(); }
#define BROWSER_DOUBLE_COUNTED_DISPATCH                                                                       \
  BROWSER_DOUBLE_COUNTED                                                                                      \
  STDMETHODIMP GetTypeInfoCount(UINT* count) override {                                                       \
    if (!count) return E_POINTER;                                                                             \
    *count = 0;                                                                                               \
    return S_OK;                                                                                              \
  }                                                                                                           \
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }                            \
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }           \
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {        \
    return E_NOTIMPL;                                                                                         \
  }

// A real child window that records the messages it receives. Destroyed with its owner, or earlier by Windows
// (with its parent), after which hwnd() is null.
class RecordingWindow {
 public:
  RecordingWindow(HWND parent, const RECT& rect, const char* title);
  ~RecordingWindow();
  RecordingWindow(const RecordingWindow&) = delete;
  RecordingWindow& operator=(const RecordingWindow&) = delete;

  HWND hwnd() const { return hwnd_; }
  const std::vector<UINT>& messages() const { return messages_; }
  bool Received(UINT message) const;

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  HWND hwnd_ = nullptr;
  std::vector<UINT> messages_;
};

class FakeDocument;

// One element: id, name, inner HTML and text, attributes, onclick, scroll size.
class FakeElement final : public HtmlElementStub, public HtmlElement2Stub, public Counted {
 public:
  static util::ComRef<FakeElement> Create(const std::wstring& id);

  const std::wstring& id() const { return id_; }
  void SetName(const std::wstring& name) { name_ = name; }
  const std::wstring& name() const { return name_; }
  // No value: get_innerHTML answers S_OK with a null string, as an element without content may.
  void SetInnerHtml(std::optional<std::wstring> html) { html_ = std::move(html); }
  const std::optional<std::wstring>& inner_html() const { return html_; }
  void SetInnerText(const std::wstring& text) { text_ = text; }
  const std::wstring& inner_text() const { return text_; }
  // Every put_innerText, in order.
  const std::vector<std::wstring>& text_writes() const { return text_writes_; }
  void SetScrollSize(LONG width, LONG height) { scroll_width_ = width; scroll_height_ = height; }
  void FailScrollSize() { scroll_fails_ = true; }
  // Attributes by name (case kept); getAttribute of a missing one gives VT_NULL.
  std::map<std::wstring, util::ScopedVariant>& attributes() { return attributes_; }
  // The flags of the last getAttribute/setAttribute call.
  LONG last_attribute_flags() const { return last_flags_; }
  bool has_onclick() const;
  // Runs the onclick handler as a page would: Invoke with DISPID_VALUE and no arguments. False without one.
  bool Click();

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  BROWSER_DOUBLE_COUNTED_DISPATCH

  STDMETHODIMP setAttribute(BSTR name, VARIANT value, LONG flags) override;
  STDMETHODIMP getAttribute(BSTR name, LONG flags, VARIANT* value) override;
  STDMETHODIMP get_id(BSTR* id) override;
  STDMETHODIMP put_onclick(VARIANT handler) override;
  STDMETHODIMP get_onclick(VARIANT* handler) override;
  STDMETHODIMP put_innerHTML(BSTR html) override;
  STDMETHODIMP get_innerHTML(BSTR* html) override;
  STDMETHODIMP put_innerText(BSTR text) override;
  STDMETHODIMP get_innerText(BSTR* text) override;
  STDMETHODIMP click() override;
  STDMETHODIMP get_scrollHeight(LONG* height) override;
  STDMETHODIMP get_scrollWidth(LONG* width) override;

 private:
  explicit FakeElement(const std::wstring& id) : id_(id) {}
  std::wstring id_;
  std::wstring name_;
  std::optional<std::wstring> html_;
  std::wstring text_;
  std::vector<std::wstring> text_writes_;
  LONG scroll_width_ = 0;
  LONG scroll_height_ = 0;
  bool scroll_fails_ = false;
  std::map<std::wstring, util::ScopedVariant> attributes_;
  LONG last_flags_ = -1;
  util::ScopedVariant onclick_;
};

// The document's all collection, or a sub-collection of elements that share an id.
class FakeElementCollection final : public HtmlElementCollectionStub, public Counted {
 public:
  static util::ComRef<FakeElementCollection> Create(FakeDocument* document,
                                                    std::vector<FakeElement*> elements);

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  BROWSER_DOUBLE_COUNTED_DISPATCH
  STDMETHODIMP get_length(LONG* length) override;
  // A BSTR name finds the elements whose id or name it is: none gives null, one the element, several a
  // sub-collection of them. A 4-byte integer is an index.
  STDMETHODIMP item(VARIANT name, VARIANT index, IDispatch** result) override;

 private:
  FakeElementCollection(FakeDocument* document, std::vector<FakeElement*> elements);
  util::ComRef<FakeDocument> document_;  // keeps the elements alive
  std::vector<FakeElement*> elements_;
};

// A frame's window, the way a frames collection hands it out.
class FakeFrameWindow final : public HtmlWindow2Stub, public Counted {
 public:
  static util::ComRef<FakeFrameWindow> Create(FakeDocument* document);
  FakeDocument* document() const { return document_.get(); }

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  BROWSER_DOUBLE_COUNTED_DISPATCH
  STDMETHODIMP get_document(IHTMLDocument2** document) override;

 private:
  explicit FakeFrameWindow(FakeDocument* document);
  util::ComRef<FakeDocument> document_;
};

// A document: title, compatibility mode, elements (with the body and the document element among them or not),
// frames, its UI handler and its window.
class FakeDocument final : public HtmlDocument2Stub,
                           public HtmlDocument3Stub,
                           public HtmlDocument5Stub,
                           public ICustomDoc,
                           public OleInPlaceObjectStub,
                           public Counted {
 public:
  static util::ComRef<FakeDocument> Create();

  void SetTitle(const std::wstring& title) { title_ = title; }
  void FailTitle() { title_fails_ = true; }
  void SetCompatMode(const std::wstring& mode) { compat_mode_ = mode; }
  // A new element with this id, found through the all collection.
  FakeElement* AddElement(const std::wstring& id);
  void SetBody(FakeElement* body) { body_ = body; }
  void SetDocumentElement(FakeElement* root) { root_ = root; }
  // A frame showing `document`; frames are indexed in the order they were added.
  void AddFrame(FakeDocument* document);
  void FailFrames() { frames_fail_ = true; }
  void FailAll() { all_fails_ = true; }
  const std::vector<util::ComRef<FakeElement>>& elements() const { return elements_; }

  // The document's window, created here as a child of `parent`; GetWindow answers it.
  HWND CreateWindowIn(HWND parent);
  RecordingWindow* window() const { return window_.get(); }
  void DestroyWindow() { window_.reset(); }

  // The handler of the last SetUIHandler (null when none or cleared), and how many times it was set.
  IDocHostUIHandler* ui_handler() const { return ui_handler_.get(); }
  int ui_handler_calls() const { return ui_handler_calls_; }
  // The types of the arguments of the last all.item call (name, index) and of the last frames item call.
  VARTYPE last_item_name_type() const { return item_name_vt_; }
  VARTYPE last_item_index_type() const { return item_index_vt_; }
  VARTYPE last_frame_index_type() const { return frame_index_vt_; }
  // What a browser does when it closes its document: lets go of what the host gave it.
  void Unload();

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  BROWSER_DOUBLE_COUNTED_DISPATCH
  // IHTMLDocument2
  STDMETHODIMP get_all(IHTMLElementCollection** all) override;
  STDMETHODIMP get_body(IHTMLElement** body) override;
  STDMETHODIMP put_title(BSTR title) override;
  STDMETHODIMP get_title(BSTR* title) override;
  STDMETHODIMP get_frames(IHTMLFramesCollection2** frames) override;
  // IHTMLDocument3
  STDMETHODIMP get_documentElement(IHTMLElement** root) override;
  // IHTMLDocument5
  STDMETHODIMP get_compatMode(BSTR* mode) override;
  // ICustomDoc
  STDMETHODIMP SetUIHandler(IDocHostUIHandler* handler) override;
  // IOleWindow
  STDMETHODIMP GetWindow(HWND* window) override;

 private:
  friend class FakeElementCollection;
  friend class FakeFrames;
  FakeDocument() = default;
  std::wstring title_;
  bool title_fails_ = false;
  std::wstring compat_mode_ = L"BackCompat";
  std::vector<util::ComRef<FakeElement>> elements_;
  FakeElement* body_ = nullptr;
  FakeElement* root_ = nullptr;
  std::vector<util::ComRef<FakeFrameWindow>> frames_;
  bool frames_fail_ = false;
  bool all_fails_ = false;
  std::unique_ptr<RecordingWindow> window_;
  util::ComRef<IDocHostUIHandler> ui_handler_;
  int ui_handler_calls_ = 0;
  VARTYPE item_name_vt_ = VT_ILLEGAL;
  VARTYPE item_index_vt_ = VT_ILLEGAL;
  VARTYPE frame_index_vt_ = VT_ILLEGAL;
};

class FakeBrowser;

// The DWebBrowserEvents2 connection point of one browser.
class FakeConnectionPoint final : public IConnectionPoint, public Counted {
 public:
  explicit FakeConnectionPoint(FakeBrowser* owner) : owner_(owner) {}
  void ForgetOwner() { owner_ = nullptr; }
  size_t sink_count() const { return sinks_.size(); }
  // The sinks now connected, each with a new reference (a firing browser holds them for the call).
  std::vector<util::ComRef<IDispatch>> Sinks() const;

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  BROWSER_DOUBLE_COUNTED
  STDMETHODIMP GetConnectionInterface(IID* iid) override;
  STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** container) override;
  // Asks the sink for DWebBrowserEvents2 first and takes IDispatch when it has none, as browsers do.
  STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override;
  STDMETHODIMP Unadvise(DWORD cookie) override;
  STDMETHODIMP EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }

 private:
  FakeBrowser* owner_;
  std::map<DWORD, util::ComRef<IDispatch>> sinks_;
  DWORD next_cookie_ = 1;
};

// The browser object: IWebBrowser2 with the OLE embedding, in-place, persistence and connection-point
// interfaces. Its call log names each call a host made, in order ("SetClientSite", "DoVerb -5",
// "site.CanInPlaceActivate", "SetObjectRects 0,0,300,200", "Navigate2 <url>", ...).
class FakeBrowser final : public WebBrowser2Stub,
                          public OleObjectStub,
                          public OleInPlaceObjectStub,
                          public OleInPlaceActiveObjectStub,
                          public IPersistStreamInit,
                          public IConnectionPointContainer,
                          public Counted {
 public:
  static util::ComRef<FakeBrowser> Create();

  const std::vector<std::string>& calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }
  // The addresses of every Navigate2, as UTF-16, and whether each came with only empty optional arguments.
  const std::vector<std::wstring>& navigations() const { return navigations_; }
  bool last_navigation_plain() const { return last_navigation_plain_; }

  void SetDocument(FakeDocument* document);
  FakeDocument* document() const { return document_.get(); }
  void FailDocument() { document_fails_ = true; }
  void SetBusy(bool busy) { busy_ = busy; }
  bool silent() const { return silent_; }
  bool offline() const { return offline_; }

  IOleClientSite* client_site() const { return client_site_.get(); }
  // Whether the client site answered IDocHostUIHandler when it was set.
  bool site_answered_ui_handler() const { return site_answered_ui_handler_; }
  size_t sink_count() const { return point_ ? point_->sink_count() : 0; }
  RecordingWindow* window() const { return window_.get(); }
  const RECT& object_rect() const { return object_rect_; }
  // What TranslateAccelerator answers (S_FALSE unless set), and every message it was handed.
  void SetAcceleratorResult(HRESULT hr) { accelerator_result_ = hr; }
  const std::vector<UINT>& accelerator_messages() const { return accelerator_messages_; }

  // Fires an event on every connected sink with the arguments in declared order (the call reverses them), as
  // the sinks are connected when the event starts. Returns the last sink's answer, S_FALSE without a sink.
  HRESULT FireRaw(DISPID id, std::vector<VARIANT> args);
  // The events with the argument types a browser gives them (the address as a by-reference VARIANT holding a
  // BSTR); `frame` null means this browser. A null cancel passes a flag the test does not read.
  HRESULT FireBeforeNavigate2(IDispatch* frame, const std::wstring& url, VARIANT_BOOL* cancel = nullptr);
  HRESULT FireNavigateComplete2(IDispatch* frame, const std::wstring& url);
  HRESULT FireDocumentComplete(IDispatch* frame, const std::wstring& url);
  HRESULT FireNavigateError(IDispatch* frame, const std::wstring& url, LONG status, VARIANT_BOOL* cancel);
  HRESULT FireWindowClosing(bool child_window, VARIANT_BOOL* cancel);
  IDispatch* AsDispatch() { return static_cast<IWebBrowser2*>(this); }

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  BROWSER_DOUBLE_COUNTED_DISPATCH
  // IWebBrowser2
  STDMETHODIMP GoBack() override { return Log("GoBack"); }
  STDMETHODIMP GoForward() override { return Log("GoForward"); }
  STDMETHODIMP Refresh() override { return Log("Refresh"); }
  STDMETHODIMP Stop() override { return Log("Stop"); }
  STDMETHODIMP get_Document(IDispatch** document) override;
  STDMETHODIMP get_Busy(VARIANT_BOOL* busy) override;
  STDMETHODIMP Navigate2(VARIANT* url, VARIANT* flags, VARIANT* target, VARIANT* post, VARIANT* headers) override;
  STDMETHODIMP get_Offline(VARIANT_BOOL* offline) override;
  STDMETHODIMP put_Offline(VARIANT_BOOL offline) override;
  STDMETHODIMP get_Silent(VARIANT_BOOL* silent) override;
  STDMETHODIMP put_Silent(VARIANT_BOOL silent) override;
  // IOleObject
  STDMETHODIMP SetClientSite(IOleClientSite* site) override;
  STDMETHODIMP GetClientSite(IOleClientSite** site) override;
  STDMETHODIMP Close(DWORD save) override;
  STDMETHODIMP DoVerb(LONG verb, LPMSG, IOleClientSite* site, LONG, HWND parent, LPCRECT rect) override;
  // IOleWindow (in-place object and active object)
  STDMETHODIMP GetWindow(HWND* window) override;
  // IOleInPlaceObject
  STDMETHODIMP InPlaceDeactivate() override;
  STDMETHODIMP UIDeactivate() override;
  STDMETHODIMP SetObjectRects(LPCRECT position, LPCRECT clip) override;
  // IOleInPlaceActiveObject
  STDMETHODIMP TranslateAccelerator(LPMSG message) override;
  // IPersistStreamInit
  STDMETHODIMP GetClassID(CLSID* id) override;
  STDMETHODIMP IsDirty() override { return S_FALSE; }
  STDMETHODIMP Load(LPSTREAM) override { return E_NOTIMPL; }
  STDMETHODIMP Save(LPSTREAM, BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
  STDMETHODIMP InitNew() override { return Log("InitNew"); }
  // IConnectionPointContainer
  STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
  STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;

 private:
  friend class FakeConnectionPoint;
  FakeBrowser() = default;
  ~FakeBrowser() override;
  HRESULT Log(std::string call);
  void ActivateInPlace(IOleClientSite* site, HWND parent, LPCRECT rect);
  void DestroyWindowNow();

  std::vector<std::string> calls_;
  std::vector<std::wstring> navigations_;
  bool last_navigation_plain_ = false;
  util::ComRef<FakeDocument> document_;
  bool document_fails_ = false;
  bool busy_ = false;
  bool silent_ = false;
  bool offline_ = false;
  util::ComRef<IOleClientSite> client_site_;
  bool site_answered_ui_handler_ = false;
  util::ComRef<FakeConnectionPoint> point_;
  std::unique_ptr<RecordingWindow> window_;
  RECT object_rect_{};
  HRESULT accelerator_result_ = S_FALSE;
  std::vector<UINT> accelerator_messages_;
};

// Puts the double in place of CLSID_WebBrowser for this process while it lives (CoRegisterClassObject,
// in-process, multiple use); CoCreateInstance of the browser class then gives a new FakeBrowser.
// Threads: made and destroyed on the test's COM thread. Only one may exist at a time.
class BrowserDouble {
 public:
  BrowserDouble();
  ~BrowserDouble();
  BrowserDouble(const BrowserDouble&) = delete;
  BrowserDouble& operator=(const BrowserDouble&) = delete;

  // S_OK when the class object was registered.
  HRESULT registration() const { return registration_; }
  // Makes every later creation fail with `hr` (S_OK creates again).
  void FailCreation(HRESULT hr) { create_result_ = hr; }
  // Every browser the factory made, in order; each is kept by the double until it is destroyed.
  const std::vector<util::ComRef<FakeBrowser>>& browsers() const { return browsers_; }
  FakeBrowser* last() const { return browsers_.empty() ? nullptr : browsers_.back().get(); }
  // The document each later browser starts with (none by default).
  void SetStartDocument(FakeDocument* document) { start_document_ = util::ComRef<FakeDocument>::Share(document); }

 private:
  friend class FakeBrowserFactory;
  HRESULT CreateBrowser(REFIID iid, void** out);

  HRESULT registration_ = E_FAIL;
  DWORD cookie_ = 0;
  util::ComRef<IClassFactory> factory_;
  HRESULT create_result_ = S_OK;
  std::vector<util::ComRef<FakeBrowser>> browsers_;
  util::ComRef<FakeDocument> start_document_;
};

}  // namespace browser_double
