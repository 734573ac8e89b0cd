// The system code page's conversions to and from UTF-16, through which the text classes count and cut in
// characters. Declared here without any platform header; each build defines them once: the ANSI code page
// through the runtime's conversion class on Windows (code_page_win.cpp), code page 936 through iconv in the
// host builds that run the sanitizers and the fuzzer (code_page_iconv.cpp).
#pragma once

#include <string>

namespace runtime_library {
namespace ns_string {

class CStr {
 public:
  // Replaces `out` with the UTF-16 units of exactly the first `byteLength` bytes of `text` (a null text
  // converts nothing) and returns the units the text up to its first NUL needs, terminator included (1 for
  // an empty text). A byte the code page cannot decode becomes the code page's substitute character.
  // Threads: any.
  static int ToWide(const char* text, unsigned byteLength, std::wstring& out);

  // Replaces `out` with the code-page bytes of exactly the first `units` UTF-16 units of `text` (a null text
  // or a count of 0 or less converts nothing) and returns the bytes the text up to its first NUL needs,
  // terminator included. A unit the code page cannot represent becomes its default character. Threads: any.
  static int ToMultiByte(const wchar_t* text, int units, std::string& out);
};

}  // namespace ns_string
}  // namespace runtime_library
