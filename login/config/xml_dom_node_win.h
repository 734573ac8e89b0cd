// The node view over the COM XML DOM.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "common/windows_lean.h"
#include <msxml2.h>

#include "webctrl/browser_host/com_ref_win.h"
#include "login/config/xml_node.h"

namespace util {

// Thrown by DomNode when a DOM call fails; the loader turns it into a failed load.
class XmlDomError : public std::runtime_error {
 public:
  explicit XmlDomError(HRESULT hr) : std::runtime_error("XML DOM call failed"), hr_(hr) {}
  HRESULT hr() const { return hr_; }

 private:
  HRESULT hr_;
};

// Holds a reference to one DOM node; every view of a document must be gone before COM is uninitialised.
class DomNode : public XmlNode {
 public:
  explicit DomNode(ComRef<IXMLDOMNode> node);

  XmlNodeKind Kind() const override;
  std::string Name() const override;
  std::string Value() const override;
  std::unique_ptr<XmlNode> FirstChild() const override;
  std::unique_ptr<XmlNode> NextSibling() const override;
  bool GetAttribute(const std::string& name, std::string* value) const override;

 private:
  ComRef<IXMLDOMNode> node_;
};

}  // namespace util
