// Each view call is one or two DOM calls; a failing one throws XmlDomError.
#include "login/config/xml_dom_node_win.h"

#include <utility>

namespace util {
namespace {

// Presents a COM DOM node as an XmlNode, so that a walk needs no COM of its own. Navigation
// returns a new view owning its own reference, and strings are converted from BSTR on the way out.
// Failed DOM calls throw through here, except the element query in GetAttribute, which answers
// false.
void Check(HRESULT hr) {
  if (FAILED(hr)) throw XmlDomError(hr);
}

// At the end of a list the DOM succeeds with a null pointer, and the null view returned for it
// ends the caller's loop.
std::unique_ptr<XmlNode> Wrap(IXMLDOMNode* adopted) {
  if (!adopted) return nullptr;
  return std::make_unique<DomNode>(ComRef<IXMLDOMNode>(adopted));
}

}  // namespace

DomNode::DomNode(ComRef<IXMLDOMNode> node) : node_(std::move(node)) {}

XmlNodeKind DomNode::Kind() const {
  DOMNodeType type = NODE_INVALID;
  Check(node_->get_nodeType(&type));
  switch (type) {
    case NODE_ELEMENT:
      return XmlNodeKind::kElement;
    case NODE_TEXT:
    case NODE_CDATA_SECTION:
      return XmlNodeKind::kText;
    default:
      return XmlNodeKind::kOther;
  }
}

std::string DomNode::Name() const {
  if (Kind() != XmlNodeKind::kElement) return std::string();
  ScopedBstr name;
  Check(node_->get_nodeName(name.Receive()));
  return BstrToAnsi(name.get());
}

std::string DomNode::Value() const {
  if (Kind() != XmlNodeKind::kText) return std::string();
  ScopedVariant value;
  Check(node_->get_nodeValue(value.get()));
  return value.value().vt == VT_BSTR ? BstrToAnsi(value.value().bstrVal) : std::string();
}

std::unique_ptr<XmlNode> DomNode::FirstChild() const {
  IXMLDOMNode* child = nullptr;
  Check(node_->get_firstChild(&child));
  return Wrap(child);
}

std::unique_ptr<XmlNode> DomNode::NextSibling() const {
  IXMLDOMNode* sibling = nullptr;
  Check(node_->get_nextSibling(&sibling));
  return Wrap(sibling);
}

bool DomNode::GetAttribute(const std::string& name, std::string* value) const {
  ComRef<IXMLDOMElement> element;
  if (FAILED(node_->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(element.Receive())))) {
    return false;
  }
  const ScopedBstr attribute(AnsiToWide(name));
  ScopedVariant text;
  Check(element->getAttribute(attribute.get(), text.get()));
  // A missing attribute is no failure to the DOM: it yields a null variant, and *value keeps what
  // it held.
  if (text.value().vt != VT_BSTR) return false;
  *value = BstrToAnsi(text.value().bstrVal);
  return true;
}

}  // namespace util
