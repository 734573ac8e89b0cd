// Base of the module's XML readers: loads a file through the COM XML DOM and hands its root element to the
// subclass's Parse.
#pragma once

#include "login/config/xml_node.h"

namespace util {

class CXMLObject {
 public:
  CXMLObject() = default;
  virtual ~CXMLObject() = default;
  // Does nothing; kept ahead of Parse so subclasses keep their slot order.
  virtual void Reserved() {}
  // Reads the document's root element; false ends the load as failed (what was stored before stays).
  virtual bool Parse(const XmlNode& root) = 0;

  // Windows only (xml_object_win.cpp). Loads `path` (ANSI) on the calling thread, which it initialises for COM
  // for the duration of the call (balanced; a thread already in another apartment keeps it). False when COM,
  // the parser or the file fails, when the document's first node is not an element (an XML declaration,
  // comment or document type ahead of the root), or when Parse returns false or throws.
  bool Load(const char* path);
};

}  // namespace util
