// The panel window's rules through ZRWQIEClient.dll: the close button and the page's "evaluate" element, the
// UI handler on each completed document, the drag with its XOR frame, the centring on show, and a host
// window that goes first.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "panel/testing/panel_module_fixture_win.h"
#include "panel/wnd_base_win.h"

namespace panel_testing {
namespace {

using panel::MouseLParam;

// Starts each test with a created and visible panel. The mouse points are client coordinates of
// the panel, while Place() answers in the host's coordinates, the same ones the layout uses.
class PanelShownTest : public PanelModuleTest {
 protected:
  void SetUp() override {
    PanelModuleTest::SetUp();
    // A fatal failure in the base SetUp leaves only that function, so it has to be asked for here
    // before the panel is used.
    if (HasFatalFailure()) return;
    ASSERT_EQ(0, CreatePanel());
    ASSERT_TRUE(module().ShowPanel(1, 1, true));
    panel_ = PanelWindow();
    ASSERT_NE(nullptr, panel_);
  }
  // SendMessage returns after the panel has handled the message, so the effect can be checked on
  // the next line.
  void Mouse(UINT message, int x, int y) { SendMessageA(panel_, message, MK_LBUTTON, MouseLParam(x, y)); }
  POINT Place() {
    const RECT rect = InHost(panel_);
    return POINT{rect.left, rect.top};
  }
  HWND panel_ = nullptr;
};

// The close button asks the page first: the element "evaluate" keeps the panel open when its whole
// content is "yes" in any mix of cases. Other content, no content or no such element closes it,
// while a page without a document leaves it open.
TEST_F(PanelShownTest, ThePagesEvaluateElementDecidesWhetherTheCloseButtonCloses) {
  struct Case {
    const char* name;
    bool document;
    const wchar_t* id;
    std::optional<std::wstring> html;
    bool keeps;
  };
  const Case kCases[] = {
      {"\"YES\" keeps the panel", true, L"evaluate", L"YES", true},
      {"\"yes\" keeps it", true, L"evaluate", L"yes", true},
      {"\"yEs\" keeps it", true, L"evaluate", L"yEs", true},
      {"\"no\" closes it", true, L"evaluate", L"no", false},
      {"an empty element closes it", true, L"evaluate", L"", false},
      {"an element without content closes it", true, L"evaluate", std::nullopt, false},
      {"\" yes\" is not \"yes\"", true, L"evaluate", L" yes", false},
      {"a missing element closes it", true, L"other", L"yes", false},
      {"a page without a document leaves it open", false, L"", L"", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(module().ShowPanel(1, 1, false));
    auto document = browser_double::FakeDocument::Create();
    document->AddElement(c.id)->SetInnerHtml(c.html);
    // Set while the panel is hidden, so that the page brought up by the next show has this
    // document. The pointer is raw; each case replaces it, and it is cleared after the loop.
    double_->SetStartDocument(c.document ? document.get() : nullptr);
    ASSERT_TRUE(module().ShowPanel(1, 1, true));
    ASSERT_NE(nullptr, Container());
    if (!c.document) double_->last()->FailDocument();
    // Takes the keyboard focus away from all windows of the thread, so that the host can have it
    // afterwards only because closing gave it back.
    SetFocus(nullptr);
    SendMessageA(GetDlgItem(panel_, 0x1001), BM_CLICK, 0, 0);
    EXPECT_EQ(c.keeps, module().IsVisible());
    EXPECT_EQ(c.keeps, Container() != nullptr) << "closing destroys the web control";
    if (!c.keeps) {
      EXPECT_EQ(host_.hwnd(), GetFocus()) << "the parent has the keyboard focus";
      EXPECT_EQ(0u, double_->last()->sink_count());
    }
  }
  double_->SetStartDocument(nullptr);
}

// Counts the calls instead of only looking for a handler: a second completion of the same address
// must install it again.
TEST_F(PanelShownTest, InstallsTheUIHandlerOnEachCompletedDocument) {
  ASSERT_TRUE(module().ShowPanel(1, 1, false));
  auto document = browser_double::FakeDocument::Create();
  double_->SetStartDocument(document.get());
  ASSERT_TRUE(module().ShowPanel(1, 1, true));
  double_->last()->FireDocumentComplete(nullptr, L"http://127.0.0.1:8/page");
  EXPECT_EQ(1, document->ui_handler_calls());
  EXPECT_NE(nullptr, document->ui_handler());
  double_->last()->FireDocumentComplete(nullptr, L"http://127.0.0.1:8/page");
  EXPECT_EQ(2, document->ui_handler_calls());
  double_->SetStartDocument(nullptr);
}

// The panel moves by the release point minus the press point: (30, 25) - (10, 10) = (20, 15). The
// last move does not count: released at (12, 9) it goes by (2, -1). Without a move in between,
// even a distant release leaves it in place. Both flags are needed to drag, although IsDraggable
// reports just the first.
TEST_F(PanelShownTest, DraggingMovesThePanelByTheMouseDelta) {
  struct Case {
    const char* name;
    bool a, b;
    bool moves;
    int up_x, up_y;
    int dx, dy;
  };
  const Case kCases[] = {
      {"both flags", true, true, true, 30, 25, 20, 15},
      {"only the first flag", true, false, true, 30, 25, 0, 0},
      {"only the second flag", false, true, true, 30, 25, 0, 0},
      {"pressed and released without a move", true, true, false, 30, 25, 0, 0},
      {"released away from the last move", true, true, true, 12, 9, 2, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Puts the panel back, as the case before may have moved it.
    ASSERT_TRUE(module().SetPos(40, 30));
    ASSERT_TRUE(module().SetDraggable(c.a, c.b));
    EXPECT_EQ(c.a, module().IsDraggable());
    Mouse(WM_LBUTTONDOWN, 10, 10);
    if (c.moves) Mouse(WM_MOUSEMOVE, 30, 25);
    Mouse(WM_LBUTTONUP, c.up_x, c.up_y);
    EXPECT_EQ(40 + c.dx, Place().x);
    EXPECT_EQ(30 + c.dy, Place().y);
    EXPECT_NE(panel_, GetCapture());
  }
}

// The host's pixels on the right edge of the frame a drag to (+20, +15) draws, outside the panel.
class DragFrameTest : public PanelShownTest {
 protected:
  // The dragged frame covers x from 60 to 259 and y from 45 to 194, so (259, 100) lies on its
  // right edge. The panel itself ends at x = 239, so this pixel belongs to the host.
  static constexpr int kEdgeX = 40 + 200 + 20 - 1;
  static constexpr int kEdgeY = 100;
  COLORREF Edge() {
    HDC dc = GetDC(host_.hwnd());
    const COLORREF color = GetPixel(dc, kEdgeX, kEdgeY);
    ReleaseDC(host_.hwnd(), dc);
    return color;
  }
  void StartDrag() {
    ASSERT_TRUE(module().SetDraggable(true, true));
    before_ = Edge();
    // GetPixel answers CLR_INVALID outside the visible area, and the comparisons below would then
    // prove nothing.
    ASSERT_NE(CLR_INVALID, before_);
    Mouse(WM_LBUTTONDOWN, 10, 10);
    EXPECT_EQ(panel_, GetCapture());
    Mouse(WM_MOUSEMOVE, 30, 25);
    // XOR with white flips all 24 colour bits, so drawing the same frame a second time restores
    // the pixel.
    ASSERT_EQ(before_ ^ 0xFFFFFFu, Edge()) << "the frame is drawn with XOR";
  }
  COLORREF before_ = 0;
};

TEST_F(DragFrameTest, EachMoveErasesTheFrameDrawnBefore) {
  StartDrag();
  // One pixel further the right edge lies at x = 260, so the watched pixel must have its old
  // colour again.
  Mouse(WM_MOUSEMOVE, 31, 25);
  EXPECT_EQ(before_, Edge());
  Mouse(WM_MOUSEMOVE, 30, 25);
  EXPECT_EQ(before_ ^ 0xFFFFFFu, Edge());
  Mouse(WM_LBUTTONUP, 30, 25);
  EXPECT_EQ(60, Place().x);
  EXPECT_EQ(45, Place().y);
}

TEST_F(DragFrameTest, ReleasedAwayFromTheLastMoveErasesTheFrameOnTheScreen) {
  StartDrag();
  // The frame to erase is the one at (+20, +15), not one at the release point's (+1, 0). A XOR at
  // the new place would leave the old frame and add another.
  Mouse(WM_LBUTTONUP, 11, 10);
  EXPECT_EQ(41, Place().x);
  EXPECT_EQ(before_, Edge()) << "the frame of the last move is gone";
}

TEST_F(DragFrameTest, LosingTheMouseCaptureErasesTheFrameAndEndsTheDrag) {
  StartDrag();
  // Windows tells the panel of the loss with WM_CAPTURECHANGED. The frame must be erased there
  // once; a second XOR on the later button release would draw it again.
  ReleaseCapture();
  EXPECT_EQ(before_, Edge());
  Mouse(WM_LBUTTONUP, 30, 25);
  EXPECT_EQ(40, Place().x) << "the drag ended with the capture";
  EXPECT_EQ(30, Place().y);
  EXPECT_EQ(before_, Edge());
}

// Left hidden: under Xvfb without a window manager, Wine waits 2 s whenever a shown popup it activated is
// hidden or destroyed.
TEST_F(PanelModuleTest, APopupPanelIsDraggedInScreenCoordinates) {
  ASSERT_EQ(0, CreatePanel(0));
  ASSERT_TRUE(module().SetDraggable(true, true));
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  ASSERT_TRUE(module().GetPos(&x0, &y0));
  HWND panel = PanelWindow();
  SendMessageA(panel, WM_LBUTTONDOWN, MK_LBUTTON, MouseLParam(5, 5));
  SendMessageA(panel, WM_MOUSEMOVE, MK_LBUTTON, MouseLParam(12, 8));
  SendMessageA(panel, WM_LBUTTONUP, 0, MouseLParam(12, 8));
  ASSERT_TRUE(module().GetPos(&x1, &y1));
  // The press at (5, 5) and the release at (12, 8) give 7 and 3, added to the screen position
  // because a popup has no parent coordinates.
  EXPECT_EQ(x0 + 7, x1);
  EXPECT_EQ(y0 + 3, y1);
}

// Leaving the parent on one side centres the panel on both axes: (640 - 200) / 2 = 220 and (480 -
// 150) / 2 = 165. For 201 x 151 the halves of 439 and 329 truncate to 219 and 164. Touching the
// edges is still inside, as the 640 x 480 case shows.
TEST_F(PanelModuleTest, ShowingCentresAPanelThatLeavesItsParent) {
  struct Case {
    const char* name;
    const char* main_wnd;
    int x, y;
  };
  const Case kCases[] = {
      {"wholly inside stays", "40,30,200,150,./WQ/main.bmp", 40, 30},
      {"the parent's own size stays", "0,0,640,480,./WQ/main.bmp", 0, 0},
      {"past the right edge", "500,30,200,150,./WQ/main.bmp", 220, 165},
      {"past the bottom", "40,400,200,150,./WQ/main.bmp", 220, 165},
      {"above the top", "40,-1,200,150,./WQ/main.bmp", 220, 165},
      {"left of the left edge", "-1,30,200,150,./WQ/main.bmp", 220, 165},
      {"odd differences truncate", "500,30,201,151,./WQ/main.bmp", 219, 164},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    folder_->WriteLayout(c.main_wnd, kCloseBtn, kWebCtrl);
    // Creating again replaces the panel and reads the layout just written.
    ASSERT_EQ(0, CreatePanel());
    ASSERT_TRUE(module().ShowPanel(1, 1, true));
    EXPECT_EQ(c.x, InHost(PanelWindow()).left);
    EXPECT_EQ(c.y, InHost(PanelWindow()).top);
  }
}

// Destroying the host takes its child, the panel, with it, while the module object lives on. The
// two ShowPanel calls only have to return. SetDraggable still answers true here, unlike on a
// module that has had no Create.
TEST_F(PanelShownTest, EverySlotIsSafeAfterTheHostWindowIsGone) {
  host_.Destroy();
  int x = 0, y = 0;
  EXPECT_FALSE(module().SetPos(1, 1));
  EXPECT_FALSE(module().GetPos(&x, &y));
  EXPECT_FALSE(module().GetSize(&x, &y));
  EXPECT_FALSE(module().IsVisible());
  module().ShowPanel(1, 1, false);
  module().ShowPanel(1, 1, true);
  EXPECT_TRUE(module().SetDraggable(true, true));
}

// Without a control there is no page to ask, and the click then leaves the panel open, as for a
// page without a document.
TEST_F(PanelWithoutWebCtrlTest, TheCloseButtonDoesNothingWithoutAWebControl) {
  EXPECT_EQ(-3, CreatePanel());
  ASSERT_TRUE(module().ShowPanel(1, 1, true));
  SendMessageA(GetDlgItem(PanelWindow(), 0x1001), BM_CLICK, 0, 0);
  EXPECT_TRUE(module().IsVisible());
}

}  // namespace
}  // namespace panel_testing
