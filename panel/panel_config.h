// CPanelConfig: where the service panel, its close button and its web control sit and which skin bitmaps they
// wear, as the layout file "WQConfig.dat" gives them in its section "UI". Pure: the file's values come in
// through a reader function, so the parsing is tested natively and fuzzed.
//
// The three keys and their forms (the way a scanf format reads them: numbers may have blanks before them,
// commas must follow a field directly, a text is one word without blanks):
//   WQMainWnd   "%d,%d,%d,%d,%s"        panel x, y, width, height, skin bitmap path
//   WQCloseBtn  "%d,%d,%d,%d,%s ,%s"    close button x, y, width, height, caption, bitmap path; the caption
//                                       must be followed by a blank before the comma ("Close ,x.bmp")
//   WQWebCtrl   "%d,%d,%d,%d"           web control x, y, width, height inside the panel
// Edges: a text field keeps at most 259 bytes; a longer word is read whole and cut there, so what parses is
// exactly what the unbounded form would parse. Every field is written as soon as it is read: a key that fails
// part-way keeps the fields before the failure, and the keys before it keep their new values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace panel {

// The file the host gets when it names none (relative to the current directory), its section and keys.
inline constexpr char kDefaultLayoutPath[] = "./WQConfig.dat";
inline constexpr char kLayoutSection[] = "UI";
inline constexpr char kMainWndKey[] = "WQMainWnd";
inline constexpr char kCloseBtnKey[] = "WQCloseBtn";
inline constexpr char kWebCtrlKey[] = "WQWebCtrl";
// A value is read into a buffer of this many characters (its terminator included).
inline constexpr size_t kLayoutValueChars = 1023;
// Each text field of the layout: 259 bytes and the terminator.
inline constexpr size_t kLayoutTextSize = 260;

struct LayoutRect {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
};

class CPanelConfig {
 public:
  // The process-wide layout, made with the defaults below on first use and never rebuilt, so a failed load
  // leaves what earlier loads set. User-interface thread only.
  static CPanelConfig& Instance();

  // Reads WQMainWnd, then WQCloseBtn, then WQWebCtrl through `read` (key -> value, "" when missing) and
  // stops at the first that is missing or does not parse to its full number of fields: false.
  using ValueReader = std::function<std::string(const char* key)>;
  bool Load(const ValueReader& read);

  // One key's value; false when it does not parse whole.
  bool ParseMainWnd(const std::string& value);
  bool ParseCloseBtn(const std::string& value);
  bool ParseWebCtrl(const std::string& value);

  LayoutRect panel{100, 100, 396, 385};
  char panel_bitmap[kLayoutTextSize] = "./WQ/WQMainWnd.bmp";
  LayoutRect close_button{356, 8, 20, 20};
  char close_caption[kLayoutTextSize] = "";
  char close_bitmap[kLayoutTextSize] = "./WQ/WQCloseBtn.bmp";
  LayoutRect web_ctrl{12, 33, 371, 305};
};

}  // namespace panel
