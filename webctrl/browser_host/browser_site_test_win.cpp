// The container site over the browser double: embedding order, its answers, events and references.
#include "webctrl/browser_host/browser_site_win.h"

#include <gtest/gtest.h>

#include <exdispid.h>

#include <memory>
#include <string>
#include <vector>

#include "webctrl/testing/browser_double_win.h"
#include "webctrl/testing/host_window_win.h"
#include "webctrl/testing/ole_apartment_win.h"

namespace {

using browser_double::BrowserDouble;
using browser_double::FakeBrowser;
using browser_double::FakeDocument;
using browser_host::BrowserSite;
using Strings = std::vector<std::string>;

class Handler : public browser_host::BrowserEvents {
 public:
  std::vector<std::string> urls;
  util::ComRef<BrowserSite>* release_on_complete = nullptr;
  void OnDocumentComplete(IDispatch*, const char* url) override {
    urls.push_back(url);
    if (release_on_complete) {
      (*release_on_complete)->Detach();
      release_on_complete->Reset();  // the owner's last reference, in the middle of the event
    }
  }
};

// Each test gets its own apartment, browser double and host window. apartment_ is declared first,
// so it is built before the other members and destroyed after them; COM objects have to be
// released before their apartment closes.
class BrowserSiteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(apartment_.result()));
    // Counted before the double exists, so whatever the double creates shows up as a difference in
    // ExpectEverythingGivenBack.
    live_ = browser_double::LiveObjects();
    double_ = std::make_unique<BrowserDouble>();
    ASSERT_EQ(S_OK, double_->registration());
    ASSERT_TRUE(host_.hwnd());
  }

  // Ends the double: every object of it must be gone then, or someone kept a reference.
  void ExpectEverythingGivenBack() {
    // Callers close the block holding their own references first; a ComRef still alive here would
    // count as a leak.
    double_.reset();
    EXPECT_EQ(live_, browser_double::LiveObjects());
  }

  // Passes handler_ by plain pointer; the tests keep the returned site in a local, so it goes
  // before the fixture's handler does. A failed Embed is recorded, but the site is still returned.
  util::ComRef<BrowserSite> Embedded(BrowserSite::Options options = {}) {
    auto site = BrowserSite::Create(host_.hwnd(), &handler_, options);
    EXPECT_TRUE(site->Embed(RECT{0, 0, 300, 200}));
    return site;
  }

  browser_double::OleApartment apartment_;
  std::unique_ptr<BrowserDouble> double_;
  browser_double::HostWindow host_;
  Handler handler_;
  LONG live_ = 0;
};

TEST_F(BrowserSiteTest, EmbedsAndDetachesInTheOrderOfAnOleContainer) {
  auto site = Embedded();
  FakeBrowser* browser = double_->last();
  ASSERT_NE(nullptr, browser);
  // The whole list is compared, so a missing, extra or reordered call fails. The verbs are OLE
  // constants: -5 activates in place, -1 shows, -4 activates the UI. The site.* entries between
  // them are the browser's calls back into the site, made before the next verb is issued.
  EXPECT_EQ((Strings{"SetClientSite", "InitNew", "Advise", "DoVerb -5", "site.CanInPlaceActivate 0",
                     "site.OnInPlaceActivate 0", "site.GetWindow 0", "site.GetWindowContext 0", "DoVerb -1",
                     "DoVerb -4", "site.OnUIActivate 0"}),
            browser->calls());
  ASSERT_NE(nullptr, browser->window());
  EXPECT_EQ(host_.hwnd(), GetParent(browser->window()->hwnd()));
  // The style bit belongs to this window alone, whereas IsWindowVisible would also depend on its
  // parents being shown.
  EXPECT_TRUE(GetWindowLongA(browser->window()->hwnd(), GWL_STYLE) & WS_VISIBLE);
  EXPECT_NE(nullptr, site->ActiveObject());
  EXPECT_EQ(1u, browser->sink_count());

  browser->ClearCalls();
  site->Detach();
  EXPECT_EQ((Strings{"Close 1", "SetClientSite(null)", "UIDeactivate", "InPlaceDeactivate", "Unadvise"}),
            browser->calls());
  EXPECT_EQ(nullptr, site->ActiveObject());
  EXPECT_EQ(nullptr, browser->window());
  site->Detach();  // a second detach has nothing left to undo
  EXPECT_EQ(5u, browser->calls().size());
}

// Follows each reference separately: after Detach the browser has no client site and no sink and
// the document no UI handler, and after Reset the browser's count is down to 1.
TEST_F(BrowserSiteTest, GivesBackEveryReferenceItTook) {
  {
    auto document = FakeDocument::Create();
    document->SetTitle(L"t");
    double_->SetStartDocument(document.get());
    auto site = Embedded();
    FakeBrowser* browser = double_->last();
    EXPECT_LT(1, browser->refs());
    // The UI handler a document gets through ICustomDoc (as the web control installs it).
    auto custom = util::QueryFrom<ICustomDoc>(static_cast<IHTMLDocument2*>(document.get()));
    ASSERT_TRUE(custom);
    custom->SetUIHandler(site->UIHandler());
    site->Detach();
    EXPECT_EQ(nullptr, browser->client_site());
    EXPECT_EQ(0u, browser->sink_count());
    EXPECT_EQ(nullptr, document->ui_handler());
    site.Reset();  // the site's last reference: the browser object goes back to the double
    EXPECT_EQ(1, browser->refs());
    double_->SetStartDocument(nullptr);
  }
  ExpectEverythingGivenBack();
}

// IDocHostUIHandler is the one entry whose two columns differ: it is answered only with
// answers_ui_handler set. Each query is also checked for its effect on the reference count.
TEST_F(BrowserSiteTest, AnswersTheInterfacesOfAContainerSite) {
  struct IidCase {
    const char* name;
    const IID* iid;
    bool answered;
    bool answered_with_ui_handler;
  };
  const IidCase cases[] = {
      {"IUnknown", &IID_IUnknown, true, true},
      {"IOleClientSite", &IID_IOleClientSite, true, true},
      {"IOleWindow", &IID_IOleWindow, true, true},
      {"IOleInPlaceSite", &IID_IOleInPlaceSite, true, true},
      {"IOleInPlaceUIWindow", &IID_IOleInPlaceUIWindow, true, true},
      {"IOleInPlaceFrame", &IID_IOleInPlaceFrame, true, true},
      {"IOleControlSite", &IID_IOleControlSite, true, true},
      {"IDispatch", &IID_IDispatch, true, true},
      {"IDocHostUIHandler", &IID_IDocHostUIHandler, false, true},
      {"DWebBrowserEvents2", &DIID_DWebBrowserEvents2, false, false},
      {"IOleContainer", &IID_IOleContainer, false, false},
      {"IDocHostShowUI", &__uuidof(IDocHostShowUI), false, false},
  };
  for (bool with_ui_handler : {false, true}) {
    BrowserSite::Options options;
    options.answers_ui_handler = with_ui_handler;
    auto site = BrowserSite::Create(host_.hwnd(), &handler_, options);
    // An AddRef and Release pair leaves the count unchanged, while Release returns it; that value
    // is the baseline for every query below.
    site->AddRef();
    const ULONG start = site->Release();
    for (const IidCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (with_ui_handler ? " (UI handler on)" : ""));
      // A non-null start value gives the null check after a refused query its meaning, since
      // QueryInterface must clear the pointer itself.
      void* out = reinterpret_cast<void*>(1);
      const HRESULT hr = site->QueryInterface(*c.iid, &out);
      const bool want = with_ui_handler ? c.answered_with_ui_handler : c.answered;
      EXPECT_EQ(want ? S_OK : E_NOINTERFACE, hr);
      if (want) {
        ASSERT_NE(nullptr, out);
        static_cast<IUnknown*>(out)->Release();
      } else {
        EXPECT_EQ(nullptr, out);
      }
      site->AddRef();
      EXPECT_EQ(start, site->Release());
    }
    // Identity: IUnknown is the client-site part, whichever interface it is asked through.
    util::ComRef<IUnknown> a;
    util::ComRef<IUnknown> b;
    site->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(a.Receive()));
    // Asks through a different base than the call above; COM requires the same IUnknown pointer
    // from both, or identity comparisons would fail.
    static_cast<IDispatch*>(site.get())->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(b.Receive()));
    EXPECT_EQ(a.get(), b.get());
    // The cast goes by way of IOleClientSite because several bases each bring an IUnknown, which
    // makes a direct conversion ambiguous.
    EXPECT_EQ(static_cast<IUnknown*>(static_cast<IOleClientSite*>(site.get())), a.get());
  }
}

TEST_F(BrowserSiteTest, TellsTheBrowserWhereItLivesAndNothingElse) {
  auto site = Embedded({true});
  EXPECT_TRUE(double_->last()->site_answered_ui_handler());
  HWND window = nullptr;
  EXPECT_EQ(S_OK, static_cast<IOleInPlaceSite*>(site.get())->GetWindow(&window));
  EXPECT_EQ(host_.hwnd(), window);
  EXPECT_EQ(S_OK, static_cast<IOleInPlaceFrame*>(site.get())->GetWindow(&window));
  EXPECT_EQ(host_.hwnd(), window);

  // Junk pointers and non-empty rectangles go in, so the nulls and zeros checked below must have
  // been written by the site. info.cb works the other way: its 77 must come back unchanged.
  IOleInPlaceFrame* frame = reinterpret_cast<IOleInPlaceFrame*>(1);
  IOleInPlaceUIWindow* document = reinterpret_cast<IOleInPlaceUIWindow*>(1);
  RECT position{1, 2, 3, 4};
  RECT clip{1, 2, 3, 4};
  OLEINPLACEFRAMEINFO info{};
  info.cb = 77;
  EXPECT_EQ(S_OK, site->GetWindowContext(&frame, &document, &position, &clip, &info));
  EXPECT_EQ(nullptr, frame);
  EXPECT_EQ(nullptr, document);
  // IsRectEmpty accepts any rectangle without area, such as 5,5,5,9, so the extra coordinate
  // checks narrow it towards all zeros.
  EXPECT_TRUE(IsRectEmpty(&position) && position.left == 0 && position.right == 0);
  EXPECT_TRUE(IsRectEmpty(&clip) && clip.top == 0 && clip.bottom == 0);
  EXPECT_EQ(77u, info.cb);

  IOleContainer* container = reinterpret_cast<IOleContainer*>(1);
  EXPECT_EQ(E_NOINTERFACE, site->GetContainer(&container));
  EXPECT_EQ(nullptr, container);
  EXPECT_EQ(S_OK, site->ShowObject());
  EXPECT_EQ(S_OK, site->OnShowWindow(TRUE));
  EXPECT_EQ(S_OK, site->CanInPlaceActivate());
  EXPECT_EQ(S_OK, site->OnPosRectChange(&position));
  EXPECT_EQ(S_OK, site->ShowContextMenu(CONTEXT_MENU_DEFAULT, nullptr, nullptr, nullptr));
  DOCHOSTUIINFO host_info{};
  host_info.cbSize = sizeof(host_info);
  host_info.dwFlags = 0x55;
  EXPECT_EQ(S_OK, site->GetHostInfo(&host_info));
  EXPECT_EQ(0x55u, host_info.dwFlags);
  MSG msg{};
  // Three interfaces declare TranslateAccelerator with different parameters, and the answers
  // differ: the frame says S_OK, the other two E_NOTIMPL. The casts pick the one to be called.
  EXPECT_EQ(S_OK, static_cast<IOleInPlaceFrame*>(site.get())->TranslateAccelerator(&msg, 0));
  EXPECT_EQ(E_NOTIMPL, static_cast<IOleControlSite*>(site.get())->TranslateAccelerator(&msg, 0));
  EXPECT_EQ(E_NOTIMPL, static_cast<IDocHostUIHandler*>(site.get())->TranslateAccelerator(&msg, nullptr, 0));
  EXPECT_EQ(E_NOTIMPL, site->SaveObject());
  EXPECT_EQ(E_NOTIMPL, site->Scroll(SIZE{1, 1}));
  EXPECT_EQ(E_NOTIMPL, site->SetActiveObject(nullptr, nullptr));
  EXPECT_EQ(E_NOTIMPL, site->OnFocus(TRUE));
  IDispatch* external = nullptr;
  EXPECT_EQ(E_NOTIMPL, site->GetExternal(&external));

  LPOLESTR name = const_cast<LPOLESTR>(L"anything");
  // Preset to something other than DISPID_UNKNOWN, so the check shows that the site fills in the
  // identifier even as it refuses the name.
  DISPID id = 5;
  EXPECT_EQ(DISP_E_UNKNOWNNAME, site->GetIDsOfNames(IID_NULL, &name, 1, 0, &id));
  EXPECT_EQ(DISPID_UNKNOWN, id);

  // After detaching, the site no longer names a window.
  site->Detach();
  // window still holds the host handle from above, so null proves that the failing call clears it.
  EXPECT_EQ(E_FAIL, static_cast<IOleInPlaceSite*>(site.get())->GetWindow(&window));
  EXPECT_EQ(nullptr, window);
}

// A drop target that counts its references.
class CountingDropTarget : public IDropTarget {
 public:
  // Starts at 1 for the test's own hold. Release does not delete at zero, so the object can live
  // on the stack.
  LONG refs = 1;
  STDMETHODIMP QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
  STDMETHODIMP_(ULONG) Release() override { return --refs; }
  STDMETHODIMP DragEnter(IDataObject*, DWORD, POINTL, DWORD*) override { return S_OK; }
  STDMETHODIMP DragOver(DWORD, POINTL, DWORD*) override { return S_OK; }
  STDMETHODIMP DragLeave() override { return S_OK; }
  STDMETHODIMP Drop(IDataObject*, DWORD, POINTL, DWORD*) override { return S_OK; }
};

TEST_F(BrowserSiteTest, OffersTheDropTargetItWasGiven) {
  auto site = BrowserSite::Create(host_.hwnd(), &handler_, {true});
  IDropTarget* out = reinterpret_cast<IDropTarget*>(1);
  EXPECT_EQ(E_NOTIMPL, site->GetDropTarget(nullptr, &out));
  EXPECT_EQ(nullptr, out);
  CountingDropTarget target;
  site->SetDropTarget(&target);
  EXPECT_EQ(S_OK, site->GetDropTarget(nullptr, &out));
  EXPECT_EQ(&target, out);
  // 1 from the start plus 1 handed out by GetDropTarget. A reference taken by SetDropTarget would
  // make it 3, so the site merely borrows the target and the owner must keep it alive while it is
  // set.
  EXPECT_EQ(2, target.refs);
  out->Release();
}

TEST_F(BrowserSiteTest, WithoutABrowserEveryOperationDoesNothing) {
  double_->FailCreation(REGDB_E_CLASSNOTREG);
  auto site = BrowserSite::Create(host_.hwnd(), &handler_, {});
  EXPECT_FALSE(site->Embed(RECT{0, 0, 10, 10}));
  EXPECT_FALSE(site->HasBrowser());
  EXPECT_FALSE(site->Browser());
  EXPECT_EQ(nullptr, site->ActiveObject());
  EXPECT_EQ(E_FAIL, site->DoVerb(OLEIVERB_SHOW));
  EXPECT_EQ(E_FAIL, site->Navigate(L"about:blank"));
  // The rectangle is remembered even with no browser to move: right becomes 20 although Embed was
  // given 10.
  site->SetRect(RECT{0, 0, 20, 20});
  EXPECT_EQ(20, site->rect().right);
  site->Detach();
  EXPECT_TRUE(double_->browsers().empty());
}

TEST_F(BrowserSiteTest, MovesAndNavigatesTheBrowser) {
  auto site = Embedded();
  FakeBrowser* browser = double_->last();
  browser->ClearCalls();
  site->SetRect(RECT{0, 0, 150, 100});
  EXPECT_EQ(S_OK, site->Navigate(L"res://login.dll/5010"));
  EXPECT_EQ((Strings{"SetObjectRects 0,0,150,100", "Navigate2 res://login.dll/5010"}), browser->calls());
  EXPECT_TRUE(browser->last_navigation_plain());
  // GetWindowRect reports screen coordinates, so the test compares width and height, 150 by 100,
  // not the position.
  RECT r{};
  GetWindowRect(browser->window()->hwnd(), &r);
  EXPECT_EQ(150, r.right - r.left);
  EXPECT_EQ(100, r.bottom - r.top);
  EXPECT_EQ(S_OK, site->DoVerb(OLEIVERB_HIDE));
  EXPECT_FALSE(GetWindowLongA(browser->window()->hwnd(), GWL_STYLE) & WS_VISIBLE);
  EXPECT_TRUE(site->Browser());
}

TEST_F(BrowserSiteTest, DeliversEventsUntilDetached) {
  auto site = Embedded();
  FakeBrowser* browser = double_->last();
  EXPECT_EQ(S_OK, browser->FireDocumentComplete(nullptr, L"http://127.0.0.1/one"));
  EXPECT_EQ((Strings{"http://127.0.0.1/one"}), handler_.urls);
  site->Detach();
  EXPECT_EQ(S_FALSE, browser->FireDocumentComplete(nullptr, L"http://127.0.0.1/two"));  // no sink left
  // Even an event that still reaches the site after it detached reaches no handler.
  DISPPARAMS none{};
  site->Invoke(DISPID_DOCUMENTCOMPLETE, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr);
  EXPECT_EQ(1u, handler_.urls.size());
}

// The handler detaches the site and drops the test's reference while the site is still delivering
// the event, so something else must hold the site until the call returns.
TEST_F(BrowserSiteTest, AHandlerMayLetGoOfTheSiteDuringAnEvent) {
  {
    auto site = Embedded();
    FakeBrowser* browser = double_->last();
    handler_.release_on_complete = &site;
    EXPECT_EQ(S_OK, browser->FireDocumentComplete(nullptr, L"http://127.0.0.1/bye"));
    EXPECT_FALSE(site);
    EXPECT_EQ(1, browser->refs());
  }
  ExpectEverythingGivenBack();
}

}  // namespace
