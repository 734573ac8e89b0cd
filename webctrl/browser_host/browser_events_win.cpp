// Reading DWebBrowserEvents2 arguments: count first, then each VARIANT's type, then its value.
#include "webctrl/browser_host/browser_events_win.h"

#include <exdispid.h>

#include <string>

#include "webctrl/browser_host/com_ref_win.h"

namespace browser_host {
namespace {

// The arguments of one call in the order the interface declares them (rgvarg holds them last first).
class EventArgs {
 public:
  explicit EventArgs(const DISPPARAMS* params) : params_(params) {}
  bool Count(UINT expected) const { return params_ && params_->rgvarg && params_->cArgs == expected; }

  IDispatch* Dispatch(UINT index) const {
    const VARIANT* v = Resolve(index);
    return v && v->vt == VT_DISPATCH ? v->pdispVal : nullptr;
  }
  std::string Text(UINT index) const {
    const VARIANT* v = Resolve(index);
    return v && v->vt == VT_BSTR ? util::BstrToAnsi(v->bstrVal) : std::string();
  }
  int32_t Int(UINT index) const {
    const VARIANT* v = Resolve(index);
    return v && v->vt == VT_I4 ? static_cast<int32_t>(v->lVal) : 0;
  }
  bool Bool(UINT index) const {
    const VARIANT* v = Resolve(index);
    return v && v->vt == VT_BOOL && v->boolVal == VARIANT_TRUE;
  }
  // The caller's flag behind a by-reference VARIANT_BOOL, or null.
  VARIANT_BOOL* Flag(UINT index) const {
    const VARIANT& v = At(index);
    return v.vt == (VT_BOOL | VT_BYREF) ? v.pboolVal : nullptr;
  }

 private:
  const VARIANT& At(UINT index) const { return params_->rgvarg[params_->cArgs - 1 - index]; }
  // The value itself: a by-reference VARIANT is followed once; other by-reference types are read as typed
  // pointers here, so a value never passes for a pointer.
  const VARIANT* Resolve(UINT index) const {
    const VARIANT& v = At(index);
    if (v.vt == (VT_VARIANT | VT_BYREF)) return v.pvarVal;
    if (v.vt & VT_BYREF) {
      by_ref_.vt = static_cast<VARTYPE>(v.vt & ~VT_BYREF);
      if (!v.byref) return nullptr;
      switch (by_ref_.vt) {
        case VT_BSTR: by_ref_.bstrVal = *v.pbstrVal; return &by_ref_;
        case VT_I4: by_ref_.lVal = *v.plVal; return &by_ref_;
        case VT_DISPATCH: by_ref_.pdispVal = *v.ppdispVal; return &by_ref_;
        default: return nullptr;
      }
    }
    return &v;
  }

  const DISPPARAMS* params_;
  mutable VARIANT by_ref_{};  // a borrowed view of a by-reference value; never cleared
};

class FlagCopy {
 public:
  explicit FlagCopy(VARIANT_BOOL* flag) : flag_(flag), value_(flag && *flag == VARIANT_TRUE) {}
  bool* get() { return &value_; }
  void WriteBack() const {
    if (flag_) *flag_ = value_ ? VARIANT_TRUE : VARIANT_FALSE;
  }

 private:
  VARIANT_BOOL* flag_;
  bool value_;
};

bool IsIgnoredEvent(DISPID id) {
  switch (id) {
    case 100: case 101: case 102: case 104: case 105: case 106: case 108: case 112: case 113: case 251:
      return true;
    default:
      return false;
  }
}

HRESULT Dispatch(DISPID id, const EventArgs& args, BrowserEvents* events) {
  switch (id) {
    case DISPID_BEFORENAVIGATE2:  // frame, url, flags, target, post data, headers, cancel
      if (events && args.Count(7)) events->OnBeforeNavigate2(args.Dispatch(0), args.Text(1).c_str());
      return S_OK;
    case DISPID_NAVIGATECOMPLETE2:  // frame, url
      if (events && args.Count(2)) events->OnNavigateComplete2(args.Dispatch(0), args.Text(1).c_str());
      return S_OK;
    case DISPID_DOCUMENTCOMPLETE:  // frame, url
      if (events && args.Count(2)) events->OnDocumentComplete(args.Dispatch(0), args.Text(1).c_str());
      return S_OK;
    case DISPID_NAVIGATEERROR:  // frame, url, target frame, status, cancel
      if (events && args.Count(5)) {
        FlagCopy cancel(args.Flag(4));
        events->OnNavigateError(args.Dispatch(0), args.Text(1).c_str(), args.Int(3), cancel.get());
        cancel.WriteBack();
      }
      return S_OK;
    case DISPID_WINDOWCLOSING:  // is child window, cancel
      if (!events || !args.Count(2)) return S_OK;
      {
        FlagCopy cancel(args.Flag(1));
        if (!events->OnWindowClosing(args.Bool(0), cancel.get())) return DISP_E_MEMBERNOTFOUND;
        cancel.WriteBack();
      }
      return S_OK;
    default:
      return IsIgnoredEvent(id) ? S_OK : DISP_E_MEMBERNOTFOUND;
  }
}

}  // namespace

HRESULT DispatchBrowserEvent(DISPID id, const DISPPARAMS* params, BrowserEvents* events) {
  try {
    return Dispatch(id, EventArgs(params), events);
  } catch (...) {
    return S_OK;  // a handler's failure is not the browser's
  }
}

}  // namespace browser_host
