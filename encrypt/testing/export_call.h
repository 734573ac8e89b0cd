// Calls one of the library's cipher exports the way a host does and gives its buffer back through the
// release export: whether null came back, the text, and what was written to the length (-7 when nothing).
#pragma once

#include <string>

namespace zrwq_testing {

struct ExportResult {
  bool null = true;
  std::string text;
  int length = -7;
};

template <class CipherExport, class ReleaseExport>
ExportResult CallExport(CipherExport function, ReleaseExport release, const char* input) {
  ExportResult r;
  char* buffer = function(input, &r.length);
  r.null = buffer == nullptr;
  if (buffer != nullptr) {
    r.text = buffer;
    release(buffer);
  }
  return r;
}

}  // namespace zrwq_testing
