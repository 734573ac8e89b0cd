// The window wrapper family in this process: the skin region read back from Windows and checked against the
// per-pixel walk it replaces, the erase handler's clipping, the skinned button's frames and states (the
// hover through the real mouse tracking), what a skinned window passes to its parent, and the wrapper's
// handle after Windows destroyed the window.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/windows_lean.h"
#include "panel/skin_button_win.h"
#include "panel/skin_wnd_win.h"
#include "panel/testing/bitmap_file.h"
#include "testing/temp_dir.h"
#include "webctrl/testing/host_window_win.h"

namespace panel {
namespace {

using panel_testing::BitmapFile;
using panel_testing::kMagenta;
using panel_testing::PixelColor;

// These tests drive real windows and compare what Windows reports with expected values. Region
// tests write a bitmap, load it into a window, read the window's region back and compare it with a
// region built pixel by pixel. Paint tests send WM_ERASEBKGND with a memory canvas as the DC and
// read single pixels. Button tests share a fixture whose strip gives each state its own colour, so
// a pixel tells which frame was drawn. Parent tests use a recording window, whose posted messages
// show up only once its queue is pumped.
std::string RectsOf(HRGN region) {
  const DWORD size = GetRegionData(region, 0, nullptr);
  std::vector<uint8_t> data(size);
  if (size == 0 || GetRegionData(region, size, reinterpret_cast<RGNDATA*>(data.data())) != size) return "(none)";
  const auto* header = reinterpret_cast<const RGNDATAHEADER*>(data.data());
  const auto* rects = reinterpret_cast<const RECT*>(data.data() + header->dwSize);
  std::string text;
  for (DWORD i = 0; i < header->nCount; ++i) {
    text += "(" + std::to_string(rects[i].left) + "," + std::to_string(rects[i].top) + "," +
            std::to_string(rects[i].right) + "," + std::to_string(rects[i].bottom) + ")";
  }
  return text;
}

// The walk the one-pass region replaces: GetPixel on the bitmap in a memory DC, one CombineRgn per run, runs
// offset by the client area's place in the window, over the window's frame (window rectangle XOR client).
HRGN WalkedRegion(HWND window, HBITMAP bitmap, COLORREF key) {
  // A window region is in window coordinates, while the bitmap starts at the client area. The
  // origin is therefore the client corner in screen coordinates minus the window corner: a
  // one-pixel border gives (1,1), and a plain popup gives (0,0).
  RECT window_rect{}, client{};
  GetWindowRect(window, &window_rect);
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  origin.x -= window_rect.left;
  origin.y -= window_rect.top;
  HRGN region = CreateRectRgn(0, 0, window_rect.right - window_rect.left, window_rect.bottom - window_rect.top);
  HRGN inner = CreateRectRgn(origin.x, origin.y, origin.x + client.right, origin.y + client.bottom);
  // The client rectangle lies inside the window rectangle, so XOR leaves just the frame. For a
  // popup without a border the two are equal and the region starts out empty.
  CombineRgn(region, region, inner, RGN_XOR);
  DeleteObject(inner);
  BITMAP info{};
  GetObjectA(bitmap, sizeof info, &info);
  // GetClientRect has zero for left and top, so right and bottom are the client size. The smaller
  // extent wins: a 20 x 12 bitmap in an 8 x 6 window is walked over 8 x 6 pixels.
  const int width = std::min<LONG>(info.bmWidth, client.right);
  const int height = std::min<LONG>(info.bmHeight, client.bottom);
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(memory, bitmap);
  for (int y = 0; y < height; ++y) {
    int x = 0;
    while (x < width) {
      while (x < width && GetPixel(memory, x, y) == key) ++x;
      const int start = x;
      while (x < width && GetPixel(memory, x, y) != key) ++x;
      // A row that ends in key colour leaves start equal to x at the width, which is no run.
      // Otherwise x is one past the last ink pixel, matching the exclusive right edge of a region:
      // ink at 10 to 19 gives 10 and 20.
      if (x > start) {
        HRGN run = CreateRectRgn(start + origin.x, y + origin.y, x + origin.x, y + origin.y + 1);
        CombineRgn(region, region, run, RGN_OR);
        DeleteObject(run);
      }
    }
  }
  // The bitmap belongs to the window under test, so it is taken out of this DC before the DC goes.
  // The caller owns the returned region and has to delete it.
  SelectObject(memory, old);
  DeleteDC(memory);
  return region;
}

class PanelWindowsTest : public ::testing::Test {
 protected:
  std::string WriteBitmap(const std::string& name, int width, int height, const PixelColor& color) {
    return dir_.Write(name, BitmapFile(width, height, color)).string();
  }
  testing_support::TempDir dir_;
};

// One skin and one window, sized separately so that the bitmap can be larger or smaller than the
// client area. The colour function is asked for each pixel by x and y.
struct RegionCase {
  const char* name;
  int bitmap_width, bitmap_height;
  PixelColor color;
  int window_width, window_height;
  DWORD style;
  const char* want;  // null: compared with the walk only
};

TEST_F(PanelWindowsTest, SkinRegionHasTheRectanglesOfThePerPixelWalk) {
  // The fixed seed gives the same noise in each run, so a failure can be repeated.
  std::mt19937 rng(104);
  std::vector<uint32_t> noise(37 * 23);
  // About half the pixels are key colour. The near miss 0xFE00FF has to count as ink, which fails
  // any comparison that allows a tolerance.
  for (uint32_t& c : noise) c = rng() % 2 ? kMagenta : rng() % 2 ? 0x00FF00u : 0xFE00FFu;  // one off the key
  // Region data joins neighbouring rows that have the same spans. The two equal rows of the band
  // case therefore give rectangles two pixels high, while the differing rows of the 40-pixel case
  // stay apart as (10,0,20,1) and (0,1,40,2).
  const RegionCase kCases[] = {
      {"key colour everywhere", 8, 6, [](int, int) { return kMagenta; }, 8, 6, WS_POPUP, ""},
      {"key colour nowhere", 8, 6, [](int, int) { return 0x102030u; }, 8, 6, WS_POPUP, "(0,0,8,6)"},
      {"a band of key colour", 8, 2, [](int x, int) { return x == 3 || x == 4 ? kMagenta : 0x102030u; }, 8, 2,
       WS_POPUP, "(0,0,3,2)(5,0,8,2)"},
      {"ink at the right edge only", 8, 3, [](int x, int) { return x == 7 ? 0x102030u : kMagenta; }, 8, 3,
       WS_POPUP, "(7,0,8,3)"},
      {"the first row key colour save pixels 10 to 19", 40, 2,
       [](int x, int y) { return y == 0 && (x < 10 || x > 19) ? kMagenta : 0x102030u; }, 40, 2, WS_POPUP,
       "(10,0,20,1)(0,1,40,2)"},
      {"a bitmap larger than the client area is clipped to it", 20, 12, [](int, int) { return 0x102030u; }, 8, 6,
       WS_POPUP, "(0,0,8,6)"},
      {"a bitmap smaller than the window shapes only its own area", 4, 3, [](int, int) { return 0x102030u; }, 8, 6,
       WS_POPUP, "(0,0,4,3)"},
      {"noise", 37, 23, [&](int x, int y) { return noise[static_cast<size_t>(y * 37 + x)]; }, 37, 23, WS_POPUP,
       nullptr},
      {"a bordered window keeps its frame", 10, 6, [](int x, int) { return x < 5 ? kMagenta : 0x102030u; }, 14, 10,
       WS_POPUP | WS_BORDER, nullptr},
  };
  for (const RegionCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = WriteBitmap("skin.bmp", c.bitmap_width, c.bitmap_height, c.color);
    CSkinWnd window;
    ASSERT_TRUE(window.CreateEx(0, c.style, "skin", 0, 0, c.window_width, c.window_height, nullptr));
    // The bitmap has to be loaded before the region is turned on, because without one
    // SetSkinRegion leaves the window unshaped.
    ASSERT_TRUE(window.LoadBitmap(path.c_str()));
    window.SetSkinRegion(true);
    // GetWindowRgn copies into a region that must already exist, hence the empty one.
    HRGN actual = CreateRectRgn(0, 0, 0, 0);
    const int kind = GetWindowRgn(window.GetHwnd(), actual);
    // ERROR means the window has no region at all. An empty region is a different answer, so the
    // case with key colour everywhere passes here and then gives an empty string, not "(none)".
    ASSERT_NE(ERROR, kind);
    HRGN walked = WalkedRegion(window.GetHwnd(), window.bitmap(), kMagenta);
    EXPECT_EQ(RectsOf(walked), RectsOf(actual));
    EXPECT_TRUE(EqualRgn(walked, actual));
    // The literal guards against the walk and the window being wrong in the same way.
    if (c.want) {
      EXPECT_EQ(c.want, RectsOf(actual));
    }
    DeleteObject(walked);
    DeleteObject(actual);
  }
}

TEST_F(PanelWindowsTest, SkinRegionNeedsABitmapAndATurnedOnFlag) {
  CSkinWnd window;
  ASSERT_TRUE(window.CreateEx(0, WS_POPUP, "skin", 0, 0, 8, 6, nullptr));
  window.SetSkinRegion(true);  // no bitmap: stays off, no region set
  HRGN region = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(ERROR, GetWindowRgn(window.GetHwnd(), region));
  EXPECT_FALSE(window.LoadBitmap((dir_.path() / "missing.bmp").string().c_str()));
  EXPECT_FALSE(window.has_bitmap());
  DeleteObject(region);
}

// A memory canvas of the screen's format filled with one colour.
class Canvas {
 public:
  Canvas(int width, int height, COLORREF fill) {
    // The bitmap is made from the screen DC because a new memory DC holds a monochrome one-pixel
    // bitmap, and a bitmap compatible with that would have no colours.
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    bits_ = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, bits_);
    RECT all{0, 0, width, height};
    HBRUSH brush = CreateSolidBrush(fill);
    FillRect(dc_, &all, brush);
    DeleteObject(brush);
  }
  ~Canvas() {
    // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back
    // first.
    SelectObject(dc_, old_);
    DeleteObject(bits_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }

 private:
  HDC dc_;
  HBITMAP bits_;
  HGDIOBJ old_;
};

TEST_F(PanelWindowsTest, EraseBackgroundPaintsTheBitmapClippedToTheClientArea) {
  // Colours here are in COLORREF order, as GetPixel returns them: 0x0000C0 is red, 0x00C000 green.
  // The split at x = 10 shows that the picture is clipped at 12 and not squeezed into the client
  // width.
  const std::string path = WriteBitmap("skin.bmp", 20, 12, [](int x, int) { return x < 10 ? 0x0000C0u : 0x00C000u; });
  CSkinWnd window;
  ASSERT_TRUE(window.CreateEx(0, WS_POPUP, "skin", 0, 0, 12, 6, nullptr));
  ASSERT_TRUE(window.LoadBitmap(path.c_str()));
  Canvas canvas(30, 20, 0x808080);
  EXPECT_EQ(1, SendMessageA(window.GetHwnd(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.dc()), 0));
  EXPECT_EQ(0x0000C0u, canvas.At(0, 0));
  // (11,5) is the last pixel of the 12 x 6 client area; the two probes after it are the first ones
  // outside.
  EXPECT_EQ(0x00C000u, canvas.At(11, 5));
  EXPECT_EQ(0x808080u, canvas.At(12, 0));  // beyond the client width
  EXPECT_EQ(0x808080u, canvas.At(0, 6));   // beyond the client height
}

// A four-frame strip 16 x 10 per frame; each frame one colour with the key colour at its top-left pixel.
const COLORREF kFrameColors[4] = {0x0000A0, 0x00A000, 0xA00000, 0x505050};
// Differs from the four frame colours and from the key, so a pixel left unpainted can be told from
// a painted one.
const COLORREF kCanvasColor = 0x0A0B0C;

class SkinButtonTest : public PanelWindowsTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host_.hwnd());
    host_.Show();
    UpdateWindow(host_.hwnd());
    // The key pixels lie at x = 0, 16, 32 and 48 of the top row. x / 16 picks the frame, so the
    // index into kFrameColors equals the state's value.
    strip_ = WriteBitmap("button.bmp", 64, 10, [](int x, int y) {
      return x % 16 == 0 && y == 0 ? kMagenta : kFrameColors[x / 16];
    });
    // Created at 50 x 40, unlike a 16 x 10 frame, so that a resize shows. No bitmap is loaded yet;
    // each test does that or checks its failure.
    ASSERT_TRUE(button_.Create("Close", 40, 30, 50, 40, host_.hwnd(), 0x1001));
  }
  // The frame the button paints now, by its colour (-1: none of the four).
  int PaintedFrame() {
    // A fresh canvas for each call keeps an earlier frame from being read again.
    Canvas canvas(16, 10, kCanvasColor);
    EXPECT_EQ(1, SendMessageA(button_.GetHwnd(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.dc()), 0));
    EXPECT_EQ(kCanvasColor, canvas.At(0, 0)) << "the key colour is left out";
    for (int i = 0; i < 4; ++i) {
      // (8,5) is inside the frame, away from its key pixel.
      if (canvas.At(8, 5) == kFrameColors[i]) return i;
    }
    return -1;
  }
  void Send(UINT message) { SendMessageA(button_.GetHwnd(), message, 0, MouseLParam(3, 3)); }

  // Declared before the button, so the button is destroyed first, while its parent still exists.
  browser_double::HostWindow host_{640, 480, browser_double::HostWindow::kPopup};
  std::string strip_;
  CSkinButton button_;
};

TEST_F(SkinButtonTest, TakesTheSizeOfOneFrameAndDrawsItsOwnFace) {
  ASSERT_TRUE(button_.LoadBitmap(strip_.c_str()));
  RECT rect{};
  GetWindowRect(button_.GetHwnd(), &rect);
  // Two points are one RECT: both corners go from screen to host client coordinates, which shows
  // that the resize kept the place (40,30).
  MapWindowPoints(nullptr, host_.hwnd(), reinterpret_cast<POINT*>(&rect), 2);
  EXPECT_EQ(40, rect.left);
  EXPECT_EQ(30, rect.top);
  EXPECT_EQ(16, rect.right - rect.left);
  EXPECT_EQ(10, rect.bottom - rect.top);
  EXPECT_EQ(BS_OWNERDRAW, GetWindowLongA(button_.GetHwnd(), GWL_STYLE) & BS_TYPEMASK);
  char caption[16] = {};
  button_.GetText(caption, sizeof caption);
  EXPECT_STREQ("Close", caption);
}

TEST_F(SkinButtonTest, WithoutItsBitmapKeepsTheLayoutSize) {
  EXPECT_FALSE(button_.LoadBitmap((dir_.path() / "missing.bmp").string().c_str()));
  RECT rect{};
  GetWindowRect(button_.GetHwnd(), &rect);
  EXPECT_EQ(50, rect.right - rect.left);
  EXPECT_EQ(40, rect.bottom - rect.top);
  EXPECT_NE(BS_OWNERDRAW, GetWindowLongA(button_.GetHwnd(), GWL_STYLE) & BS_TYPEMASK);
}

TEST_F(SkinButtonTest, PaintsTheFrameOfEachState) {
  ASSERT_TRUE(button_.LoadBitmap(strip_.c_str()));
  struct Step {
    const char* name;
    UINT message;
    int state;
  };
  // The steps run in order on one button, each starting from the state the step before left.
  // Message 0 sends nothing and checks the initial state.
  const Step kSteps[] = {
      {"starts normal", 0, CSkinButton::kNormal},
      {"hover", WM_MOUSEHOVER, CSkinButton::kHover},
      {"pressed", WM_LBUTTONDOWN, CSkinButton::kPressed},
      {"hovering while pressed stays pressed", WM_MOUSEHOVER, CSkinButton::kPressed},
      {"released over it is hover", WM_LBUTTONUP, CSkinButton::kHover},
      {"left is normal", WM_MOUSELEAVE, CSkinButton::kNormal},
      {"a release without a press changes nothing", WM_LBUTTONUP, CSkinButton::kNormal},
      {"pressed again", WM_LBUTTONDOWN, CSkinButton::kPressed},
      {"left while pressed is normal", WM_MOUSELEAVE, CSkinButton::kNormal},
  };
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.name);
    if (step.message) Send(step.message);
    EXPECT_EQ(step.state, button_.state());
    EXPECT_EQ(step.state, PaintedFrame());
  }
  SCOPED_TRACE("disabled");
  EnableWindow(button_.GetHwnd(), FALSE);
  // Painting comes before the state check because DrawState is what sets kDisabled, on finding the
  // window disabled.
  EXPECT_EQ(CSkinButton::kDisabled, PaintedFrame());
  EXPECT_EQ(CSkinButton::kDisabled, button_.state());
  SCOPED_TRACE("enabled again, the next hover");
  EnableWindow(button_.GetHwnd(), TRUE);
  // Enabling alone does not change the stored state. The hover handler acts in any state but
  // pressed and hover, so it leads from disabled to hover.
  Send(WM_MOUSEHOVER);
  EXPECT_EQ(CSkinButton::kHover, PaintedFrame());
}

TEST_F(SkinButtonTest, HoversAfterTheMouseRestsOnIt) {
  ASSERT_TRUE(button_.LoadBitmap(strip_.c_str()));
  POINT centre{8, 5};
  ClientToScreen(button_.GetHwnd(), &centre);
  // Windows tracks the real pointer, so the cursor has to be over the button before the move
  // message arms the tracking; otherwise a leave would follow at once.
  ASSERT_TRUE(SetCursorPos(centre.x, centre.y));
  SendMessageA(button_.GetHwnd(), WM_MOUSEMOVE, 0, MouseLParam(8, 5));
  TRACKMOUSEEVENT query{};
  query.cbSize = sizeof query;
  // With TME_QUERY the call fills the structure with the tracking now in force and starts none.
  query.dwFlags = TME_QUERY;
  ASSERT_TRUE(TrackMouseEvent(&query));
  EXPECT_EQ(button_.GetHwnd(), query.hwndTrack);
  EXPECT_EQ(static_cast<DWORD>(TME_HOVER | TME_LEAVE), query.dwFlags & (TME_HOVER | TME_LEAVE));
  EXPECT_EQ(CSkinButton::kHoverTimeMs, query.dwHoverTime);
  const DWORD start = GetTickCount();
  // The hover arrives as a posted message, so the loop has to dispatch while it waits, in naps of
  // at most 20 ms. The unsigned difference stays right when the tick count wraps, and ends the
  // wait after 3 seconds.
  while (button_.state() != CSkinButton::kHover && GetTickCount() - start < 3000) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
  EXPECT_EQ(CSkinButton::kHover, button_.state());
}

// A parent that records what reaches it and answers control colours with a value of its own.
class RecordingParent {
 public:
  static constexpr LRESULT kColorAnswer = 0x1234;
  RecordingParent() {
    // A local static registers the class once, however many parents the tests create.
    static const ATOM kClass = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = &RecordingParent::Proc;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.lpszClassName = "PanelTestParent";
      return RegisterClassA(&wc);
    }();
    (void)kClass;
    hwnd_ = CreateWindowExA(0, "PanelTestParent", "parent", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                            GetModuleHandleA(nullptr), this);
  }
  ~RecordingParent() { DestroyWindow(hwnd_); }
  HWND hwnd() const { return hwnd_; }
  // Dispatches what was posted to this thread, then gives the messages seen, as "name wparam" lines.
  std::vector<std::string> Seen() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    return seen_;
  }

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // The object's pointer comes with the creation parameters and is stored at WM_NCCREATE.
    // Messages that arrive before it find a null pointer and get default handling.
    if (message == WM_NCCREATE) {
      SetWindowLongPtrA(window, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lparam)->lpCreateParams));
    }
    auto* self = reinterpret_cast<RecordingParent*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self) {
      const char* name = message == WM_COMMAND ? "WM_COMMAND" : message == WM_CHAR ? "WM_CHAR"
                         : message == WM_CTLCOLORBTN ? "WM_CTLCOLORBTN" : nullptr;
      if (name) self->seen_.push_back(std::string(name) + " " + std::to_string(wparam));
      if (message == WM_CTLCOLORBTN) return kColorAnswer;
    }
    return DefWindowProcA(window, message, wparam, lparam);
  }
  HWND hwnd_ = nullptr;
  std::vector<std::string> seen_;
};

TEST(SkinWnd, PassesCommandsColoursAndEnterToItsParent) {
  RecordingParent parent;
  CSkinWnd window;
  ASSERT_TRUE(window.CreateEx(0, WS_CHILD, "child", 0, 0, 50, 40, parent.hwnd()));
  HWND hwnd = window.GetHwnd();
  // 0x1002 is 4098 and fits in 16 bits, so it is posted and the call returns 0 before the parent
  // has seen it.
  EXPECT_EQ(0, SendMessageA(hwnd, WM_COMMAND, 0x1002, 0));
  SendMessageA(hwnd, WM_COMMAND, 0x10000 | 0x1003, 0);  // a notification code: not passed on
  EXPECT_EQ(RecordingParent::kColorAnswer, SendMessageA(hwnd, WM_CTLCOLORBTN, 77, 0));
  SendMessageA(hwnd, WM_CHAR, VK_RETURN, 1);
  SendMessageA(hwnd, WM_CHAR, 'a', 1);
  // The colour message was sent and is recorded first, although the command was issued before it.
  // The posted command and Enter follow when Seen pumps the queue, in posting order; the letter
  // stays with the child.
  EXPECT_EQ((std::vector<std::string>{"WM_CTLCOLORBTN 77", "WM_COMMAND 4098", "WM_CHAR 13"}), parent.Seen());
}

TEST(SkinWnd, ForgetsItsWindowWhenWindowsDestroysIt) {
  browser_double::HostWindow host;
  CSkinWnd window;
  ASSERT_TRUE(window.CreateEx(0, WS_CHILD, "child", 0, 0, 50, 40, host.hwnd()));
  ASSERT_NE(nullptr, window.GetHwnd());
  // Destroying the host destroys its child too, without a call on the wrapper, which has to notice
  // through the messages of its own window.
  host.Destroy();
  EXPECT_EQ(nullptr, window.GetHwnd());
  EXPECT_FALSE(window.SetText("after"));
  EXPECT_FALSE(window.IsVisible());
}

TEST(SkinWnd, RegistersItsClassOnceForTheHostProcess) {
  CSkinWnd first, second;
  ASSERT_TRUE(first.CreateEx(0, WS_POPUP, "one", 0, 0, 10, 10, nullptr));
  ASSERT_TRUE(second.CreateEx(0, WS_POPUP, "two", 0, 0, 10, 10, nullptr));
  WNDCLASSA wc{};
  // The class is looked up under the executable's module, where CreateEx registers it. The second
  // window finds it there and registers nothing.
  ASSERT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), kPanelClass, &wc));
  EXPECT_EQ(static_cast<UINT>(CS_HREDRAW | CS_VREDRAW), wc.style);
  EXPECT_EQ(GetStockObject(NULL_BRUSH), wc.hbrBackground);
  char name[32] = {};
  GetClassNameA(second.GetHwnd(), name, sizeof name);
  EXPECT_STREQ(kPanelClass, name);
}

}  // namespace
}  // namespace panel
