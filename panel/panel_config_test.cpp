// The layout file's forms: whole files as tables, the bounded text fields, and every form checked against the
// C library's own scanf reading of the same format (with room for any length) on many generated values.
#include "panel/panel_config.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace panel {
namespace {

using Values = std::map<std::string, std::string>;

// The lambda holds its own copy of the map, so the reader stays usable after the caller's table
// row is gone. A key that is not in the map reads as "", which is how a ValueReader reports a
// missing key.
CPanelConfig::ValueReader From(const Values& values) {
  return [values](const char* key) {
    auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
  };
}

// Non-fatal checks, so one wrong number still lets the other three be reported.
void ExpectRect(const LayoutRect& want, const LayoutRect& got) {
  EXPECT_EQ(want.x, got.x);
  EXPECT_EQ(want.y, got.y);
  EXPECT_EQ(want.width, got.width);
  EXPECT_EQ(want.height, got.height);
}

// Mirrors the public fields of CPanelConfig with strings in place of its char arrays, so a table
// row can give a text of any length and be compared by content.
struct Layout {
  LayoutRect panel;
  std::string panel_bitmap;
  LayoutRect close_button;
  std::string caption;
  std::string close_bitmap;
  LayoutRect web_ctrl;
};
// Repeats the member initialisers of CPanelConfig; a default changed there must be changed here
// and in the rows below that expect untouched fields.
const Layout kDefaults{{100, 100, 396, 385}, "./WQ/WQMainWnd.bmp", {356, 8, 20, 20}, "", "./WQ/WQCloseBtn.bmp",
                       {12, 33, 371, 305}};

// The char arrays are compared as C strings, up to their terminator; bytes behind it are not
// checked.
void ExpectLayout(const Layout& want, const CPanelConfig& got) {
  SCOPED_TRACE("layout");
  ExpectRect(want.panel, got.panel);
  EXPECT_EQ(want.panel_bitmap, got.panel_bitmap);
  ExpectRect(want.close_button, got.close_button);
  EXPECT_EQ(want.caption, got.close_caption);
  EXPECT_EQ(want.close_bitmap, got.close_bitmap);
  ExpectRect(want.web_ctrl, got.web_ctrl);
}

const std::string kLongPath = "./skins/" + std::string(992, 'p');  // 1,000 characters

// `want` is the whole state after Load, also where `loads` is false: fields read before the
// failure hold the new values and the rest the defaults. In "10 ,20,300,200,./a.bmp" x becomes 10,
// the blank stands where the comma must be, and y stays 100.
struct FileCase {
  const char* name;
  Values values;
  bool loads;
  Layout want;
};
// The NUL row gives its strings explicit lengths (26 and 13), because building them from the bare
// literal would stop at the NUL and lose the bytes behind it. In the 1,000-character row the close
// button value is 12 + 1000 + 2 + 1000 = 2014 characters long, so its second path is found only if
// the first word is read to its end.
const FileCase kFiles[] = {
    {"a whole file",
     {{"WQMainWnd", "10,20,300,200,./a.bmp"}, {"WQCloseBtn", "270,4,16,16,Close ,./b.bmp"},
      {"WQWebCtrl", "5,30,290,160"}},
     true,
     {{10, 20, 300, 200}, "./a.bmp", {270, 4, 16, 16}, "Close", "./b.bmp", {5, 30, 290, 160}}},
    {"blanks before numbers and words are allowed",
     {{"WQMainWnd", " 10, 20,\t300, 200,  ./a.bmp  "}, {"WQCloseBtn", "-1,+2,3,4,x   ,y"}, {"WQWebCtrl", "1,2,3,4"}},
     true,
     {{10, 20, 300, 200}, "./a.bmp", {-1, 2, 3, 4}, "x", "y", {1, 2, 3, 4}}},
    {"an empty file keeps the defaults", {}, false, kDefaults},
    {"a missing close button key keeps what came before it",
     {{"WQMainWnd", "10,20,300,200,./a.bmp"}, {"WQWebCtrl", "5,30,290,160"}},
     false,
     {{10, 20, 300, 200}, "./a.bmp", {356, 8, 20, 20}, "", "./WQ/WQCloseBtn.bmp", {12, 33, 371, 305}}},
    {"a missing web control key",
     {{"WQMainWnd", "10,20,300,200,./a.bmp"}, {"WQCloseBtn", "270,4,16,16,Close ,./b.bmp"}},
     false,
     {{10, 20, 300, 200}, "./a.bmp", {270, 4, 16, 16}, "Close", "./b.bmp", {12, 33, 371, 305}}},
    {"a missing field keeps the fields read before it",
     {{"WQMainWnd", "10,20,300,200"}, {"WQCloseBtn", "270,4,16,16,Close ,./b.bmp"}, {"WQWebCtrl", "5,30,290,160"}},
     false,
     {{10, 20, 300, 200}, "./WQ/WQMainWnd.bmp", {356, 8, 20, 20}, "", "./WQ/WQCloseBtn.bmp", {12, 33, 371, 305}}},
    {"a caption followed directly by the comma swallows the path",
     {{"WQMainWnd", "10,20,300,200,./a.bmp"}, {"WQCloseBtn", "270,4,16,16,Close,x.bmp"}, {"WQWebCtrl", "5,30,290,160"}},
     false,
     {{10, 20, 300, 200}, "./a.bmp", {270, 4, 16, 16}, "Close,x.bmp", "./WQ/WQCloseBtn.bmp", {12, 33, 371, 305}}},
    {"a blank before a comma after a number fails",
     {{"WQMainWnd", "10 ,20,300,200,./a.bmp"}},
     false,
     {{10, 100, 396, 385}, "./WQ/WQMainWnd.bmp", {356, 8, 20, 20}, "", "./WQ/WQCloseBtn.bmp", {12, 33, 371, 305}}},
    {"a 1,000-character path is cut to 259 and the rest still reads",
     {{"WQMainWnd", "10,20,300,200," + kLongPath}, {"WQCloseBtn", "270,4,16,16," + kLongPath + " ," + kLongPath},
      {"WQWebCtrl", "5,30,290,160"}},
     true,
     {{10, 20, 300, 200}, kLongPath.substr(0, 259), {270, 4, 16, 16}, kLongPath.substr(0, 259),
      kLongPath.substr(0, 259), {5, 30, 290, 160}}},
    {"a number without digits fails",
     {{"WQMainWnd", "10,20,-,200,./a.bmp"}},
     false,
     {{10, 20, 396, 385}, "./WQ/WQMainWnd.bmp", {356, 8, 20, 20}, "", "./WQ/WQCloseBtn.bmp", {12, 33, 371, 305}}},
    {"a value ends at its first NUL",
     {{"WQMainWnd", std::string("10,20,300,200,./a.bmp\0tail", 26)}, {"WQCloseBtn", std::string("1,2,3,4,c \0,d", 13)}},
     false,
     {{10, 20, 300, 200}, "./a.bmp", {1, 2, 3, 4}, "c", "./WQ/WQCloseBtn.bmp", {12, 33, 371, 305}}},
};

TEST(PanelConfig, LoadsEachFileAsTheFormsRead) {
  for (const FileCase& c : kFiles) {
    SCOPED_TRACE(c.name);
    // A fresh object for each row rather than Instance(), whose fields would carry over from one
    // row to the next.
    CPanelConfig config;
    EXPECT_EQ(c.loads, config.Load(From(c.values)));
    ExpectLayout(c.want, config);
  }
}

TEST(PanelConfig, ReadsTheKeysInOrderAndStopsAtTheFirstFailure) {
  std::vector<std::string> asked;
  CPanelConfig config;
  // The key is recorded before the answer is chosen, so the size is 2 exactly while the second key
  // is asked for. That answer has a caption but no bitmap path, so WQCloseBtn fails and WQWebCtrl
  // must not be requested.
  EXPECT_FALSE(config.Load([&](const char* key) {
    asked.push_back(key);
    return std::string(asked.size() == 2 ? "1,2,3,4,c" : "1,2,3,4,x.bmp");
  }));
  EXPECT_EQ((std::vector<std::string>{"WQMainWnd", "WQCloseBtn"}), asked);
}

TEST(PanelConfig, OneLayoutPerProcess) {
  CPanelConfig& first = CPanelConfig::Instance();
  EXPECT_EQ(&first, &CPanelConfig::Instance());
}

// What the unbounded C form reads from a value: how many fields it converted and the texts it wrote.
struct ScanfResult {
  int fields = 0;
  int32_t n[4] = {};
  std::string text[2];
};

// `texts` must equal the number of %s in `format`, as it picks the call with the matching number
// of arguments.
ScanfResult Scanf(const char* format, int texts, const std::string& value) {
  ScanfResult r;
  // A word read by %s cannot be longer than the value itself, so size + 1 bytes hold it with its
  // terminator and the unbounded format cannot overrun.
  std::vector<char> a(value.size() + 1, '\0'), b(value.size() + 1, '\0');
  int n[4] = {};
  const int got = texts == 0   ? std::sscanf(value.c_str(), format, &n[0], &n[1], &n[2], &n[3])
                  : texts == 1 ? std::sscanf(value.c_str(), format, &n[0], &n[1], &n[2], &n[3], a.data())
                               : std::sscanf(value.c_str(), format, &n[0], &n[1], &n[2], &n[3], a.data(), b.data());
  // sscanf returns EOF, a negative number, when the input ends before the first conversion, as for
  // ""; that counts as no fields.
  r.fields = got < 0 ? 0 : got;
  for (int i = 0; i < 4; ++i) r.n[i] = n[i];
  r.text[0] = a.data();
  r.text[1] = b.data();
  return r;
}

// Values made of the bytes that matter to the forms, some long enough to overrun a 260-byte field.
std::string RandomValue(std::mt19937& rng) {
  // The comma stands four times among the 24 characters to make it likelier that a value gets past
  // its first number.
  static const char kAlphabet[] = "0123456789,,,,  \t-+ab.\\/";
  // The distribution includes both its ends and sizeof counts the terminator, so the last usable
  // index is sizeof - 2.
  std::uniform_int_distribution<int> length(0, 40), pick(0, sizeof kAlphabet - 2), word(0, 9);
  std::string value;
  const int n = length(rng);
  for (int i = 0; i < n; ++i) {
    value += kAlphabet[pick(rng)];
    // About one character in ten is followed by a run of 1 to 400 'w', which takes some words past
    // the 259 bytes a field keeps.
    if (word(rng) == 0) value += std::string(std::uniform_int_distribution<int>(1, 400)(rng), 'w');
  }
  return value;
}

TEST(PanelConfig, EveryFormReadsWhatTheUnboundedScanfReads) {
  // Pointers to members let one loop run the three parsers, each with the rectangle it fills.
  struct Form {
    const char* name;
    const char* format;
    int texts;
    bool (CPanelConfig::*parse)(const std::string&);
    LayoutRect CPanelConfig::*rect;
  };
  const Form kForms[] = {
      {"WQMainWnd", "%d,%d,%d,%d,%s", 1, &CPanelConfig::ParseMainWnd, &CPanelConfig::panel},
      {"WQCloseBtn", "%d,%d,%d,%d,%s ,%s", 2, &CPanelConfig::ParseCloseBtn, &CPanelConfig::close_button},
      {"WQWebCtrl", "%d,%d,%d,%d", 0, &CPanelConfig::ParseWebCtrl, &CPanelConfig::web_ctrl},
  };
  // A fixed seed gives the same values on each run, so a failure can be repeated.
  std::mt19937 rng(20);
  std::vector<std::string> values = {"", "1,2,3,4", "1,2,3,4,a", "1,2,3,4,a ,b", "1,2,3,4,a,b", " 1, 2, 3, 4, a , b",
                                     "1,2,3,4,a\t,b", "1,,2", "-0,+0,-7,9,-", "1,2,3,4, ", "1,2,3,4,a , "};
  for (int i = 0; i < 20000; ++i) values.push_back(RandomValue(rng));
  for (const Form& form : kForms) {
    for (const std::string& value : values) {
      SCOPED_TRACE(std::string(form.name) + " [" + value + "]");
      const ScanfResult want = Scanf(form.format, form.texts, value);
      CPanelConfig config;
      // Cleared first, so that a field the parser forgot to write cannot pass by holding a
      // matching default.
      config.panel = config.close_button = config.web_ctrl = LayoutRect{0, 0, 0, 0};
      config.panel_bitmap[0] = config.close_caption[0] = config.close_bitmap[0] = '\0';
      const bool parsed = (config.*form.parse)(value);
      ASSERT_EQ(want.fields == 4 + form.texts, parsed);
      const LayoutRect& rect = config.*form.rect;
      const int32_t got[4] = {rect.x, rect.y, rect.width, rect.height};
      // Only fields that scanf converted are compared; "1,,2" gives one, so just x is checked.
      for (int f = 0; f < 4 && f < want.fields; ++f) ASSERT_EQ(want.n[f], got[f]) << "field " << f;
      // The first text is the caption for the close button and the skin path for the panel. The
      // web control has no texts, so its choice here is not used.
      const char* texts[2] = {form.texts == 2 ? config.close_caption : config.panel_bitmap, config.close_bitmap};
      // Text t is conversion number 5 + t. "1,2,3,4,a,b" in the close button form converts five
      // fields: the caption "a,b" is compared, the bitmap path is not, and the parse must answer
      // false.
      for (int t = 0; t < form.texts && 4 + t < want.fields; ++t) {
        ASSERT_EQ(want.text[t].substr(0, kLayoutTextSize - 1), texts[t]) << "text " << t;
      }
    }
  }
}

}  // namespace
}  // namespace panel
