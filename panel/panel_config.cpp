// The layout file's three forms, read the way the scanf formats of the file read them, with every text field
// bounded by its size.
#include "panel/panel_config.h"

#include <cstring>

namespace panel {
namespace {

// Reads one value from the front, conversion by conversion; each conversion that fails stops the scan.
class FieldScanner {
 public:
  // The value ends at its first NUL, as a C string does.
  explicit FieldScanner(const std::string& text) : p_(text.c_str()), end_(p_ + std::strlen(p_)) {}

  // "%d": blanks, an optional sign, then at least one decimal digit (an overlong number wraps).
  bool Int(int32_t* out) {
    SkipBlanks();
    const char* p = p_;
    bool negative = false;
    if (p < end_ && (*p == '+' || *p == '-')) negative = *p++ == '-';
    uint32_t value = 0;
    const char* digits = p;
    while (p < end_ && *p >= '0' && *p <= '9') value = value * 10u + static_cast<uint32_t>(*p++ - '0');
    if (p == digits) return false;
    p_ = p;
    *out = static_cast<int32_t>(negative ? 0u - value : value);
    return true;
  }
  // "%s": blanks, then the word up to the next blank or the end (at least one byte); the word is consumed
  // whole and its first size - 1 bytes are kept.
  bool Text(char* out, size_t size) {
    SkipBlanks();
    const char* start = p_;
    while (p_ < end_ && !IsBlank(*p_)) ++p_;
    if (p_ == start) return false;
    const size_t kept = static_cast<size_t>(p_ - start) < size - 1 ? static_cast<size_t>(p_ - start) : size - 1;
    std::memcpy(out, start, kept);
    out[kept] = '\0';
    return true;
  }
  // An ordinary character of the format: must be the very next byte.
  bool Literal(char c) {
    if (p_ == end_ || *p_ != c) return false;
    ++p_;
    return true;
  }
  // A blank of the format: any number of blanks, none included.
  void SkipBlanks() {
    while (p_ < end_ && IsBlank(*p_)) ++p_;
  }

 private:
  // scanf's white space in the C locale; GBK bytes are never blanks.
  static bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
  const char* p_;
  const char* end_;
};

// "%d,%d,%d,%d": each number written as it is read.
bool ScanRect(FieldScanner& scan, LayoutRect* rect) {
  return scan.Int(&rect->x) && scan.Literal(',') && scan.Int(&rect->y) && scan.Literal(',') &&
         scan.Int(&rect->width) && scan.Literal(',') && scan.Int(&rect->height);
}

}  // namespace

CPanelConfig& CPanelConfig::Instance() {
  static CPanelConfig config;  // plain data: nothing to tear down
  return config;
}

bool CPanelConfig::ParseMainWnd(const std::string& value) {
  FieldScanner scan(value);
  return ScanRect(scan, &panel) && scan.Literal(',') && scan.Text(panel_bitmap, sizeof panel_bitmap);
}

bool CPanelConfig::ParseCloseBtn(const std::string& value) {
  FieldScanner scan(value);
  if (!ScanRect(scan, &close_button) || !scan.Literal(',') ||
      !scan.Text(close_caption, sizeof close_caption)) {
    return false;
  }
  scan.SkipBlanks();
  return scan.Literal(',') && scan.Text(close_bitmap, sizeof close_bitmap);
}

bool CPanelConfig::ParseWebCtrl(const std::string& value) {
  FieldScanner scan(value);
  return ScanRect(scan, &web_ctrl);
}

bool CPanelConfig::Load(const ValueReader& read) {
  return ParseMainWnd(read(kMainWndKey)) && ParseCloseBtn(read(kCloseBtnKey)) && ParseWebCtrl(read(kWebCtrlKey));
}

}  // namespace panel
