// The HTML dialog over the shared browser host.
#include "login/ui/html_dialog_win.h"

#include "login/ui/veldra_client_app_win.h"
#include "webctrl/browser_host/callback_dispatch_win.h"
#include "webctrl/browser_host/dom_win.h"

namespace ui {
namespace {

// The browser is an apartment-threaded object: embedded from another apartment, its window calls would wait
// for a thread that is itself waiting on them.
bool InSingleThreadedApartment() {
  APTTYPE type = APTTYPE_CURRENT;
  APTTYPEQUALIFIER qualifier = APTTYPEQUALIFIER_NONE;
  // The query fails on a thread where COM was not initialised; that counts as unsuitable too.
  if (FAILED(CoGetApartmentType(&type, &qualifier))) return false;
  // The process's first single-threaded apartment reports its own type, MAINSTA, so both values
  // have to be accepted.
  return type == APTTYPE_STA || type == APTTYPE_MAINSTA;
}

}  // namespace


HtmlDialog::HtmlDialog(uint16_t template_id, uint16_t html_resource_id, int browser_id)
    : ModelessDialog(template_id), html_resource_id_(html_resource_id), browser_id_(browser_id) {}

// The base destructor would be too late: by then site_ and bound_ are gone, and the virtual
// OnDestroy resolves to the empty base version, so nothing would be unbound or detached.
HtmlDialog::~HtmlDialog() { Destroy(); }

std::string HtmlDialog::ResourceUrl() const {
  char path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(CVeldraClientApp::ResourceModule(), path, MAX_PATH);
  // A path that does not fit returns the full buffer size, so a length of MAX_PATH means a cut
  // name. The empty result makes OnInitDialog skip the first navigation.
  if (length == 0 || length >= MAX_PATH) return std::string();
  return "res://" + std::string(path, length) + "/" + std::to_string(html_resource_id_);
}

void HtmlDialog::Navigate(const char* url) {
  if (site_ && url) site_->Navigate(util::AnsiToWide(url));
}

HWND HtmlDialog::BrowserWindow() const {
  if (!site_) return nullptr;
  HWND window = nullptr;
  if (IOleInPlaceActiveObject* active = site_->ActiveObject()) active->GetWindow(&window);
  return window;
}

util::ComRef<IWebBrowser2> HtmlDialog::Browser() const {
  return site_ ? site_->Browser() : util::ComRef<IWebBrowser2>();
}

util::ComRef<IHTMLDocument2> HtmlDialog::Document() const {
  const util::ComRef<IWebBrowser2> browser = Browser();
  return browser_host::DocumentOfBrowser(browser.get());
}

bool HtmlDialog::IsTopLevel(IDispatch* frame) const {
  const util::ComRef<IWebBrowser2> browser = Browser();
  if (!browser || !frame) return false;
  // COM guarantees one pointer per object for IUnknown alone; other interface pointers of the same
  // browser may differ, so both sides are queried before comparing.
  const auto mine = browser.Query<IUnknown>();
  const auto theirs = util::QueryFrom<IUnknown>(frame);
  return mine && theirs && mine.get() == theirs.get();
}

bool HtmlDialog::PreTranslateMessage(MSG* msg) {
  if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && site_) {
    if (IOleInPlaceActiveObject* active = site_->ActiveObject()) {
      // Any answer but S_OK leaves the key unconsumed, and it goes on to the dialog manager below.
      if (active->TranslateAccelerator(msg) == S_OK) return true;
    }
  }
  return ModelessDialog::PreTranslateMessage(msg);
}

void HtmlDialog::OnBeforeNavigate2(IDispatch* /*frame*/, const char* /*url*/) { UnbindElements(); }

void HtmlDialog::OnDocumentComplete(IDispatch* frame, const char* /*url*/) {
  if (IsTopLevel(frame)) BindElements();
}

bool HtmlDialog::OnInitDialog() {
  // True is returned even without a browser, since it merely tells the system to set the focus.
  // site_ stays null, and the other methods test it.
  if (!InSingleThreadedApartment()) return true;
  site_ = browser_host::BrowserSite::Create(hwnd(), this, browser_host::BrowserSite::Options{true});
  if (!site_->Embed(BrowserRect())) {
    site_->Detach();
    site_.Reset();
    return true;
  }
  site_->SetDropTarget(&drop_target_);
  // The identifier lets GetDlgItem find the browser's window like a control from the template.
  if (const HWND browser = BrowserWindow()) SetWindowLongPtrA(browser, GWLP_ID, browser_id_);
  const std::string start = ResourceUrl();
  if (!start.empty()) Navigate(start.c_str());
  return true;
}

void HtmlDialog::OnDestroy() {
  // The elements are released while the site is still attached; Detach then ends the link to this
  // object before the reference goes.
  UnbindElements();
  if (site_) {
    site_->Detach();
    site_.Reset();
  }
}

bool HtmlDialog::OnMessage(UINT message, WPARAM /*wparam*/, LPARAM /*lparam*/, INT_PTR* result) {
  // A WM_SIZE that comes before the site exists needs no handling, as Embed reads the client area
  // itself.
  if (message != WM_SIZE || !site_) return false;
  site_->SetRect(BrowserRect());
  *result = TRUE;
  return true;
}

void HtmlDialog::BindElements() {
  // Clearing first keeps an element from being listed twice when a page completes again without a
  // navigation in between.
  UnbindElements();
  const util::ComRef<IHTMLDocument2> document = Document();
  if (!document) return;
  for (ElementBinding& binding : ElementBindings()) {
    util::ComRef<IHTMLElement> element = browser_host::FindElement(document.get(), binding.id);
    if (!element) continue;
    // The handler can be moved out because ElementBindings() builds a new list for each pass.
    const auto handler = browser_host::CallbackDispatch::Create(std::move(binding.on_click));
    // An element enters bound_ when its handler was really set, so UnbindElements touches no
    // others.
    if (SUCCEEDED(browser_host::SetOnClick(element.get(), handler.get()))) bound_.push_back(std::move(element));
  }
}

void HtmlDialog::UnbindElements() {
  for (const util::ComRef<IHTMLElement>& element : bound_) {
    // A null variant removes the handler. The result is ignored, so one failing element does not
    // stop the rest from being cleared.
    util::ScopedVariant none;
    none.get()->vt = VT_NULL;
    element->put_onclick(none.value());
  }
  bound_.clear();
}

RECT HtmlDialog::BrowserRect() const {
  RECT rect = {};
  if (hwnd()) GetClientRect(hwnd(), &rect);
  return rect;
}

}  // namespace ui
