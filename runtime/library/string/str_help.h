// The text class the runtime library hands out: a GBK byte string that measures and cuts in characters.
#pragma once

#include <string>

#include "runtime/library/string/str_stl.h"

namespace runtime_library {
namespace ns_string {

// Adds slots 35 and 36 to CStrSTLMb. Threads: one thread at a time.
class CStrHelp : public CStrSTLMb {
 public:
  CStrHelp() {}
  CStrHelp(const char* text) : CStrSTLMb(text) {}     // NOLINT: texts convert
  CStrHelp(const std::string& text) : CStrSTLMb(text) {}  // NOLINT: texts convert
  CStrHelp(const CStrSTLMb& other) : CStrSTLMb(other) {}  // NOLINT: what Mid and Split return converts
  CStrHelp(const CStrHelp& other) = default;
  CStrHelp& operator=(const CStrHelp& other) = default;
  // Byte texts assign directly (otherwise both assignments below would take them).
  CStrHelp& operator=(const char* text);
  CStrHelp& operator=(const std::string& text);

  virtual CStrHelp& operator=(const Interface& text);  // 35: copies the argument's bytes
  virtual bool Differs(const Interface& text) const;   // 36: the bytes differ
};

}  // namespace ns_string
}  // namespace runtime_library
