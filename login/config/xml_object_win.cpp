// Loading a document through the COM XML DOM for CXMLObject.
#include "login/config/xml_object.h"

#include "common/windows_lean.h"
#include <msxml2.h>

#include "webctrl/browser_host/com_ref_win.h"
#include "login/config/xml_dom_node_win.h"
#include "login/veldra_config.h"

namespace util {
namespace {

// Everything COM stays inside this call, so it is all released before the caller uninitialises COM.
bool LoadAndParse(const char* path, CXMLObject* reader) {
  CLSID class_id;
  if (FAILED(CLSIDFromString(Veldra::config::kXmlDomDocumentClassId, &class_id))) return false;
  ComRef<IXMLDOMDocument> document;
  if (FAILED(CoCreateInstance(class_id, nullptr, CLSCTX_ALL, IID_IXMLDOMDocument,
                              reinterpret_cast<void**>(document.Receive())))) {
    return false;
  }
  // Read the whole file before returning, and fetch nothing it points to: a document type ahead of the root
  // yields no channels anyway, so nothing it names is needed.
  document->put_async(VARIANT_FALSE);
  document->put_validateOnParse(VARIANT_FALSE);
  document->put_resolveExternals(VARIANT_FALSE);

  const std::wstring wide_path = AnsiToWide(path);
  if (wide_path.empty()) return false;
  ScopedVariant source;
  source.get()->vt = VT_BSTR;
  source.get()->bstrVal = SysAllocStringLen(wide_path.data(), static_cast<UINT>(wide_path.size()));
  if (!source.get()->bstrVal) return false;
  VARIANT_BOOL loaded = VARIANT_FALSE;
  if (FAILED(document->load(*source.get(), &loaded)) || loaded != VARIANT_TRUE) return false;

  IXMLDOMNode* first = nullptr;
  if (FAILED(document->get_firstChild(&first)) || !first) return false;
  const DomNode root{ComRef<IXMLDOMNode>(first)};
  if (root.Kind() != XmlNodeKind::kElement) return false;
  return reader->Parse(root);
}

}  // namespace

bool CXMLObject::Load(const char* path) {
  if (!path) return false;
  // S_FALSE (already initialised here) must be balanced too; a thread in the multithreaded apartment keeps
  // it and is not uninitialised under its owner.
  const HRESULT init = CoInitialize(nullptr);
  bool result = false;
  try {
    result = LoadAndParse(path, this);
  } catch (...) {
    result = false;
  }
  if (SUCCEEDED(init)) CoUninitialize();
  return result;
}

}  // namespace util
