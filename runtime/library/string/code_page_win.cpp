// The text conversions in the system's ANSI code page, through the runtime's conversion class.
#include "runtime/library/string/code_page.h"

#include "runtime/core/unicode/unicode_win.h"

namespace runtime_library {
namespace ns_string {
namespace {

typedef runtime_core::unicode::CUnicodeWin32<0, 0, 0, 0> Unicode;

}  // namespace

int CStr::ToWide(const char* text, unsigned byteLength, std::wstring& out) {
  if (text == nullptr || byteLength == 0) {
    out.clear();
    return 1;
  }
  return Unicode::M2W(std::string(text, byteLength), out);
}

int CStr::ToMultiByte(const wchar_t* text, int units, std::string& out) {
  if (text == nullptr || units <= 0) {
    out.clear();
    return 1;
  }
  return Unicode::W2M(std::wstring(text, static_cast<size_t>(units)), out);
}

}  // namespace ns_string
}  // namespace runtime_library
