// A read-only view of one node of a loaded XML document: the seam between the channel walk and the COM DOM.
#pragma once

#include <memory>
#include <string>

namespace util {

enum class XmlNodeKind {
  kElement,
  kText,   // character data: a text node or a CDATA section
  kOther,  // comment, processing instruction, document type, ...
};

// Implemented over the COM XML DOM by the loader and by a plain tree in tests. Texts are in the ANSI code
// page. A view may throw when the document underneath fails; the walk lets that end the load. A view never
// outlives the document it came from.
class XmlNode {
 public:
  virtual ~XmlNode() = default;
  virtual XmlNodeKind Kind() const = 0;
  // An element's tag name; empty for other kinds.
  virtual std::string Name() const = 0;
  // A text node's characters; empty for other kinds.
  virtual std::string Value() const = 0;
  // Null when there is none.
  virtual std::unique_ptr<XmlNode> FirstChild() const = 0;
  virtual std::unique_ptr<XmlNode> NextSibling() const = 0;
  // False when the attribute is absent or this is no element; `value` is then left alone.
  virtual bool GetAttribute(const std::string& name, std::string* value) const = 0;
};

// ASCII-only case-insensitive comparison of names (a GBK trail byte may look like a letter).
bool NameEqualsIgnoringCase(const std::string& a, const char* b);

}  // namespace util
