// Do-nothing bases for the interfaces the browser double serves: every slot answers E_NOTIMPL, so the double
// overrides only the slots it serves and an unexpected call fails instead of crashing. IUnknown and IDispatch
// are left to the objects. Written out from the interfaces' declarations, one line per slot in slot order.
#pragma once

#include "common/windows_lean.h"
#include <exdisp.h>
#include <mshtml.h>
#include <mshtmhst.h>
#include <ocidl.h>
#include <oleidl.h>

namespace browser_double {

// 64 slots of IWebBrowser2.
struct WebBrowser2Stub : public IWebBrowser2 {
  // An override takes the vtable slot its base interface declares, so the order of lines here does
  // not shape the vtable; slot order just lets the list be compared with the header. Dropping a
  // line leaves that slot pure virtual, and a double built on the stub then stops compiling. The
  // override keyword catches the opposite slip, a signature that matches no slot. IWebBrowser2
  // extends IWebBrowserApp, which extends IWebBrowser, and the first 25 slots, down to get_Busy,
  // come from IWebBrowser.
  STDMETHODIMP GoBack() override { return E_NOTIMPL; }
  STDMETHODIMP GoForward() override { return E_NOTIMPL; }
  STDMETHODIMP GoHome() override { return E_NOTIMPL; }
  STDMETHODIMP GoSearch() override { return E_NOTIMPL; }
  // The address arrives here as a BSTR and in Navigate2 as a VARIANT. Neither slot forwards to the
  // other, so a double for code that may use either call has to override both. The four VARIANT
  // pointers carry optional arguments, so an override should expect null or an empty variant in
  // them.
  STDMETHODIMP Navigate(BSTR, VARIANT *, VARIANT *, VARIANT *, VARIANT *) override { return E_NOTIMPL; }
  // Refresh and Refresh2 are separate slots with no shared path. Overriding one leaves the other
  // answering E_NOTIMPL.
  STDMETHODIMP Refresh() override { return E_NOTIMPL; }
  STDMETHODIMP Refresh2(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP Stop() override { return E_NOTIMPL; }
  // This and the other getters leave their out parameter unwritten, because the stub does not even
  // name it. A caller therefore has to test the HRESULT before it reads the variable, and should
  // initialise the variable first.
  STDMETHODIMP get_Application(IDispatch **) override { return E_NOTIMPL; }
  STDMETHODIMP get_Parent(IDispatch **) override { return E_NOTIMPL; }
  STDMETHODIMP get_Container(IDispatch **) override { return E_NOTIMPL; }
  // The document is handed out as a plain IDispatch, so a caller has to query it for
  // IHTMLDocument2 or another document interface. An override returns a pointer it has called
  // AddRef on, since the caller releases what it receives.
  STDMETHODIMP get_Document(IDispatch **) override { return E_NOTIMPL; }
  // VARIANT_BOOL is a 16-bit type whose true value is -1, not 1. An override writes VARIANT_TRUE
  // or VARIANT_FALSE, because a caller that compares with VARIANT_TRUE would take a plain 1 for
  // something else.
  STDMETHODIMP get_TopLevelContainer(VARIANT_BOOL *) override { return E_NOTIMPL; }
  STDMETHODIMP get_Type(BSTR *) override { return E_NOTIMPL; }
  // Property slots come as separate get and put halves with no storage behind them. A double that
  // must return what was written has to add a field and override both halves; with the put alone,
  // the read still fails.
  STDMETHODIMP get_Left(LONG *) override { return E_NOTIMPL; }
  STDMETHODIMP put_Left(LONG) override { return E_NOTIMPL; }
  STDMETHODIMP get_Top(LONG *) override { return E_NOTIMPL; }
  STDMETHODIMP put_Top(LONG) override { return E_NOTIMPL; }
  STDMETHODIMP get_Width(LONG *) override { return E_NOTIMPL; }
  STDMETHODIMP put_Width(LONG) override { return E_NOTIMPL; }
  STDMETHODIMP get_Height(LONG *) override { return E_NOTIMPL; }
  STDMETHODIMP put_Height(LONG) override { return E_NOTIMPL; }
  STDMETHODIMP get_LocationName(BSTR *) override { return E_NOTIMPL; }
  // A BSTR out parameter becomes the caller's to free with SysFreeString. An override must
  // allocate a new string with SysAllocString on each call; a pointer to a literal or to a string
  // the object still owns would be freed wrongly.
  STDMETHODIMP get_LocationURL(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP get_Busy(VARIANT_BOOL *) override { return E_NOTIMPL; }
  // The 20 slots from here to put_FullScreen are those IWebBrowserApp adds. Quit just reports
  // failure: no event is raised and no state changes, so code that waits for a sign of closing
  // gets none from this stub.
  STDMETHODIMP Quit() override { return E_NOTIMPL; }
  // Both int pointers are in-out: the caller passes a client size in and reads a window size back.
  // Here the values stay as they were passed in, which can look like a valid result if the HRESULT
  // is ignored.
  STDMETHODIMP ClientToWindow(int *, int *) override { return E_NOTIMPL; }
  // The VARIANT comes by value, but whatever it points to still belongs to the caller. An override
  // that keeps the property for GetProperty needs its own copy, made with VariantCopy, or the
  // stored string or object may be gone by the time it is read.
  STDMETHODIMP PutProperty(BSTR, VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP GetProperty(BSTR, VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP get_Name(BSTR *) override { return E_NOTIMPL; }
  // SHANDLE_PTR is a signed integer as wide as a pointer: 4 bytes in a 32-bit build and 8 in a
  // 64-bit one. Declaring the parameter as LONG * would not match the slot in a 64-bit build, and
  // override would reject it.
  STDMETHODIMP get_HWND(SHANDLE_PTR *) override { return E_NOTIMPL; }
  STDMETHODIMP get_FullName(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP get_Path(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP get_Visible(VARIANT_BOOL *) override { return E_NOTIMPL; }
  STDMETHODIMP put_Visible(VARIANT_BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP get_StatusBar(VARIANT_BOOL *) override { return E_NOTIMPL; }
  STDMETHODIMP put_StatusBar(VARIANT_BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP get_StatusText(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP put_StatusText(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_ToolBar(int *) override { return E_NOTIMPL; }
  STDMETHODIMP put_ToolBar(int) override { return E_NOTIMPL; }
  STDMETHODIMP get_MenuBar(VARIANT_BOOL *) override { return E_NOTIMPL; }
  STDMETHODIMP put_MenuBar(VARIANT_BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP get_FullScreen(VARIANT_BOOL *) override { return E_NOTIMPL; }
  STDMETHODIMP put_FullScreen(VARIANT_BOOL) override { return E_NOTIMPL; }
  // The last 19 slots, from here to put_Resizable, belong to IWebBrowser2 itself; 25 + 20 + 19
  // makes the 64. Since the three interfaces form a single chain, one pointer can answer queries
  // for IWebBrowser, IWebBrowserApp and IWebBrowser2.
  STDMETHODIMP Navigate2(VARIANT *, VARIANT *, VARIANT *, VARIANT *, VARIANT *) override { return E_NOTIMPL; }
  // The out value is a set of OLECMDF bits, so an override that reports a usable command combines
  // OLECMDF_SUPPORTED and OLECMDF_ENABLED. With the bits left unwritten, a caller must not read a
  // command state from them after this failure.
  STDMETHODIMP QueryStatusWB(OLECMDID, OLECMDF *) override { return E_NOTIMPL; }
  // Both VARIANT pointers are optional, the first for input and the second for output, and a
  // caller may pass null for either. An override has to check the output pointer before it writes
  // a result.
  STDMETHODIMP ExecWB(OLECMDID, OLECMDEXECOPT, VARIANT *, VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP ShowBrowserBar(VARIANT *, VARIANT *, VARIANT *) override { return E_NOTIMPL; }
  // Code that waits for a page often polls this slot until it reads READYSTATE_COMPLETE, which is
  // 4. Against the stub each poll fails and the variable stays as it was, so a loop that tests the
  // value alone would not end. A double for such code has to serve this slot, and get_Busy too if
  // the loop reads it.
  STDMETHODIMP get_ReadyState(READYSTATE *) override { return E_NOTIMPL; }
  STDMETHODIMP get_Offline(VARIANT_BOOL *) override { return E_NOTIMPL; }
  STDMETHODIMP put_Offline(VARIANT_BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP get_Silent(VARIANT_BOOL *) override { return E_NOTIMPL; }
  STDMETHODIMP put_Silent(VARIANT_BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP get_RegisterAsBrowser(VARIANT_BOOL *) override { return E_NOTIMPL; }
  STDMETHODIMP put_RegisterAsBrowser(VARIANT_BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP get_RegisterAsDropTarget(VARIANT_BOOL *) override { return E_NOTIMPL; }
  STDMETHODIMP put_RegisterAsDropTarget(VARIANT_BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP get_TheaterMode(VARIANT_BOOL *) override { return E_NOTIMPL; }
  STDMETHODIMP put_TheaterMode(VARIANT_BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP get_AddressBar(VARIANT_BOOL *) override { return E_NOTIMPL; }
  STDMETHODIMP put_AddressBar(VARIANT_BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP get_Resizable(VARIANT_BOOL *) override { return E_NOTIMPL; }
  STDMETHODIMP put_Resizable(VARIANT_BOOL) override { return E_NOTIMPL; }
};

// 21 slots of IOleObject.
struct OleObjectStub : public IOleObject {
  // IOleObject derives straight from IUnknown, so a concrete object owes three more methods here,
  // not the seven that an IDispatch-based stub leaves open. An override that stores the site calls
  // AddRef on the new one and releases the old one, and it accepts null, which is how a host
  // detaches itself.
  STDMETHODIMP SetClientSite(IOleClientSite *) override { return E_NOTIMPL; }
  // An override hands out the site stored by SetClientSite with an added reference, or null when
  // none is set. The two slots have to be overridden together, as the stub keeps no site.
  STDMETHODIMP GetClientSite(IOleClientSite **) override { return E_NOTIMPL; }
  STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return E_NOTIMPL; }
  STDMETHODIMP Close(DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP SetMoniker(DWORD, IMoniker *) override { return E_NOTIMPL; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker **) override { return E_NOTIMPL; }
  // WINBOOL is the name mingw-w64's headers use for BOOL, a 32-bit int whose true value is 1. It
  // is not interchangeable with the 16-bit VARIANT_BOOL of the Automation interfaces, and mixing
  // the two changes the signature so that override no longer matches.
  STDMETHODIMP InitFromData(IDataObject *, WINBOOL, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP GetClipboardData(DWORD, IDataObject **) override { return E_NOTIMPL; }
  // The verb is a signed LONG because the standard OLE verbs run from 0 downwards:
  // OLEIVERB_PRIMARY is 0, OLEIVERB_SHOW is -1 and OLEIVERB_INPLACEACTIVATE is -5. A host
  // activates a control through this slot, so with the stub in place the object does not become
  // active.
  STDMETHODIMP DoVerb(LONG, LPMSG, IOleClientSite *, LONG, HWND, LPCRECT) override { return E_NOTIMPL; }
  // An object can send OLE's default handler to the registry for its verbs by returning
  // OLE_S_USEREG. E_NOTIMPL does not ask for that, so no verb list comes from either source. The
  // same holds for GetUserType.
  STDMETHODIMP EnumVerbs(IEnumOLEVERB **) override { return E_NOTIMPL; }
  STDMETHODIMP Update() override { return E_NOTIMPL; }
  // The answer is carried by the HRESULT itself: S_OK means up to date and S_FALSE means not.
  // E_NOTIMPL is neither, so a caller that treats everything other than S_OK as out of date would
  // go on to call Update, which fails as well.
  STDMETHODIMP IsUpToDate() override { return E_NOTIMPL; }
  STDMETHODIMP GetUserClassID(CLSID *) override { return E_NOTIMPL; }
  STDMETHODIMP GetUserType(DWORD, LPOLESTR *) override { return E_NOTIMPL; }
  // SIZEL holds HIMETRIC units, 2540 to the inch, not pixels. At 96 dpi a width of 192 pixels is 2
  // inches, or 5080 units. An override that sizes a window has to convert, and GetExtent has to
  // convert back in the same way.
  STDMETHODIMP SetExtent(DWORD, SIZEL *) override { return E_NOTIMPL; }
  STDMETHODIMP GetExtent(DWORD, SIZEL *) override { return E_NOTIMPL; }
  // Advise would return a connection number for the caller to give to Unadvise later. Here no
  // number is written and the sink is not kept, so after the failure a caller has nothing to
  // unadvise and the sink hears no notifications.
  STDMETHODIMP Advise(IAdviseSink *, DWORD *) override { return E_NOTIMPL; }
  STDMETHODIMP Unadvise(DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP EnumAdvise(IEnumSTATDATA **) override { return E_NOTIMPL; }
  // Hosts read OLEMISC bits here, among them OLEMISC_SETCLIENTSITEFIRST, which decides whether the
  // site is set before or after the object's state is loaded. On failure the DWORD is untouched,
  // so a host has to start from 0 to see no bits set.
  STDMETHODIMP GetMiscStatus(DWORD, DWORD *) override { return E_NOTIMPL; }
  STDMETHODIMP SetColorScheme(LOGPALETTE *) override { return E_NOTIMPL; }
};

// 6 slots of IOleInPlaceObject.
struct OleInPlaceObjectStub : public IOleInPlaceObject {
  // GetWindow and ContextSensitiveHelp come from IOleWindow, which IOleInPlaceActiveObject extends
  // too. An object built on both in-place stubs can write each method once, and that single
  // override fills the slot in both vtables. Without it, each interface pointer still reaches its
  // own stub, but a call by name on the object itself is ambiguous.
  STDMETHODIMP GetWindow(HWND *) override { return E_NOTIMPL; }
  STDMETHODIMP ContextSensitiveHelp(WINBOOL) override { return E_NOTIMPL; }
  // Deactivating in place also ends UI activation under the OLE contract. The stubs do not link
  // the two, so an override of this slot that tracks both states must clear the UI state itself
  // instead of counting on a call to UIDeactivate.
  STDMETHODIMP InPlaceDeactivate() override { return E_NOTIMPL; }
  STDMETHODIMP UIDeactivate() override { return E_NOTIMPL; }
  // The first rectangle is the object's position and the second the visible clip, both in the
  // client coordinates of the parent window. An override that moves a window needs a size, not the
  // right and bottom edges: left 10 and right 810 give a width of 800.
  STDMETHODIMP SetObjectRects(LPCRECT, LPCRECT) override { return E_NOTIMPL; }
  STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }
};

// 7 slots of IOleInPlaceActiveObject.
struct OleInPlaceActiveObjectStub : public IOleInPlaceActiveObject {
  STDMETHODIMP GetWindow(HWND *) override { return E_NOTIMPL; }
  STDMETHODIMP ContextSensitiveHelp(WINBOOL) override { return E_NOTIMPL; }
  // The Windows headers define TranslateAccelerator as a macro that expands to the A or W name.
  // The interface and this override agree because both are compiled after that macro exists and
  // under the same UNICODE setting; an override in a double needs the same conditions. In the OLE
  // contract S_OK means the key was handled and S_FALSE that it was not. E_NOTIMPL is not S_OK, so
  // a host that compares with S_OK goes on to process the message itself.
  STDMETHODIMP TranslateAccelerator(LPMSG) override { return E_NOTIMPL; }
  STDMETHODIMP OnFrameWindowActivate(WINBOOL) override { return E_NOTIMPL; }
  STDMETHODIMP OnDocWindowActivate(WINBOOL) override { return E_NOTIMPL; }
  STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow *, WINBOOL) override { return E_NOTIMPL; }
  // Hosts call this with FALSE before a modal dialog and TRUE after it. An override that keeps
  // state should count the nesting: FALSE, FALSE, TRUE leaves one dialog open, so the object must
  // still be disabled.
  STDMETHODIMP EnableModeless(WINBOOL) override { return E_NOTIMPL; }
};

// 109 slots of IHTMLDocument2.
struct HtmlDocument2Stub : public IHTMLDocument2 {
  // get_Script is the single slot of IHTMLDocument, the base of IHTMLDocument2; the other 108 are
  // IHTMLDocument2's own. The same pointer can therefore answer a query for either interface.
  STDMETHODIMP get_Script(IDispatch **) override { return E_NOTIMPL; }
  // The collection is typed here, while get_all on an element returns a bare IDispatch. The two
  // slots share a name but not a signature, so an override written for one cannot be moved to the
  // other unchanged.
  STDMETHODIMP get_all(IHTMLElementCollection **) override { return E_NOTIMPL; }
  // The body and the root element come from different interfaces: this slot gives the body, and
  // get_documentElement in IHTMLDocument3 gives the html element. Code that picks between them by
  // page mode also reads get_compatMode in IHTMLDocument5, so a double for it has to serve all
  // three consistently.
  STDMETHODIMP get_body(IHTMLElement **) override { return E_NOTIMPL; }
  STDMETHODIMP get_activeElement(IHTMLElement **) override { return E_NOTIMPL; }
  STDMETHODIMP get_images(IHTMLElementCollection **) override { return E_NOTIMPL; }
  STDMETHODIMP get_applets(IHTMLElementCollection **) override { return E_NOTIMPL; }
  STDMETHODIMP get_links(IHTMLElementCollection **) override { return E_NOTIMPL; }
  STDMETHODIMP get_forms(IHTMLElementCollection **) override { return E_NOTIMPL; }
  STDMETHODIMP get_anchors(IHTMLElementCollection **) override { return E_NOTIMPL; }
  STDMETHODIMP put_title(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_title(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP get_scripts(IHTMLElementCollection **) override { return E_NOTIMPL; }
  STDMETHODIMP put_designMode(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_designMode(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP get_selection(IHTMLSelectionObject **) override { return E_NOTIMPL; }
  // Load state has several shapes across these interfaces. The browser reports a READYSTATE
  // number, this slot a string such as "complete", and IHTMLElement2 has a VARIANT in
  // get_readyState and a LONG in get_readyStateValue. A double that serves more than one has to
  // change them together, or a caller sees a page that is both loaded and loading.
  STDMETHODIMP get_readyState(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP get_frames(IHTMLFramesCollection2 **) override { return E_NOTIMPL; }
  STDMETHODIMP get_embeds(IHTMLElementCollection **) override { return E_NOTIMPL; }
  STDMETHODIMP get_plugins(IHTMLElementCollection **) override { return E_NOTIMPL; }
  STDMETHODIMP put_alinkColor(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_alinkColor(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_bgColor(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_bgColor(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_fgColor(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_fgColor(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_linkColor(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_linkColor(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_vlinkColor(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_vlinkColor(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP get_referrer(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP get_location(IHTMLLocation **) override { return E_NOTIMPL; }
  STDMETHODIMP get_lastModified(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP put_URL(BSTR) override { return E_NOTIMPL; }
  // The page address can also be read from the browser's get_LocationURL and from the location
  // object. Nothing ties them together here, so a double that navigates has to update each one it
  // serves.
  STDMETHODIMP get_URL(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP put_domain(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_domain(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP put_cookie(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_cookie(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP put_expando(VARIANT_BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP get_expando(VARIANT_BOOL *) override { return E_NOTIMPL; }
  STDMETHODIMP put_charset(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_charset(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP put_defaultCharset(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_defaultCharset(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP get_mimeType(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP get_fileSize(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP get_fileCreatedDate(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP get_fileModifiedDate(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP get_fileUpdatedDate(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP get_security(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP get_protocol(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP get_nameProp(BSTR *) override { return E_NOTIMPL; }
  // The text arrives as a SAFEARRAY of VARIANTs, one for each argument of the script call, and not
  // as a BSTR. An override joins the elements in order and leaves the array alone, since the
  // caller created it and destroys it. writeln takes the same form and is overridden separately.
  STDMETHODIMP write(SAFEARRAY *) override { return E_NOTIMPL; }
  STDMETHODIMP writeln(SAFEARRAY *) override { return E_NOTIMPL; }
  // This opens the document for writing, unlike open on IHTMLWindow2, which opens a window and has
  // different parameters. The three VARIANTs come by value and may be empty when the caller leaves
  // them out.
  STDMETHODIMP open(BSTR, VARIANT, VARIANT, VARIANT, IDispatch **) override { return E_NOTIMPL; }
  STDMETHODIMP close() override { return E_NOTIMPL; }
  STDMETHODIMP clear() override { return E_NOTIMPL; }
  // The query slots report through two channels: the HRESULT says whether the question could be
  // answered and the VARIANT_BOOL holds the answer. A failure here is not the same as "not
  // supported", which an override expresses as S_OK with VARIANT_FALSE.
  STDMETHODIMP queryCommandSupported(BSTR, VARIANT_BOOL *) override { return E_NOTIMPL; }
  STDMETHODIMP queryCommandEnabled(BSTR, VARIANT_BOOL *) override { return E_NOTIMPL; }
  STDMETHODIMP queryCommandState(BSTR, VARIANT_BOOL *) override { return E_NOTIMPL; }
  STDMETHODIMP queryCommandIndeterm(BSTR, VARIANT_BOOL *) override { return E_NOTIMPL; }
  STDMETHODIMP queryCommandText(BSTR, BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP queryCommandValue(BSTR, VARIANT *) override { return E_NOTIMPL; }
  // The final parameter tells whether the command took effect, apart from the HRESULT. An override
  // that models a refused command returns S_OK with VARIANT_FALSE, which exercises a different
  // path in the caller than the stub's E_NOTIMPL.
  STDMETHODIMP execCommand(BSTR, VARIANT_BOOL, VARIANT, VARIANT_BOOL *) override { return E_NOTIMPL; }
  STDMETHODIMP execCommandShowHelp(BSTR, VARIANT_BOOL *) override { return E_NOTIMPL; }
  // A new element belongs to the caller and is not yet in the page tree. An override returns it
  // with a reference for the caller, and should not list it among the document's elements until
  // something inserts it.
  STDMETHODIMP createElement(BSTR, IHTMLElement **) override { return E_NOTIMPL; }
  STDMETHODIMP put_onhelp(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onhelp(VARIANT *) override { return E_NOTIMPL; }
  // Event properties take the handler in a VARIANT, normally as VT_DISPATCH. The stub neither
  // stores nor calls it. An override that wants to fire the event later must keep a VariantCopy,
  // which adds the reference that holds the handler alive.
  STDMETHODIMP put_onclick(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onclick(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_ondblclick(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_ondblclick(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onkeyup(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onkeyup(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onkeydown(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onkeydown(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onkeypress(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onkeypress(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onmouseup(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onmouseup(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onmousedown(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onmousedown(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onmousemove(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onmousemove(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onmouseout(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onmouseout(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onmouseover(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onmouseover(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onreadystatechange(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onreadystatechange(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onafterupdate(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onafterupdate(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onrowexit(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onrowexit(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onrowenter(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onrowenter(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_ondragstart(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_ondragstart(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onselectstart(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onselectstart(VARIANT *) override { return E_NOTIMPL; }
  // The coordinates are relative to the window's client area, so scrolling changes which element
  // lies under a given point. An override backed by fixed element rectangles in document
  // coordinates has to add the scroll offset: y 50 with the page scrolled by 300 means 350.
  STDMETHODIMP elementFromPoint(LONG, LONG, IHTMLElement **) override { return E_NOTIMPL; }
  // The window leads back here through get_document in IHTMLWindow2. If a double's document and
  // window each hold a counted reference to the other, neither count reaches zero; one side should
  // hold a plain pointer that is cleared when the other goes away.
  STDMETHODIMP get_parentWindow(IHTMLWindow2 **) override { return E_NOTIMPL; }
  STDMETHODIMP get_styleSheets(IHTMLStyleSheetsCollection **) override { return E_NOTIMPL; }
  STDMETHODIMP put_onbeforeupdate(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onbeforeupdate(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onerrorupdate(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onerrorupdate(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP toString(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP createStyleSheet(BSTR, LONG, IHTMLStyleSheet **) override { return E_NOTIMPL; }
};

// 41 slots of IHTMLDocument3.
struct HtmlDocument3Stub : public IHTMLDocument3 {
  // IHTMLDocument3 derives from IDispatch and not from IHTMLDocument2, so a pointer to one cannot
  // be used as the other. One document object that serves both inherits both stubs, and its
  // QueryInterface has to cast to the matching base for each IID. Its IDispatch base then exists
  // twice, so a cast to IDispatch or IUnknown must go through one chosen stub, the same each time
  // for IUnknown, to keep COM identity.
  STDMETHODIMP releaseCapture() override { return E_NOTIMPL; }
  STDMETHODIMP recalc(VARIANT_BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP createTextNode(BSTR, IHTMLDOMNode **) override { return E_NOTIMPL; }
  STDMETHODIMP get_documentElement(IHTMLElement **) override { return E_NOTIMPL; }
  STDMETHODIMP get_uniqueID(BSTR *) override { return E_NOTIMPL; }
  // Success shows in the VARIANT_BOOL as well as in the HRESULT. An override that records the
  // handler has to AddRef it and release it in detachEvent, which gets the same event name and
  // pointer and has no result flag of its own.
  STDMETHODIMP attachEvent(BSTR, IDispatch *, VARIANT_BOOL *) override { return E_NOTIMPL; }
  STDMETHODIMP detachEvent(BSTR, IDispatch *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onrowsdelete(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onrowsdelete(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onrowsinserted(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onrowsinserted(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_oncellchange(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_oncellchange(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_ondatasetchanged(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_ondatasetchanged(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_ondataavailable(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_ondataavailable(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_ondatasetcomplete(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_ondatasetcomplete(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onpropertychange(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onpropertychange(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_dir(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_dir(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP put_oncontextmenu(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_oncontextmenu(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onstop(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onstop(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP createDocumentFragment(IHTMLDocument2 **) override { return E_NOTIMPL; }
  STDMETHODIMP get_parentDocument(IHTMLDocument2 **) override { return E_NOTIMPL; }
  STDMETHODIMP put_enableDownload(VARIANT_BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP get_enableDownload(VARIANT_BOOL *) override { return E_NOTIMPL; }
  STDMETHODIMP put_baseUrl(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_baseUrl(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP get_childNodes(IDispatch **) override { return E_NOTIMPL; }
  STDMETHODIMP put_inheritStyleSheets(VARIANT_BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP get_inheritStyleSheets(VARIANT_BOOL *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onbeforeeditfocus(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onbeforeeditfocus(VARIANT *) override { return E_NOTIMPL; }
  // Names may repeat within a page, so this returns a collection, whereas getElementById returns a
  // single element. An override with no matches gives back an empty collection with length 0, not
  // a failure.
  STDMETHODIMP getElementsByName(BSTR, IHTMLElementCollection **) override { return E_NOTIMPL; }
  // An id with no match is not an error in MSHTML: the call returns S_OK and a null element.
  // E_NOTIMPL therefore does not stand in for a missing element. A double that tests that case
  // overrides the slot, sets the pointer to null and succeeds, which also shows whether the caller
  // checks for null.
  STDMETHODIMP getElementById(BSTR, IHTMLElement **) override { return E_NOTIMPL; }
  STDMETHODIMP getElementsByTagName(BSTR, IHTMLElementCollection **) override { return E_NOTIMPL; }
};

// 19 slots of IHTMLDocument5.
struct HtmlDocument5Stub : public IHTMLDocument5 {
  // IHTMLDocument5 is another separate branch from IDispatch, so the document object needs one
  // more base and one more case in QueryInterface. If the object does not answer for this IID,
  // callers get E_NOINTERFACE and do not reach these slots at all.
  STDMETHODIMP put_onmousewheel(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onmousewheel(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP get_doctype(IHTMLDOMNode **) override { return E_NOTIMPL; }
  STDMETHODIMP get_implementation(IHTMLDOMImplementation **) override { return E_NOTIMPL; }
  STDMETHODIMP createAttribute(BSTR, IHTMLDOMAttribute **) override { return E_NOTIMPL; }
  STDMETHODIMP createComment(BSTR, IHTMLDOMNode **) override { return E_NOTIMPL; }
  STDMETHODIMP put_onfocusin(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onfocusin(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onfocusout(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onfocusout(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onactivate(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onactivate(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_ondeactivate(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_ondeactivate(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onbeforeactivate(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onbeforeactivate(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onbeforedeactivate(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onbeforedeactivate(VARIANT *) override { return E_NOTIMPL; }
  // The string is "CSS1Compat" in standards mode and "BackCompat" in quirks mode. Callers use it
  // to choose whether the html element or the body holds the page's scroll position and client
  // size, so an override should agree with the element whose metrics the double serves.
  STDMETHODIMP get_compatMode(BSTR *) override { return E_NOTIMPL; }
};

// 87 slots of IHTMLElement.
struct HtmlElementStub : public IHTMLElement {
  // Attributes, className and id have separate slots with nothing shared behind them. An override
  // of put_id does not make getAttribute see the new id; a double that needs both views must read
  // them from one field.
  STDMETHODIMP setAttribute(BSTR, VARIANT, LONG) override { return E_NOTIMPL; }
  STDMETHODIMP getAttribute(BSTR, LONG, VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP removeAttribute(BSTR, LONG, VARIANT_BOOL *) override { return E_NOTIMPL; }
  STDMETHODIMP put_className(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_className(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP put_id(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_id(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP get_tagName(BSTR *) override { return E_NOTIMPL; }
  // Code that climbs the tree stops when it gets a null parent with S_OK. An override has to end
  // the chain that way at the root, because an element that names itself or a descendant as its
  // parent would keep such a loop running.
  STDMETHODIMP get_parentElement(IHTMLElement **) override { return E_NOTIMPL; }
  // Three slots give style objects: this one the inline style, get_runtimeStyle in IHTMLElement2
  // an overriding style of the same interface type, and get_currentStyle the computed values
  // through IHTMLCurrentStyle. A caller that reads computed values is not served by an override
  // here.
  STDMETHODIMP get_style(IHTMLStyle **) override { return E_NOTIMPL; }
  STDMETHODIMP put_onhelp(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onhelp(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onclick(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onclick(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_ondblclick(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_ondblclick(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onkeydown(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onkeydown(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onkeyup(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onkeyup(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onkeypress(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onkeypress(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onmouseout(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onmouseout(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onmouseover(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onmouseover(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onmousemove(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onmousemove(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onmousedown(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onmousedown(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onmouseup(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onmouseup(VARIANT *) override { return E_NOTIMPL; }
  // The owner document comes as IDispatch, while get_document on the window is already typed as
  // IHTMLDocument2. A caller here needs one more QueryInterface, which the double's document must
  // answer.
  STDMETHODIMP get_document(IDispatch **) override { return E_NOTIMPL; }
  STDMETHODIMP put_title(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_title(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP put_language(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_language(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onselectstart(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onselectstart(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP scrollIntoView(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP contains(IHTMLElement *, VARIANT_BOOL *) override { return E_NOTIMPL; }
  STDMETHODIMP get_sourceIndex(LONG *) override { return E_NOTIMPL; }
  STDMETHODIMP get_recordNumber(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_lang(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_lang(BSTR *) override { return E_NOTIMPL; }
  // Offsets are relative to the element that get_offsetParent returns, so page coordinates come
  // from adding them up the chain until the parent is null. An element at left 10 within a parent
  // at left 30 lies at 40. A double for such code needs the offsets and the parent served
  // together.
  STDMETHODIMP get_offsetLeft(LONG *) override { return E_NOTIMPL; }
  STDMETHODIMP get_offsetTop(LONG *) override { return E_NOTIMPL; }
  STDMETHODIMP get_offsetWidth(LONG *) override { return E_NOTIMPL; }
  STDMETHODIMP get_offsetHeight(LONG *) override { return E_NOTIMPL; }
  STDMETHODIMP get_offsetParent(IHTMLElement **) override { return E_NOTIMPL; }
  // The inner and outer HTML and text properties are four views of one subtree in a real page, but
  // eight unrelated slots here. Once a double accepts a write to one view, reads of the others
  // still fail until they are overridden too.
  STDMETHODIMP put_innerHTML(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_innerHTML(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP put_innerText(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_innerText(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP put_outerHTML(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_outerHTML(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP put_outerText(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_outerText(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP insertAdjacentHTML(BSTR, BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP insertAdjacentText(BSTR, BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_parentTextEdit(IHTMLElement **) override { return E_NOTIMPL; }
  STDMETHODIMP get_isTextEdit(VARIANT_BOOL *) override { return E_NOTIMPL; }
  // No click event is raised and no handler runs; the call just fails. A double that checks for a
  // click can count calls in its override and return S_OK, and has to invoke any stored onclick
  // handler itself.
  STDMETHODIMP click() override { return E_NOTIMPL; }
  STDMETHODIMP get_filters(IHTMLFiltersCollection **) override { return E_NOTIMPL; }
  STDMETHODIMP put_ondragstart(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_ondragstart(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP toString(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onbeforeupdate(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onbeforeupdate(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onafterupdate(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onafterupdate(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onerrorupdate(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onerrorupdate(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onrowexit(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onrowexit(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onrowenter(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onrowenter(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_ondatasetchanged(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_ondatasetchanged(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_ondataavailable(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_ondataavailable(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_ondatasetcomplete(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_ondatasetcomplete(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onfilterchange(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onfilterchange(VARIANT *) override { return E_NOTIMPL; }
  // Both get_children and get_all return IDispatch, which a caller queries for
  // IHTMLElementCollection. The first covers direct children and the second all descendants: for a
  // div holding a paragraph that holds a link, the lengths are 1 and 2.
  STDMETHODIMP get_children(IDispatch **) override { return E_NOTIMPL; }
  STDMETHODIMP get_all(IDispatch **) override { return E_NOTIMPL; }
};

// 98 slots of IHTMLElement2.
struct HtmlElement2Stub : public IHTMLElement2 {
  // IHTMLElement2 derives from IDispatch and does not extend IHTMLElement, so an element object
  // that serves both inherits two stubs and answers two IIDs. All of its element interfaces must
  // lead back to the same IUnknown pointer, since callers compare that pointer to tell whether two
  // elements are the same.
  STDMETHODIMP get_scopeName(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP setCapture(VARIANT_BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP releaseCapture() override { return E_NOTIMPL; }
  STDMETHODIMP put_onlosecapture(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onlosecapture(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP componentFromPoint(LONG, LONG, BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP doScroll(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP put_onscroll(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onscroll(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_ondrag(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_ondrag(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_ondragend(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_ondragend(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_ondragenter(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_ondragenter(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_ondragover(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_ondragover(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_ondragleave(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_ondragleave(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_ondrop(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_ondrop(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onbeforecut(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onbeforecut(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_oncut(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_oncut(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onbeforecopy(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onbeforecopy(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_oncopy(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_oncopy(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onbeforepaste(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onbeforepaste(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onpaste(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onpaste(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP get_currentStyle(IHTMLCurrentStyle **) override { return E_NOTIMPL; }
  STDMETHODIMP put_onpropertychange(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onpropertychange(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP getClientRects(IHTMLRectCollection **) override { return E_NOTIMPL; }
  // The rectangle is an object with its own interface, not a RECT filled in place, so serving this
  // slot means supplying one more COM object. Its values are relative to the client area and shift
  // with scrolling, unlike the offset properties of IHTMLElement.
  STDMETHODIMP getBoundingClientRect(IHTMLRect **) override { return E_NOTIMPL; }
  STDMETHODIMP setExpression(BSTR, BSTR, BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP getExpression(BSTR, VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP removeExpression(BSTR, VARIANT_BOOL *) override { return E_NOTIMPL; }
  // The index is a 16-bit short, not a LONG like the sizes and scroll positions below. Widening
  // the parameter would no longer match the interface, and a value such as 40000 does not fit, as
  // the range ends at 32767.
  STDMETHODIMP put_tabIndex(short) override { return E_NOTIMPL; }
  STDMETHODIMP get_tabIndex(short *) override { return E_NOTIMPL; }
  // Focus does not move and no onfocus handler runs. An override that models focus should also
  // keep the document's get_activeElement in step, as callers may check the result there.
  STDMETHODIMP focus() override { return E_NOTIMPL; }
  STDMETHODIMP put_accessKey(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_accessKey(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onblur(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onblur(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onfocus(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onfocus(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onresize(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onresize(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP blur() override { return E_NOTIMPL; }
  STDMETHODIMP addFilter(IUnknown *) override { return E_NOTIMPL; }
  STDMETHODIMP removeFilter(IUnknown *) override { return E_NOTIMPL; }
  STDMETHODIMP get_clientHeight(LONG *) override { return E_NOTIMPL; }
  STDMETHODIMP get_clientWidth(LONG *) override { return E_NOTIMPL; }
  STDMETHODIMP get_clientTop(LONG *) override { return E_NOTIMPL; }
  STDMETHODIMP get_clientLeft(LONG *) override { return E_NOTIMPL; }
  STDMETHODIMP attachEvent(BSTR, IDispatch *, VARIANT_BOOL *) override { return E_NOTIMPL; }
  STDMETHODIMP detachEvent(BSTR, IDispatch *) override { return E_NOTIMPL; }
  STDMETHODIMP get_readyState(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onreadystatechange(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onreadystatechange(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onrowsdelete(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onrowsdelete(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onrowsinserted(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onrowsinserted(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_oncellchange(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_oncellchange(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_dir(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_dir(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP createControlRange(IDispatch **) override { return E_NOTIMPL; }
  STDMETHODIMP get_scrollHeight(LONG *) override { return E_NOTIMPL; }
  STDMETHODIMP get_scrollWidth(LONG *) override { return E_NOTIMPL; }
  // A browser limits the scroll position to what the content allows: with scrollHeight 1000 and
  // clientHeight 400 the largest scrollTop is 600. An override that stores any number as given
  // would let a caller read back a position that no page could have.
  STDMETHODIMP put_scrollTop(LONG) override { return E_NOTIMPL; }
  STDMETHODIMP get_scrollTop(LONG *) override { return E_NOTIMPL; }
  STDMETHODIMP put_scrollLeft(LONG) override { return E_NOTIMPL; }
  STDMETHODIMP get_scrollLeft(LONG *) override { return E_NOTIMPL; }
  STDMETHODIMP clearAttributes() override { return E_NOTIMPL; }
  STDMETHODIMP mergeAttributes(IHTMLElement *) override { return E_NOTIMPL; }
  STDMETHODIMP put_oncontextmenu(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_oncontextmenu(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP insertAdjacentElement(BSTR, IHTMLElement *, IHTMLElement **) override { return E_NOTIMPL; }
  STDMETHODIMP applyElement(IHTMLElement *, BSTR, IHTMLElement **) override { return E_NOTIMPL; }
  STDMETHODIMP getAdjacentText(BSTR, BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP replaceAdjacentText(BSTR, BSTR, BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP get_canHaveChildren(VARIANT_BOOL *) override { return E_NOTIMPL; }
  // The LONG written on success is the cookie that removeBehavior takes. The stub writes none, so
  // a caller must not pass its variable on to removeBehavior after this call has failed.
  STDMETHODIMP addBehavior(BSTR, VARIANT *, LONG *) override { return E_NOTIMPL; }
  STDMETHODIMP removeBehavior(LONG, VARIANT_BOOL *) override { return E_NOTIMPL; }
  STDMETHODIMP get_runtimeStyle(IHTMLStyle **) override { return E_NOTIMPL; }
  STDMETHODIMP get_behaviorUrns(IDispatch **) override { return E_NOTIMPL; }
  STDMETHODIMP put_tagUrn(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_tagUrn(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onbeforeeditfocus(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onbeforeeditfocus(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP get_readyStateValue(LONG *) override { return E_NOTIMPL; }
  STDMETHODIMP getElementsByTagName(BSTR, IHTMLElementCollection **) override { return E_NOTIMPL; }
};

// 70 slots of IHTMLWindow2.
struct HtmlWindow2Stub : public IHTMLWindow2 {
  // The item and get_length slots come from IHTMLFramesCollection2, the base of IHTMLWindow2, and
  // concern the window's child frames. Here item takes its index by pointer and returns a VARIANT,
  // unlike the collection's item, which takes two VARIANTs by value and returns an IDispatch.
  STDMETHODIMP item(VARIANT *, VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP get_length(LONG *) override { return E_NOTIMPL; }
  STDMETHODIMP get_frames(IHTMLFramesCollection2 **) override { return E_NOTIMPL; }
  STDMETHODIMP put_defaultStatus(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_defaultStatus(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP put_status(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_status(BSTR *) override { return E_NOTIMPL; }
  // The first argument is script text, not a callback. Nothing is scheduled and no timer id is
  // written, so clearTimeout has nothing valid to receive. An override that returns ids should
  // make them distinct, because the id is all that tells one timer from another.
  STDMETHODIMP setTimeout(BSTR, LONG, VARIANT *, LONG *) override { return E_NOTIMPL; }
  STDMETHODIMP clearTimeout(LONG) override { return E_NOTIMPL; }
  // No dialog appears for alert, confirm or prompt, so an unattended run does not block on them. A
  // failed confirm leaves its VARIANT_BOOL unwritten and is not the same as the user declining,
  // which is S_OK with VARIANT_FALSE.
  STDMETHODIMP alert(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP confirm(BSTR, VARIANT_BOOL *) override { return E_NOTIMPL; }
  STDMETHODIMP prompt(BSTR, BSTR, VARIANT *) override { return E_NOTIMPL; }
  // What comes back is a factory that creates image elements, as the script expression new Image()
  // does, and not an image. get_Option follows the same pattern for option elements.
  STDMETHODIMP get_Image(IHTMLImageElementFactory **) override { return E_NOTIMPL; }
  STDMETHODIMP get_location(IHTMLLocation **) override { return E_NOTIMPL; }
  STDMETHODIMP get_history(IOmHistory **) override { return E_NOTIMPL; }
  STDMETHODIMP close() override { return E_NOTIMPL; }
  STDMETHODIMP put_opener(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_opener(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP get_navigator(IOmNavigator **) override { return E_NOTIMPL; }
  STDMETHODIMP put_name(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_name(BSTR *) override { return E_NOTIMPL; }
  // For a top-level window, the parent, self and top are the window itself, not null. An override
  // must follow that, and AddRef itself before returning, because code that climbs frames stops
  // when the parent equals the current window.
  STDMETHODIMP get_parent(IHTMLWindow2 **) override { return E_NOTIMPL; }
  STDMETHODIMP open(BSTR, BSTR, BSTR, VARIANT_BOOL, IHTMLWindow2 **) override { return E_NOTIMPL; }
  STDMETHODIMP get_self(IHTMLWindow2 **) override { return E_NOTIMPL; }
  STDMETHODIMP get_top(IHTMLWindow2 **) override { return E_NOTIMPL; }
  STDMETHODIMP get_window(IHTMLWindow2 **) override { return E_NOTIMPL; }
  STDMETHODIMP navigate(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP put_onfocus(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onfocus(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onblur(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onblur(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onload(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onload(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onbeforeunload(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onbeforeunload(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onunload(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onunload(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onhelp(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onhelp(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onerror(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onerror(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onresize(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onresize(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP put_onscroll(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_onscroll(VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP get_document(IHTMLDocument2 **) override { return E_NOTIMPL; }
  STDMETHODIMP get_event(IHTMLEventObj **) override { return E_NOTIMPL; }
  // The name is the get_ prefix joined to _newEnum, hence the two underscores. An override returns
  // an IUnknown that the caller queries for IEnumVARIANT; each call should give a new enumerator,
  // so that two loops do not share a position.
  STDMETHODIMP get__newEnum(IUnknown **) override { return E_NOTIMPL; }
  STDMETHODIMP showModalDialog(BSTR, VARIANT *, VARIANT *, VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP showHelp(BSTR, VARIANT, BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_screen(IHTMLScreen **) override { return E_NOTIMPL; }
  STDMETHODIMP get_Option(IHTMLOptionElementFactory **) override { return E_NOTIMPL; }
  STDMETHODIMP focus() override { return E_NOTIMPL; }
  STDMETHODIMP get_closed(VARIANT_BOOL *) override { return E_NOTIMPL; }
  STDMETHODIMP blur() override { return E_NOTIMPL; }
  STDMETHODIMP scroll(LONG, LONG) override { return E_NOTIMPL; }
  STDMETHODIMP get_clientInformation(IOmNavigator **) override { return E_NOTIMPL; }
  STDMETHODIMP setInterval(BSTR, LONG, VARIANT *, LONG *) override { return E_NOTIMPL; }
  STDMETHODIMP clearInterval(LONG) override { return E_NOTIMPL; }
  STDMETHODIMP put_offscreenBuffering(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_offscreenBuffering(VARIANT *) override { return E_NOTIMPL; }
  // The script does not run, and the result VARIANT is left as it was. A caller that clears it
  // afterwards needs to have called VariantInit beforehand, or VariantClear would act on stray
  // contents. An override can record the script text, copying it because the BSTR belongs to the
  // caller.
  STDMETHODIMP execScript(BSTR, BSTR, VARIANT *) override { return E_NOTIMPL; }
  STDMETHODIMP toString(BSTR *) override { return E_NOTIMPL; }
  // scrollBy and moveBy take distances, scrollTo and moveTo take positions. From 100, scrolling by
  // 50 gives 150, while scrolling to 50 gives 50. An override that records one kind must not treat
  // its numbers as the other.
  STDMETHODIMP scrollBy(LONG, LONG) override { return E_NOTIMPL; }
  STDMETHODIMP scrollTo(LONG, LONG) override { return E_NOTIMPL; }
  STDMETHODIMP moveTo(LONG, LONG) override { return E_NOTIMPL; }
  STDMETHODIMP moveBy(LONG, LONG) override { return E_NOTIMPL; }
  STDMETHODIMP resizeTo(LONG, LONG) override { return E_NOTIMPL; }
  STDMETHODIMP resizeBy(LONG, LONG) override { return E_NOTIMPL; }
  // This is the object page script sees as window.external, which a host supplies through
  // IDocHostUIHandler::GetExternal. The stub does not consult the host, so a double that tests
  // that route has to call the host in its override and pass the reference on.
  STDMETHODIMP get_external(IDispatch **) override { return E_NOTIMPL; }
};

// 6 slots of IHTMLElementCollection.
struct HtmlElementCollectionStub : public IHTMLElementCollection {
  STDMETHODIMP toString(BSTR *) override { return E_NOTIMPL; }
  STDMETHODIMP put_length(LONG) override { return E_NOTIMPL; }
  // Callers normally read the length and then ask for items 0 to length - 1, so a length of 3
  // leads to indexes 0, 1 and 2. An override here needs item overridden to match, or each of those
  // lookups fails.
  STDMETHODIMP get_length(LONG *) override { return E_NOTIMPL; }
  STDMETHODIMP get__newEnum(IUnknown **) override { return E_NOTIMPL; }
  // The first VARIANT is a name or an index and the second an index among elements that share the
  // name; both come by value. An override should check the type of the first one, as callers pass
  // VT_I4 as well as VT_BSTR. The element is returned as IDispatch, so the caller still has to
  // query it for IHTMLElement.
  STDMETHODIMP item(VARIANT, VARIANT, IDispatch **) override { return E_NOTIMPL; }
  // The result is another collection, narrowed to one tag name, and again typed as IDispatch. An
  // override with no matches returns an empty collection, so that the caller's loop over length
  // simply does nothing.
  STDMETHODIMP tags(VARIANT, IDispatch **) override { return E_NOTIMPL; }
};

}  // namespace browser_double
