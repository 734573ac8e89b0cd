// HTML document object model helpers: every call checked, every reference owned.
#include "webctrl/browser_host/dom_win.h"

#include <exdisp.h>

#include <algorithm>
#include <climits>

namespace browser_host {
namespace {

// Takes a BSTR result: false for a failed call or a null string.
bool TakeText(HRESULT hr, util::ScopedBstr* text, std::wstring* out) {
  // The callers pass the getter's call and the address of its string in one argument list, so the
  // string is already filled when this body starts. A getter can succeed and still hand back a
  // null string, so both are tested.
  if (FAILED(hr) || !text->get()) return false;
  // The length comes from the string's own prefix, so a null character inside the text does not
  // cut it short. A null `out` turns the call into a mere test for text.
  if (out) out->assign(text->get(), SysStringLen(text->get()));
  return true;
}

}  // namespace

util::ComRef<IHTMLDocument2> DocumentOfBrowser(IUnknown* browser) {
  const auto web = util::QueryFrom<IWebBrowser2>(browser);
  if (!web) return {};
  util::ComRef<IDispatch> document;
  if (FAILED(web->get_Document(document.Receive()))) return {};
  // A browser can also show documents that are not HTML, which is why the property is typed as
  // IDispatch; this query is what sorts them out.
  return document.Query<IHTMLDocument2>();
}

util::ComRef<IHTMLElement> FindElement(IHTMLDocument2* document, const std::wstring& id) {
  if (!document) return {};
  util::ComRef<IHTMLElementCollection> all;
  // A call can succeed and still leave the pointer null, and the collection is dereferenced below.
  if (FAILED(document->get_all(all.Receive())) || !all) return {};
  util::ScopedVariant name;
  name.SetBstr(id);
  // Left without a value: a number here would make the collection pick one of several matches
  // instead of answering with all of them.
  util::ScopedVariant index;
  util::ComRef<IDispatch> item;
  if (FAILED(all->item(*name.get(), *index.get(), item.Receive()))) return {};
  return item.Query<IHTMLElement>();
}

util::ComRef<IHTMLFramesCollection2> Frames(IHTMLDocument2* document) {
  util::ComRef<IHTMLFramesCollection2> frames;
  if (document && FAILED(document->get_frames(frames.Receive()))) frames.Reset();
  return frames;
}

int32_t FrameCount(IHTMLFramesCollection2* frames) {
  LONG length = 0;
  // A negative length also counts as 0, so a caller can loop from 0 up to the result without a
  // check of its own.
  if (!frames || FAILED(frames->get_length(&length)) || length < 0) return 0;
  return static_cast<int32_t>(length);
}

util::ComRef<IHTMLDocument2> FrameDocument(IHTMLFramesCollection2* frames, int32_t index) {
  if (!frames) return {};
  util::ScopedVariant which;
  which.SetInt(index);
  util::ScopedVariant item;
  if (FAILED(frames->item(which.get(), item.get()))) return {};
  // pdispVal shares its storage with the other members of the variant, so it may be read as a
  // pointer only after the type says VT_DISPATCH.
  if (item.value().vt != VT_DISPATCH || !item.value().pdispVal) return {};
  const auto window = util::QueryFrom<IHTMLWindow2>(item.value().pdispVal);
  if (!window) return {};
  util::ComRef<IHTMLDocument2> document;
  if (FAILED(window->get_document(document.Receive()))) document.Reset();
  return document;
}

bool ReadTitle(IHTMLDocument2* document, std::wstring* out) {
  if (!document) return false;
  util::ScopedBstr text;
  return TakeText(document->get_title(text.Receive()), &text, out);
}

bool ReadInnerHtml(IHTMLElement* element, std::wstring* out) {
  if (!element) return false;
  util::ScopedBstr text;
  return TakeText(element->get_innerHTML(text.Receive()), &text, out);
}

bool ReadInnerText(IHTMLElement* element, std::wstring* out) {
  if (!element) return false;
  util::ScopedBstr text;
  return TakeText(element->get_innerText(text.Receive()), &text, out);
}

bool EqualsIgnoringCase(const std::wstring& a, const std::wstring& b) {
  // The ordinal comparison works unit by unit, so texts of different length cannot be equal. From
  // here on one size stands for both, and the range check below covers the two casts.
  if (a.size() != b.size()) return false;
  if (a.empty()) return true;
  // The API takes int lengths and reads -1 as "null-terminated"; a size of 0xFFFFFFFF would turn
  // into just that in the cast.
  if (a.size() > INT_MAX) return false;
  // Ordinal: only case is ignored. A linguistic comparison would also pass over characters of no weight
  // (a soft hyphen) and fold different spellings together.
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

util::ComRef<IHTMLElement> Body(IHTMLDocument2* document) {
  util::ComRef<IHTMLElement> body;
  if (document && FAILED(document->get_body(body.Receive()))) body.Reset();
  return body;
}

util::ComRef<IHTMLElement> DocumentElement(IHTMLDocument2* document) {
  const auto document3 = util::QueryFrom<IHTMLDocument3>(document);
  util::ComRef<IHTMLElement> root;
  if (document3 && FAILED(document3->get_documentElement(root.Receive()))) root.Reset();
  return root;
}

bool ReadScrollSize(IHTMLElement* element, int32_t* width, int32_t* height) {
  const auto element2 = util::QueryFrom<IHTMLElement2>(element);
  LONG w = 0;
  LONG h = 0;
  // Both sizes are read into locals before either result is written, so a failure leaves the
  // caller's values as they were.
  if (!element2 || FAILED(element2->get_scrollWidth(&w)) || FAILED(element2->get_scrollHeight(&h))) return false;
  if (width) *width = static_cast<int32_t>(w);
  if (height) *height = static_cast<int32_t>(h);
  return true;
}

bool ReadPageSize(IHTMLDocument2* document, int32_t* width, int32_t* height) {
  if (!document) return false;
  int32_t w = 0;
  int32_t h = 0;
  const auto document5 = util::QueryFrom<IHTMLDocument5>(document);
  util::ScopedBstr mode;
  std::wstring mode_text;
  if (document5 && TakeText(document5->get_compatMode(mode.Receive()), &mode, &mode_text) &&
      EqualsIgnoringCase(mode_text, L"CSS1Compat")) {
    // Outside standards mode the root is not asked at all, and w and h stay 0 until the body is
    // measured.
    if (const auto root = DocumentElement(document)) {
      if (!ReadScrollSize(root.get(), &w, &h)) return false;
    }
  }
  if (const auto body = Body(document)) {
    int32_t bw = 0;
    int32_t bh = 0;
    if (!ReadScrollSize(body.get(), &bw, &bh)) return false;
    // The larger value is taken for each axis on its own: a root of 800 by 1200 and a body of 780
    // by 1500 give a page of 800 by 1500, a size neither of them has.
    w = std::max(w, bw);
    h = std::max(h, bh);
  }
  if (width) *width = w;
  if (height) *height = h;
  return true;
}

HRESULT SetOnClick(IHTMLElement* element, IDispatch* handler) {
  if (!element) return E_POINTER;
  // A plain variant that is not cleared at the end: VariantClear would release a reference to
  // `handler` that this function never took.
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_DISPATCH;
  value.pdispVal = handler;  // borrowed: put_onclick takes its own reference
  return element->put_onclick(value);
}

}  // namespace browser_host
