// The document view: title, frames and elements of one document, read and changed through the DOM helpers.
#include "webctrl/web_document_win.h"

#include <cstring>
#include <new>
#include <string>

#include "webctrl/browser_host/dom_win.h"

namespace webctrl {
namespace {

// A new NUL-terminated copy in the ANSI code page, or null when it cannot be made.
char* NewAnsiString(const std::wstring& text) {
  const std::string ansi = util::WideToAnsi(text.data(), text.size());
  // The extra byte is for the terminator: "Help" takes 5 bytes. It must be an array allocation
  // because FreeString() uses delete[], and the nothrow form turns lack of memory into null.
  char* out = new (std::nothrow) char[ansi.size() + 1];
  if (!out) return nullptr;
  std::memcpy(out, ansi.c_str(), ansi.size() + 1);
  return out;
}

}  // namespace

IZRWebDocument* CZRWebDocument::OfBrowser(browser_host::BrowserSite* site, IUnknown* browser, bool keep_frame) {
  try {
    const auto web = util::QueryFrom<IWebBrowser2>(browser);
    auto document = browser_host::DocumentOfBrowser(web.get());
    if (!document) return nullptr;
    // `web` drops its reference on return, so a view that keeps the frame browser needs a shared
    // one of its own.
    return new CZRWebDocument(site, std::move(document), keep_frame ? util::ComRef<IWebBrowser2>::Share(web.get())
                                                                    : util::ComRef<IWebBrowser2>());
  } catch (...) {
    return nullptr;
  }
}

// Members are initialised in the order the class declares them, so `document_` is queried before
// `html_` takes the reference over. Declaring `html_` first would leave the query with an emptied
// `document`.
CZRWebDocument::CZRWebDocument(browser_host::BrowserSite* site, util::ComRef<IHTMLDocument2> document,
                               util::ComRef<IWebBrowser2> frame)
    : site_(util::ComRef<browser_host::BrowserSite>::Share(site)),
      document_(document.Query<IDispatch>()),
      html_(std::move(document)),
      frame_(std::move(frame)) {}

// Passes the site on, so a frame's view can install the UI handler as well. The allocation may
// throw, so callers must stay inside their own try block.
IZRWebDocument* CZRWebDocument::ViewOf(util::ComRef<IHTMLDocument2> document) const {
  if (!document) return nullptr;
  return new CZRWebDocument(site_.get(), std::move(document), util::ComRef<IWebBrowser2>());
}

// Gives an empty reference for a null, missing or ambiguous id. It can throw during conversion,
// which is why each slot calls it inside its try block.
util::ComRef<IHTMLElement> CZRWebDocument::Element(const char* id) const {
  if (!id) return {};
  return browser_host::FindElement(html_.get(), util::AnsiToWide(id));
}

char* __stdcall CZRWebDocument::GetTitle() {
  try {
    std::wstring title;
    return browser_host::ReadTitle(html_.get(), &title) ? NewAnsiString(title) : nullptr;
  } catch (...) {
    return nullptr;
  }
}

int __stdcall CZRWebDocument::GetFrameCount() {
  try {
    // The temporary collection lives until the end of the whole expression, so the raw pointer
    // stays valid during the count.
    return browser_host::FrameCount(browser_host::Frames(html_.get()).get());
  } catch (...) {
    return 0;
  }
}

IZRWebDocument* __stdcall CZRWebDocument::FindFrameByTitle(const char* title) {
  if (!title) return nullptr;
  try {
    // Widening first makes the comparison work on characters, not on the bytes of a double-byte
    // code page.
    const std::wstring wanted = util::AnsiToWide(title);
    const auto frames = browser_host::Frames(html_.get());
    const int32_t count = browser_host::FrameCount(frames.get());
    util::ComRef<IHTMLDocument2> match;
    for (int32_t i = 0; i < count; ++i) {
      auto document = browser_host::FrameDocument(frames.get(), i);
      std::wstring frame_title;
      // A frame whose title cannot be read is skipped and the search goes on. For "help" among
      // "Help", "other" and "HELP", index 0 matches first and index 2 replaces it.
      if (browser_host::ReadTitle(document.get(), &frame_title) &&
          browser_host::EqualsIgnoringCase(frame_title, wanted)) {
        match = std::move(document);  // the last match wins; an earlier one is released here
      }
    }
    return ViewOf(std::move(match));
  } catch (...) {
    return nullptr;
  }
}

IZRWebDocument* __stdcall CZRWebDocument::GetFrame(int index) {
  try {
    const auto frames = browser_host::Frames(html_.get());
    // The count is read anew on each call, so an index that was valid earlier can be refused after
    // the page changes. With 3 frames, 2 passes and 3 does not.
    if (index < 0 || index >= browser_host::FrameCount(frames.get())) return nullptr;
    return ViewOf(browser_host::FrameDocument(frames.get(), index));
  } catch (...) {
    return nullptr;
  }
}

char* __stdcall CZRWebDocument::GetElementHtml(const char* id) {
  try {
    std::wstring html;
    return browser_host::ReadInnerHtml(Element(id).get(), &html) ? NewAnsiString(html) : nullptr;
  } catch (...) {
    return nullptr;
  }
}

void __stdcall CZRWebDocument::SetElementText(const char* id, const char* text) {
  // Null means no write, while an empty string goes on and replaces the element's text.
  if (!text) return;
  try {
    const auto element = Element(id);
    if (!element) return;
    const util::ScopedBstr value(util::AnsiToWide(text));
    element->put_innerText(value.get());
  } catch (...) {
  }
}

bool __stdcall CZRWebDocument::GetElementAttribute(const char* id, const char* attribute, VARIANT* out) {
  try {
    const auto element = Element(id);
    if (!element) return false;
    // A null attribute or `out` skips the read but still gives true, so a caller can use this as a
    // test for the element. The result of the read itself is not reported.
    if (attribute && out) {
      const util::ScopedBstr name(util::AnsiToWide(attribute));
      element->getAttribute(name.get(), 0, out);
    }
    return true;
  } catch (...) {
    return false;
  }
}

bool __stdcall CZRWebDocument::SetElementAttribute(const char* id, const char* attribute, const VARIANT* value) {
  try {
    const auto element = Element(id);
    if (!element) return false;
    // As in the read, null arguments skip the work and true means only that the element was found.
    if (attribute && value) {
      const util::ScopedBstr name(util::AnsiToWide(attribute));
      element->setAttribute(name.get(), *value, 0);
    }
    return true;
  } catch (...) {
    return false;
  }
}

HRESULT __stdcall CZRWebDocument::InstallUIHandler() {
  try {
    const auto custom = util::QueryFrom<ICustomDoc>(document_.get());
    if (!custom) return E_NOINTERFACE;
    // Without a site, null is passed, which leaves the document with no custom handler.
    return custom->SetUIHandler(site_ ? site_->UIHandler() : nullptr);
  } catch (...) {
    return E_UNEXPECTED;
  }
}

// Uses no member, so any view can free a text from another; null is accepted, as the text slots
// may return it.
void __stdcall CZRWebDocument::FreeString(char* text) { delete[] text; }

// There is no reference count: one call ends the view and drops its references, and the pointer
// must not be used again.
void __stdcall CZRWebDocument::Release() { delete this; }

}  // namespace webctrl
