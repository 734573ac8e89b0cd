// Code-page conversions at the COM edge.
#include "webctrl/browser_host/com_ref_win.h"

#include <climits>

namespace util {

std::wstring AnsiToWide(const std::string& text) {
  // A length of 0 is an error for the conversion functions, and a length must fit an int.
  if (text.empty() || text.size() > INT_MAX) return std::wstring();
  const int size = static_cast<int>(text.size());
  const int wide = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
  if (wide <= 0) return std::wstring();
  std::wstring out(static_cast<size_t>(wide), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), size, &out[0], wide);
  return out;
}

std::string WideToAnsi(const wchar_t* text, size_t length) {
  if (!text || length == 0 || length > INT_MAX) return std::string();
  const int size = static_cast<int>(length);
  const int narrow = WideCharToMultiByte(CP_ACP, 0, text, size, nullptr, 0, nullptr, nullptr);
  if (narrow <= 0) return std::string();
  std::string out(static_cast<size_t>(narrow), '\0');
  WideCharToMultiByte(CP_ACP, 0, text, size, &out[0], narrow, nullptr, nullptr);
  return out;
}

}  // namespace util
