// The function-running IDispatch behind element event bindings.
#include "webctrl/browser_host/callback_dispatch_win.h"

namespace browser_host {

// Wraps a function in a reference-counted COM object that a page can call as an event handler.
// Create returns the first reference, Invoke runs the function, and the Release that brings the
// count to zero deletes the object together with the function.
util::ComRef<CallbackDispatch> CallbackDispatch::Create(std::function<void()> run) {
  CallbackDispatch* object = new CallbackDispatch(std::move(run));
  object->AddRef();
  return util::ComRef<CallbackDispatch>(object);
}

STDMETHODIMP CallbackDispatch::QueryInterface(REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (iid != IID_IUnknown && iid != IID_IDispatch) return E_NOINTERFACE;
  *out = static_cast<IDispatch*>(this);
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) CallbackDispatch::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }

STDMETHODIMP_(ULONG) CallbackDispatch::Release() {
  const LONG left = InterlockedDecrement(&refs_);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

STDMETHODIMP CallbackDispatch::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 0;
  return S_OK;
}

STDMETHODIMP CallbackDispatch::GetIDsOfNames(REFIID, LPOLESTR*, UINT names, LCID, DISPID* ids) {
  if (ids && names > 0) ids[0] = DISPID_UNKNOWN;
  return DISP_E_UNKNOWNNAME;
}

STDMETHODIMP CallbackDispatch::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                                      UINT*) {
  // Initialised rather than cleared, because an output variant may hold garbage on entry that must
  // not be freed.
  if (result) VariantInit(result);
  // The function may drop the last outside reference, for instance by unloading the page; without
  // this one, run_ would be destroyed while running.
  const util::ComRef<CallbackDispatch> hold = util::ComRef<CallbackDispatch>::Share(this);
  // A C++ exception must not cross the COM boundary into the caller.
  try {
    if (run_) run_();
  } catch (...) {
  }
  return S_OK;
}

}  // namespace browser_host
