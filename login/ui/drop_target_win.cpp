// The refusing drop target.
#include "login/ui/drop_target_win.h"

namespace ui {
namespace {

// Turns down drops by result, not by error: the drag calls succeed, but the effect they report is
// none. The three calls that carry an effect share this helper, which tolerates a null pointer.
HRESULT Refuse(DWORD* effect) {
  if (effect) *effect = DROPEFFECT_NONE;
  return S_OK;
}

}  // namespace

HRESULT STDMETHODCALLTYPE CMyDropTarget::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropTarget)) {
    *object = static_cast<IDropTarget*>(this);
    // No AddRef is needed before handing the pointer out, as the object's lifetime does not depend
    // on a count.
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

HRESULT STDMETHODCALLTYPE CMyDropTarget::DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) { return Refuse(effect); }
HRESULT STDMETHODCALLTYPE CMyDropTarget::DragOver(DWORD, POINTL, DWORD* effect) { return Refuse(effect); }
HRESULT STDMETHODCALLTYPE CMyDropTarget::Drop(IDataObject*, DWORD, POINTL, DWORD* effect) { return Refuse(effect); }

}  // namespace ui
