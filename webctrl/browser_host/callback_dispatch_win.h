// A small IDispatch that runs a function when it is invoked: how a page's element event (an onclick) reaches
// the code that embeds the browser.
#pragma once

#include <functional>
#include <utility>

#include "common/windows_lean.h"
#include <oaidl.h>

#include "webctrl/browser_host/com_ref_win.h"

namespace browser_host {

// Threads: invoked on the browser's thread. Ownership: reference-counted; the page holds it while it is bound,
// and it owns its function (and whatever that captures). Edges: any invocation (whatever the DISPID and the
// arguments) runs the function once and answers S_OK; an exception from the function is swallowed.
// Names are never resolved; type information is not offered.
class CallbackDispatch final : public IDispatch {
 public:
  static util::ComRef<CallbackDispatch> Create(std::function<void()> run);

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  STDMETHODIMP GetTypeInfoCount(UINT* count) override;
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT names, LCID, DISPID* ids) override;
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override;

 private:
  explicit CallbackDispatch(std::function<void()> run) : run_(std::move(run)) {}
  ~CallbackDispatch() = default;

  LONG refs_ = 0;
  std::function<void()> run_;
};

}  // namespace browser_host
