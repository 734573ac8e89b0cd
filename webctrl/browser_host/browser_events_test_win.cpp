// DispatchBrowserEvent: argument counts and VARIANT types are checked before anything is read.
#include "webctrl/browser_host/browser_events_win.h"

#include <gtest/gtest.h>

#include <exdispid.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using browser_host::BrowserEvents;
using browser_host::DispatchBrowserEvent;

// What the handler saw, one line per call.
class RecordingEvents : public BrowserEvents {
 public:
  std::vector<std::string> calls;
  IDispatch* last_frame = nullptr;
  std::string last_url;
  bool cancel_seen = false;
  bool set_cancel_to = false;
  // When false, OnWindowClosing still records the call but returns before it touches *cancel.
  bool take_window_closing = true;
  bool throw_next = false;

  void OnBeforeNavigate2(IDispatch* frame, const char* url) override { Record("before", frame, url); }
  void OnNavigateComplete2(IDispatch* frame, const char* url) override { Record("navigated", frame, url); }
  void OnDocumentComplete(IDispatch* frame, const char* url) override { Record("complete", frame, url); }
  // Record runs first, so if it throws, neither cancel_seen nor *cancel changes.
  void OnNavigateError(IDispatch* frame, const char* url, int32_t status, bool* cancel) override {
    Record("error " + std::to_string(status), frame, url);
    cancel_seen = *cancel;
    *cancel = set_cancel_to;
  }
  bool OnWindowClosing(bool child, bool* cancel) override {
    Record(std::string("closing ") + (child ? "child" : "top"), nullptr, "");
    if (!take_window_closing) return false;
    cancel_seen = *cancel;
    *cancel = set_cancel_to;
    return true;
  }

 private:
  void Record(const std::string& what, IDispatch* frame, const char* url) {
    calls.push_back(what);
    last_frame = frame;
    last_url = url;
    if (throw_next) {
      // Cleared before the throw, so setting it once makes a single call fail and lets the next
      // one succeed.
      throw_next = false;
      throw std::runtime_error("handler failed");
    }
  }
};

// Builds DISPPARAMS from arguments in declared order, owning whatever their references point at.
class Args {
 public:
  // Clears the VARIANTs in values_ but not those in list_, which merely borrow. A plain BSTR in
  // list_ is the same string its holder in values_ owns, so clearing both would free it twice, and
  // clearing a kFrame entry would call Release through a made-up address.
  ~Args() {
    for (auto& v : values_) VariantClear(v.get());
  }
  Args& Dispatch(IDispatch* d) {
    VARIANT v = Empty();
    v.vt = VT_DISPATCH;
    v.pdispVal = d;
    list_.push_back(v);
    return *this;
  }
  Args& Bstr(const std::wstring& text) {
    VARIANT v = Empty();
    v.vt = VT_BSTR;
    v.bstrVal = Keep(text);
    list_.push_back(v);
    return *this;
  }
  Args& RefBstr(const std::wstring& text) {
    VARIANT* inner = Value();
    inner->vt = VT_BSTR;
    inner->bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return Ref(inner);
  }
  Args& RefInt(LONG value) {
    VARIANT* inner = Value();
    inner->vt = VT_I4;
    inner->lVal = value;
    return Ref(inner);
  }
  Args& RefEmpty() { return Ref(Value()); }
  Args& Int(LONG value) {
    VARIANT v = Empty();
    v.vt = VT_I4;
    v.lVal = value;
    list_.push_back(v);
    return *this;
  }
  Args& Bool(bool value) {
    VARIANT v = Empty();
    v.vt = VT_BOOL;
    v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    list_.push_back(v);
    return *this;
  }
  // Stores the caller's pointer, not a copy, so the variable must outlive the dispatch and shows
  // afterwards what was written back. Null is allowed and gives a correctly typed reference to
  // nowhere.
  Args& Flag(VARIANT_BOOL* flag) {
    VARIANT v = Empty();
    v.vt = VT_BOOL | VT_BYREF;
    v.pboolVal = flag;
    list_.push_back(v);
    return *this;
  }
  Args& Nothing() {
    list_.push_back(Empty());
    return *this;
  }
  // Drops the last argument (for a call with one too few).
  Args& DropLast() {
    list_.pop_back();
    return *this;
  }
  // Rebuilds the reversed array on each call, since rgvarg holds the last argument first: frame
  // then url gives rgvarg[0] = url and rgvarg[1] = frame. The result points into this object, so
  // it holds until the next params() call or the end of the Args; arguments added later need a new
  // call.
  DISPPARAMS* params() {
    reversed_.assign(list_.rbegin(), list_.rend());
    params_.rgvarg = reversed_.data();
    params_.cArgs = static_cast<UINT>(reversed_.size());
    return &params_;
  }

 private:
  static VARIANT Empty() {
    VARIANT v;
    VariantInit(&v);
    return v;
  }
  BSTR Keep(const std::wstring& text) {
    VARIANT* holder = Value();
    holder->vt = VT_BSTR;
    holder->bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return holder->bstrVal;
  }
  // Each VARIANT gets its own heap block, so the pointers already stored in list_ stay valid when
  // values_ grows and moves its elements.
  VARIANT* Value() {
    values_.push_back(std::make_unique<VARIANT>());
    VariantInit(values_.back().get());
    return values_.back().get();
  }
  Args& Ref(VARIANT* inner) {
    VARIANT v = Empty();
    v.vt = VT_VARIANT | VT_BYREF;
    v.pvarVal = inner;
    list_.push_back(v);
    return *this;
  }
  std::vector<std::unique_ptr<VARIANT>> values_;
  std::vector<VARIANT> list_;
  std::vector<VARIANT> reversed_;
  DISPPARAMS params_{};
};

// A dispatch pointer the handler can recognise; never called.
IDispatch* const kFrame = reinterpret_cast<IDispatch*>(0x1234);

// The events with the arguments a browser gives them.
void FillBefore(Args& a, VARIANT_BOOL* cancel) {
  a.Dispatch(kFrame).RefBstr(L"http://127.0.0.1/a").RefInt(0).RefBstr(L"").RefEmpty().RefBstr(L"").Flag(cancel);
}
void FillTwo(Args& a) { a.Dispatch(kFrame).RefBstr(L"http://127.0.0.1/a"); }
void FillError(Args& a, VARIANT_BOOL* cancel) {
  a.Dispatch(kFrame).RefBstr(L"http://127.0.0.1/a").RefBstr(L"").RefInt(404).Flag(cancel);
}
void FillClosing(Args& a, VARIANT_BOOL* cancel) { a.Bool(true).Flag(cancel); }

// Every fill takes the cancel pointer so that one signature serves all five events; those without
// a cancel flag are wrapped in a lambda that ignores it.
struct CountCase {
  const char* name;
  DISPID id;
  void (*fill)(Args&, VARIANT_BOOL*);
  const char* call;
};

// Runs each event three times, with the exact count, one fewer and one more; for BeforeNavigate2
// that is 7, 6 and 8. A wrong count still answers S_OK, so the empty call list is what tells it
// from a served event.
TEST(BrowserEventDispatch, RunsAnEventOnlyWithExactlyItsArguments) {
  const CountCase cases[] = {
      {"BeforeNavigate2 takes 7", DISPID_BEFORENAVIGATE2, FillBefore, "before"},
      {"NavigateComplete2 takes 2", DISPID_NAVIGATECOMPLETE2, [](Args& a, VARIANT_BOOL*) { FillTwo(a); },
       "navigated"},
      {"DocumentComplete takes 2", DISPID_DOCUMENTCOMPLETE, [](Args& a, VARIANT_BOOL*) { FillTwo(a); }, "complete"},
      {"NavigateError takes 5", DISPID_NAVIGATEERROR, FillError, "error 404"},
      {"WindowClosing takes 2", DISPID_WINDOWCLOSING, FillClosing, "closing child"},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.name);
    VARIANT_BOOL cancel = VARIANT_FALSE;
    {
      RecordingEvents events;
      Args exact;
      c.fill(exact, &cancel);
      EXPECT_EQ(S_OK, DispatchBrowserEvent(c.id, exact.params(), &events));
      ASSERT_EQ(1u, events.calls.size());
      EXPECT_EQ(c.call, events.calls[0]);
    }
    {
      RecordingEvents events;
      Args fewer;
      c.fill(fewer, &cancel);
      fewer.DropLast();
      EXPECT_EQ(S_OK, DispatchBrowserEvent(c.id, fewer.params(), &events));
      EXPECT_TRUE(events.calls.empty());
    }
    {
      RecordingEvents events;
      Args more;
      c.fill(more, &cancel);
      more.Nothing();
      EXPECT_EQ(S_OK, DispatchBrowserEvent(c.id, more.params(), &events));
      EXPECT_TRUE(events.calls.empty());
    }
  }
}

// A mistyped address does not suppress the event: the handler still runs and gets "". In the GBK
// case two characters outside ASCII are expected as four bytes, which holds under code page 936.
TEST(BrowserEventDispatch, ReadsTheAddressOnlyWhenItIsAString) {
  struct UrlCase {
    const char* name;
    void (*url)(Args&);
    const char* want;
  };
  const UrlCase cases[] = {
      {"by-reference VARIANT holding a BSTR", [](Args& a) { a.RefBstr(L"http://127.0.0.1/x"); },
       "http://127.0.0.1/x"},
      {"plain BSTR", [](Args& a) { a.Bstr(L"http://127.0.0.1/y"); }, "http://127.0.0.1/y"},
      {"GBK text arrives as code-page bytes", [](Args& a) { a.RefBstr(L"http://127.0.0.1/\u5e2e\u52a9"); },
       "http://127.0.0.1/\xB0\xEF\xD6\xFA"},
      {"by-reference VARIANT holding a number", [](Args& a) { a.RefInt(5); }, ""},
      {"a number", [](Args& a) { a.Int(5); }, ""},
      {"empty VARIANT", [](Args& a) { a.Nothing(); }, ""},
      {"by-reference VARIANT holding nothing", [](Args& a) { a.RefEmpty(); }, ""},
  };
  for (const UrlCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingEvents events;
    Args args;
    // The frame goes first so that the address under test lands at index 1, where DocumentComplete
    // reads it; together they make the two arguments it requires.
    args.Dispatch(kFrame);
    c.url(args);
    EXPECT_EQ(S_OK, DispatchBrowserEvent(DISPID_DOCUMENTCOMPLETE, args.params(), &events));
    ASSERT_EQ(1u, events.calls.size());
    EXPECT_EQ(std::string(c.want), events.last_url);
    EXPECT_EQ(kFrame, events.last_frame);
  }
}

// The status is the BSTR "404", which is not parsed: Int accepts VT_I4 alone, so 0 arrives. The
// VT_EMPTY in the frame position likewise becomes null, and the event still runs because the count
// is 5.
TEST(BrowserEventDispatch, MistypedFrameAndStatusReadAsNullAndZero) {
  RecordingEvents events;
  VARIANT_BOOL cancel = VARIANT_FALSE;
  Args args;
  args.Nothing().RefBstr(L"http://127.0.0.1/e").RefBstr(L"").RefBstr(L"404").Flag(&cancel);
  EXPECT_EQ(S_OK, DispatchBrowserEvent(DISPID_NAVIGATEERROR, args.params(), &events));
  ASSERT_EQ(1u, events.calls.size());
  EXPECT_EQ("error 0", events.calls[0]);
  EXPECT_EQ(nullptr, events.last_frame);

  Args direct;  // a plain 4-byte integer is read as well
  direct.Dispatch(kFrame).RefBstr(L"u").RefBstr(L"").Int(-5).Flag(&cancel);
  DispatchBrowserEvent(DISPID_NAVIGATEERROR, direct.params(), &events);
  EXPECT_EQ("error -5", events.calls.back());
}

// FlagCopy turns the VARIANT_BOOL into a bool by comparing it with VARIANT_TRUE, which is -1, and
// writes back one of the two proper values. So an incoming 1 is seen as false and, left false by
// the handler, comes out as 0.
TEST(BrowserEventDispatch, CancelEntersAsTheEventsFlagAndIsWrittenBack) {
  struct CancelCase {
    const char* name;
    VARIANT_BOOL in;
    bool set;
    bool seen;
    VARIANT_BOOL out;
  };
  const CancelCase cases[] = {
      {"false set true", VARIANT_FALSE, true, false, VARIANT_TRUE},
      {"true kept true", VARIANT_TRUE, true, true, VARIANT_TRUE},
      {"true set false", VARIANT_TRUE, false, true, VARIANT_FALSE},
      {"a 1 is not VARIANT_TRUE", 1, false, false, VARIANT_FALSE},
  };
  for (const CancelCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (DISPID id : {DISPID_NAVIGATEERROR, DISPID_WINDOWCLOSING}) {
      RecordingEvents events;
      events.set_cancel_to = c.set;
      VARIANT_BOOL cancel = c.in;
      Args args;
      id == DISPID_NAVIGATEERROR ? FillError(args, &cancel) : FillClosing(args, &cancel);
      EXPECT_EQ(S_OK, DispatchBrowserEvent(id, args.params(), &events));
      EXPECT_EQ(c.seen, events.cancel_seen);
      EXPECT_EQ(c.out, cancel);
    }
  }
}

TEST(BrowserEventDispatch, AMistypedCancelEntersFalseAndIsNotWritten) {
  RecordingEvents events;
  events.set_cancel_to = true;
  // Starts as true so that the later EXPECT_FALSE shows the handler really received false and
  // stored it.
  events.cancel_seen = true;
  Args args;
  args.Dispatch(kFrame).RefBstr(L"u").RefBstr(L"").RefInt(1).Bool(true);  // a value, not a reference
  EXPECT_EQ(S_OK, DispatchBrowserEvent(DISPID_NAVIGATEERROR, args.params(), &events));
  ASSERT_EQ(1u, events.calls.size());
  EXPECT_FALSE(events.cancel_seen);

  Args null_flag;  // a reference to nowhere
  // The type test passes here and Flag returns the null itself, so FlagCopy's own null checks keep
  // the read and the write back from following it. The handler is still called, hence 2 calls.
  null_flag.Dispatch(kFrame).RefBstr(L"u").RefBstr(L"").RefInt(1).Flag(nullptr);
  EXPECT_EQ(S_OK, DispatchBrowserEvent(DISPID_NAVIGATEERROR, null_flag.params(), &events));
  EXPECT_EQ(2u, events.calls.size());
}

// OnBeforeNavigate2 has no cancel parameter, and the dispatcher uses the seventh argument for the
// count alone. Both starting values are tried so that a write of either constant would show.
TEST(BrowserEventDispatch, BeforeNavigateLeavesCancelAlone) {
  RecordingEvents events;
  VARIANT_BOOL cancel = VARIANT_TRUE;
  Args args;
  FillBefore(args, &cancel);
  DispatchBrowserEvent(DISPID_BEFORENAVIGATE2, args.params(), &events);
  EXPECT_EQ(VARIANT_TRUE, cancel);
  VARIANT_BOOL clear = VARIANT_FALSE;
  Args again;
  FillBefore(again, &clear);
  DispatchBrowserEvent(DISPID_BEFORENAVIGATE2, again.params(), &events);
  EXPECT_EQ(VARIANT_FALSE, clear);
}

TEST(BrowserEventDispatch, AnswersForTheOtherEvents) {
  RecordingEvents events;
  Args none;
  for (DISPID id : {100, 101, 102, 104, 105, 106, 108, 112, 113, 251}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(S_OK, DispatchBrowserEvent(id, none.params(), &events));
  }
  // These include direct neighbours of served identifiers: 262 beside WindowClosing (263), 270 and
  // 272 around NavigateError (271).
  for (DISPID id : {0, 103, 107, 253, 262, 270, 272, -1}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND, DispatchBrowserEvent(id, none.params(), &events));
  }
  EXPECT_TRUE(events.calls.empty());

  events.take_window_closing = false;  // a handler that does not take WindowClosing: not found, flag untouched
  VARIANT_BOOL cancel = VARIANT_FALSE;
  events.set_cancel_to = true;
  Args closing;
  FillClosing(closing, &cancel);
  EXPECT_EQ(DISP_E_MEMBERNOTFOUND, DispatchBrowserEvent(DISPID_WINDOWCLOSING, closing.params(), &events));
  EXPECT_EQ(VARIANT_FALSE, cancel);
}

// Record notes the call before it throws, and throw_next clears itself, so the failing and the
// following call both count: 2 in all. DispatchBrowserEvent turns the exception into S_OK, since a
// C++ exception must not cross a COM call.
TEST(BrowserEventDispatch, SurvivesAThrowingHandlerNoHandlerAndNoArguments) {
  RecordingEvents events;
  events.throw_next = true;
  Args args;
  FillTwo(args);
  EXPECT_EQ(S_OK, DispatchBrowserEvent(DISPID_DOCUMENTCOMPLETE, args.params(), &events));
  EXPECT_EQ(S_OK, DispatchBrowserEvent(DISPID_DOCUMENTCOMPLETE, args.params(), &events));  // still served
  EXPECT_EQ(2u, events.calls.size());

  EXPECT_EQ(S_OK, DispatchBrowserEvent(DISPID_DOCUMENTCOMPLETE, args.params(), nullptr));
  EXPECT_EQ(S_OK, DispatchBrowserEvent(DISPID_DOCUMENTCOMPLETE, nullptr, &events));
  // cArgs is 2, just what DocumentComplete wants, so the count alone would pass; the test of
  // rgvarg for null is what stops At from indexing a null array.
  DISPPARAMS no_array{nullptr, nullptr, 2, 0};  // a count without arguments
  EXPECT_EQ(S_OK, DispatchBrowserEvent(DISPID_DOCUMENTCOMPLETE, &no_array, &events));
  EXPECT_EQ(2u, events.calls.size());
}

}  // namespace
