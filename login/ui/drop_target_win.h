// CMyDropTarget: the drop target of the HTML dialogs, which refuses every drop.
#pragma once

#include "common/windows_lean.h"
#include <ole2.h>

namespace ui {

// Embedded in its dialog and living as long as it: AddRef and Release count nothing. Answers IUnknown and
// IDropTarget; every drag is shown and ended as DROPEFFECT_NONE.
class CMyDropTarget final : public IDropTarget {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL point, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragLeave() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;
};

}  // namespace ui
