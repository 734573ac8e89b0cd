// The text conversions of the host builds: code page 936, the code page the system runs in, through the C
// library's iconv. Undecodable bytes become '?' one byte at a time, and units code page 936 cannot hold
// become '?', as the platform's default character does.
#include "runtime/library/string/code_page.h"

#include <iconv.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace runtime_library {
namespace ns_string {
namespace {

// One conversion descriptor per call: a descriptor keeps shift state and is not shared between threads.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts as much as it can; returns false at a sequence it cannot convert (`in` then points at it).
  bool Convert(const char** in, size_t* in_left, std::string* out) {
    char buffer[256];
    while (*in_left > 0) {
      char* next = buffer;
      size_t room = sizeof(buffer);
      const size_t result = iconv(cd_, const_cast<char**>(in), in_left, &next, &room);
      out->append(buffer, static_cast<size_t>(next - buffer));
      if (result == static_cast<size_t>(-1) && errno != E2BIG) return false;
    }
    return true;
  }

 private:
  iconv_t cd_;
};

size_t UpToNul(const std::wstring& text) {
  const size_t nul = text.find(L'\0');
  return nul == std::wstring::npos ? text.size() : nul;
}

size_t UpToNul(const std::string& text) {
  const size_t nul = text.find('\0');
  return nul == std::string::npos ? text.size() : nul;
}

}  // namespace

int CStr::ToWide(const char* text, unsigned byteLength, std::wstring& out) {
  std::wstring result;
  if (text != nullptr && byteLength > 0) {
    Converter converter("UTF-16LE", "CP936");
    std::string utf16;
    const char* in = text;
    size_t left = byteLength;
    while (converter.ok() && left > 0 && !converter.Convert(&in, &left, &utf16)) {
      utf16.append("?\0", 2);
      ++in;
      --left;
    }
    result.reserve(utf16.size() / 2);
    for (size_t i = 0; i + 1 < utf16.size(); i += 2) {
      result.push_back(static_cast<wchar_t>(static_cast<uint8_t>(utf16[i]) |
                                            static_cast<uint8_t>(utf16[i + 1]) << 8));
    }
  }
  out.swap(result);
  return static_cast<int>(UpToNul(out)) + 1;
}

int CStr::ToMultiByte(const wchar_t* text, int units, std::string& out) {
  std::string result;
  if (text != nullptr && units > 0) {
    std::string utf16;
    utf16.reserve(static_cast<size_t>(units) * 2);
    for (int i = 0; i < units; ++i) {
      const uint32_t unit = static_cast<uint32_t>(text[i]) & 0xFFFF;
      utf16.push_back(static_cast<char>(unit & 0xFF));
      utf16.push_back(static_cast<char>(unit >> 8));
    }
    Converter converter("CP936", "UTF-16LE");
    const char* in = utf16.data();
    size_t left = utf16.size();
    while (converter.ok() && left > 0 && !converter.Convert(&in, &left, &result)) {
      result.push_back('?');
      const size_t skip = left < 2 ? left : 2;
      in += skip;
      left -= skip;
    }
  }
  out.swap(result);
  return static_cast<int>(UpToNul(out)) + 1;
}

}  // namespace ns_string
}  // namespace runtime_library
