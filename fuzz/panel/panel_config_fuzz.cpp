// Loads a layout whose three values are the input's lines (WQMainWnd, WQCloseBtn, WQWebCtrl) and checks each
// form against sscanf with room for any length: the same fields convert, the numbers agree and every text is
// the unbounded text cut to its field.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "panel/panel_config.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// Numbers of up to nine digits convert alike everywhere; longer ones are left to the unit tests.
bool HasLongNumber(const std::string& value) {
  size_t run = 0;
  for (char c : value) {
    run = (c >= '0' && c <= '9') ? run + 1 : 0;
    if (run > 9) return true;
  }
  return false;
}

void CheckForm(const std::string& value, const char* format, int texts,
               bool (panel::CPanelConfig::*parse)(const std::string&), panel::LayoutRect panel::CPanelConfig::*rect) {
  std::vector<char> a(value.size() + 1, '\0'), b(value.size() + 1, '\0');
  int n[4] = {};
  const char* c = value.c_str();
  int got = texts == 0   ? std::sscanf(c, format, &n[0], &n[1], &n[2], &n[3])
            : texts == 1 ? std::sscanf(c, format, &n[0], &n[1], &n[2], &n[3], a.data())
                         : std::sscanf(c, format, &n[0], &n[1], &n[2], &n[3], a.data(), b.data());
  if (got < 0) got = 0;
  panel::CPanelConfig config;
  config.panel = config.close_button = config.web_ctrl = panel::LayoutRect{0, 0, 0, 0};
  config.panel_bitmap[0] = config.close_caption[0] = config.close_bitmap[0] = '\0';
  Check((config.*parse)(value) == (got == 4 + texts));
  const char* fields[3] = {config.panel_bitmap, config.close_caption, config.close_bitmap};
  for (const char* field : fields) Check(std::memchr(field, '\0', panel::kLayoutTextSize) != nullptr);
  if (!HasLongNumber(value)) {
    const panel::LayoutRect& r = config.*rect;
    const int32_t mine[4] = {r.x, r.y, r.width, r.height};
    for (int f = 0; f < 4 && f < got; ++f) Check(mine[f] == n[f]);
  }
  const char* mine[2] = {texts == 2 ? config.close_caption : config.panel_bitmap, config.close_bitmap};
  const char* theirs[2] = {a.data(), b.data()};
  for (int t = 0; t < texts && 4 + t < got; ++t) {
    Check(std::string(theirs[t]).substr(0, panel::kLayoutTextSize - 1) == mine[t]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string lines[3];
  int line = 0;
  for (size_t i = 0; i < size && line < 3; ++i) {
    if (data[i] == '\n') {
      ++line;
    } else {
      lines[line] += static_cast<char>(data[i]);
    }
  }
  CheckForm(lines[0], "%d,%d,%d,%d,%s", 1, &panel::CPanelConfig::ParseMainWnd, &panel::CPanelConfig::panel);
  CheckForm(lines[1], "%d,%d,%d,%d,%s ,%s", 2, &panel::CPanelConfig::ParseCloseBtn,
            &panel::CPanelConfig::close_button);
  CheckForm(lines[2], "%d,%d,%d,%d", 0, &panel::CPanelConfig::ParseWebCtrl, &panel::CPanelConfig::web_ctrl);

  panel::CPanelConfig config;
  config.Load([&](const char* key) {
    return std::string(key) == panel::kMainWndKey ? lines[0] : std::string(key) == panel::kCloseBtnKey ? lines[1] : lines[2];
  });
  return 0;
}
