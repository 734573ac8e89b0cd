// Reading and changing a loaded page through the HTML document object model, for the web control's document
// view and the login client's dialogs.
// Threads: the browser's thread. Ownership: every result is a new reference or a copy; arguments are borrowed.
// Edges: a null argument or any failing COM call gives the empty result (empty owner, false, 0).
#pragma once

#include <cstdint>
#include <string>

#include "common/windows_lean.h"
#include <mshtml.h>

#include "webctrl/browser_host/com_ref_win.h"

namespace browser_host {

// The document a browser or frame browser shows: its IWebBrowser2 get_Document, asked for IHTMLDocument2.
util::ComRef<IHTMLDocument2> DocumentOfBrowser(IUnknown* browser);

// The element that the document's all collection finds under `id` (an element's id or name), asked for
// IHTMLElement. Empty when none carries it, and when several do: the collection then answers with a collection
// of them, which is not an element.
util::ComRef<IHTMLElement> FindElement(IHTMLDocument2* document, const std::wstring& id);

util::ComRef<IHTMLFramesCollection2> Frames(IHTMLDocument2* document);
// The frames collection's length; 0 when it cannot be read.
int32_t FrameCount(IHTMLFramesCollection2* frames);
// The document of the frame at `index` (item with a 4-byte integer, its window's get_document); empty when the
// item is not a window or has no document. Indices are not checked here: the collection answers for them.
util::ComRef<IHTMLDocument2> FrameDocument(IHTMLFramesCollection2* frames, int32_t index);

// A text property read into `out`; false when the call fails or gives no string. An empty BSTR reads as true
// with an empty text.
bool ReadTitle(IHTMLDocument2* document, std::wstring* out);
bool ReadInnerHtml(IHTMLElement* element, std::wstring* out);
bool ReadInnerText(IHTMLElement* element, std::wstring* out);

// True when the two texts are equal ignoring case, compared as UTF-16 characters (never as code-page bytes,
// whose trail bytes can look like letters).
bool EqualsIgnoringCase(const std::wstring& a, const std::wstring& b);

util::ComRef<IHTMLElement> Body(IHTMLDocument2* document);
util::ComRef<IHTMLElement> DocumentElement(IHTMLDocument2* document);
// The element's scrollWidth and scrollHeight; false when they cannot be read.
bool ReadScrollSize(IHTMLElement* element, int32_t* width, int32_t* height);
// The size of the page: the larger of the body's and, in standards mode (compatMode "CSS1Compat", case
// ignored), the document element's scroll sizes; a missing element counts as 0 by 0. False when an element
// exists but its size cannot be read.
bool ReadPageSize(IHTMLDocument2* document, int32_t* width, int32_t* height);

// Makes `handler` the element's onclick handler (the page calls its Invoke with DISPID_VALUE).
HRESULT SetOnClick(IHTMLElement* element, IDispatch* handler);

}  // namespace browser_host
