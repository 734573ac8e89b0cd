// The voice and overlay SDK binding through VeldraClient.dll, over a stand-in "pipFactory.dll" that logs every
// call and fires events from its own thread, and a stand-in updater.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/windows_lean.h"
#include "login/voice/voice_test_fixture_win.h"

namespace {

using namespace login_testing;

// One folder for the whole run: the SDK stays loaded once the module has loaded it.
const FakePip& Pip() {
  static testing_support::TempDir* folder = new testing_support::TempDir();
  static const FakePip pip = FakePip::LoadFrom(folder->path().string());
  return pip;
}

class VoiceSdk : public VoiceTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(library_.loaded());
    ASSERT_TRUE(Pip().bound());
    Pip().Configure("", 0, 0);
  }
};

TEST_F(VoiceSdk, StartsTheSdkInItsOrder) {
  ASSERT_TRUE(Init(7));
  EXPECT_EQ(FullStart(7, false), Pip().Log());
  EXPECT_EQ(0, UpdaterRuns());
  EXPECT_EQ(1u, VisibleOwnedWindows(host_.hwnd()).size()) << "then the start-up goes on to the chooser";
}

TEST_F(VoiceSdk, AnSdkThatCannotBeBoundRunsTheUpdaterOnceAndEndsTheStartUp) {
  struct Case { const char* name; const char* missing; int init_result; std::vector<std::string> one_load; };
  // The binding asks for functions in a fixed order and stops at the first refusal, so the
  // expected log ends with the request for YYPIP_LoginCancel itself and holds none of the later
  // names.
  std::vector<std::string> up_to_cancel = {"YYPIP_InitInterface"};
  for (const std::string& name : PipFetchOrder()) {
    up_to_cancel.push_back("GetInterface(" + name + ")");
    if (name == "YYPIP_LoginCancel") break;
  }
  const Case cases[] = {
      {"a function the SDK does not hand out", "YYPIP_LoginCancel", 0, up_to_cancel},
      {"an initialisation that fails", "", -1, {"YYPIP_InitInterface"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases share dir_, so the updater's log is emptied to make UpdaterRuns count this case
    // alone.
    dir_.Write("updater.log", "");
    Pip().Configure(c.missing, c.init_result, 0);
    ASSERT_TRUE(Init(7)) << "Init still reports success";
    std::vector<std::string> expected = c.one_load;
    expected.insert(expected.end(), c.one_load.begin(), c.one_load.end());  // before and after the updater
    EXPECT_EQ(expected, Pip().Log());
    EXPECT_EQ(1, UpdaterRuns());
    EXPECT_TRUE(VisibleOwnedWindows(host_.hwnd()).empty()) << "no chooser, no route";
    Pip().Configure("", 0, 0);
    EXPECT_EQ(0u, library_.Slot(kJoinChannel, {5}).eax);
    library_.Slot(kRenderGUI, {});
    EXPECT_TRUE(Pip().Log().empty()) << "an unbound SDK is not called";
    library_.Slot(kUninit, {});
  }
}

TEST_F(VoiceSdk, SlotsForwardToTheSdk) {
  ASSERT_TRUE(Init(0));
  // Drops the start-up's lines, so the log compared below begins with the first slot call.
  Pip().Configure("", 0, 0);
  const char* key = "login-key";
  const char* no_key = nullptr;
  library_.Slot(kRenderGUI, {});
  // 0xFFFFFFFE reaches the SDK as the signed value -2.
  library_.Slot(kGameWndMessage, {1, 0xFFFFFFFEu, 3});
  // The slot takes the address of the key pointer, not the key; a null key shows up in the log as
  // an empty text.
  library_.Slot(kSetLoginKey, {Arg(&key)});
  library_.Slot(kSetLoginKey, {Arg(&no_key)});
  // The result is a signed 8-bit value: only the low byte of the stack argument counts.
  for (uint32_t raw : {0u, 0x100u, 1u, 0x7Fu, 0xFFu, 0x80u}) library_.Slot(kSetLoginResult, {raw});
  library_.Slot(kShowOpenId, {1});
  library_.Slot(kShowOpenId, {0x100});  // false: only the low byte counts
  library_.Slot(kDestoryUI, {});
  library_.Slot(kSetMsgShow, {1});
  library_.Slot(kSetMsgShow, {0});
  EXPECT_EQ(51u, library_.Slot(kJoinChannel, {5}).eax);  // the stand-in answers channel * 10 + 1
  RECT rect;
  GetWindowRect(host_.hwnd(), &rect);
  // Centres a panel of 280 by 170 in the host window. The fixture's 801 by 451 window gives (801 -
  // 280) / 2 = 260 and (451 - 170) / 2 = 140.
  const int x = (rect.right - rect.left - 280) / 2;
  const int y = (rect.bottom - rect.top - 170) / 2;
  // The six login results log in pairs: 0 and 0x100 (low byte 0) succeed, 1 and 0x7F (positive)
  // fail, 0xFF (-1) and 0x80 (-128) cancel. YYPIP_JoinChannel(0) matches no slot call of its own
  // above; the module adds it between hiding the messages and joining channel 5.
  const std::vector<std::string> expected = {
      "YYPIP_RenderGUI",
      "YYPIP_GameWndMessage(1,-2,3)",
      "YYPIP_SetLoginKey(login-key)",
      "YYPIP_SetLoginKey()",
      "YYPIP_LoginSucceed",
      "YYPIP_LoginSucceed",
      "YYPIP_LoginFailure()",
      "YYPIP_LoginFailure()",
      "YYPIP_LoginCancel()",
      "YYPIP_LoginCancel()",
      "YYPIP_ShowOpenId(1," + std::to_string(x) + "," + std::to_string(y) + ")",
      "YYPIP_ShowOpenId(0,0,0)",
      "YYPIP_DestoryUI",
      "YYPIP_SetMsgShow(1)",
      "YYPIP_SetMsgShow(0)",
      "YYPIP_JoinChannel(0)",
      "YYPIP_JoinChannel(5)",
  };
  EXPECT_EQ(expected, Pip().Log());
}

// In the small window x is (101 - 280) / 2 = -179 / 2 = -89 and y is (61 - 170) / 2 = -109 / 2 =
// -54. An arithmetic right shift in place of the division would give -90 and -55, so this case
// tells the two apart.
TEST_F(VoiceSdk, TheOpenIdPanelIsCentredWithDivisionsTowardZero) {
  struct Case { int width; int height; int x; int y; };
  const Case cases[] = {
      {801, 451, 260, 140},  // 260.5 and 140.5 cut down
      {101, 61, -89, -54},   // -89.5 and -54.5 cut toward zero, not down
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    // A bare popup has no caption or sizing frame, so Windows does not enlarge it to the minimum
    // size of a framed window; the asserts confirm that the size was taken.
    HostWindow host(10, 10, c.width, c.height, WS_POPUP);
    ASSERT_EQ(c.width, WindowSize(host.hwnd()).cx);
    ASSERT_EQ(c.height, WindowSize(host.hwnd()).cy);
    ASSERT_TRUE(library_.SlotBool(kInit, {Arg(host.hwnd()), 0}));
    Pip().Configure("", 0, 0);
    library_.Slot(kShowOpenId, {1});
    EXPECT_EQ(std::vector<std::string>{"YYPIP_ShowOpenId(1," + std::to_string(c.x) + "," + std::to_string(c.y) + ")"},
              Pip().Log());
    library_.Slot(kUninit, {});
  }
}

TEST_F(VoiceSdk, EventsReachTheHostsSink) {
  ASSERT_TRUE(Init(0));
  EXPECT_FALSE(library_.SlotBool(kSetSink, {0})) << "a null sink is refused; the first one stays";
  const HWND wait = WaitWindow();
  ASSERT_NE(nullptr, wait);

  // The dialog must be visible before the event, or the hiding could not be observed; SW_SHOWNA
  // shows it without activating it.
  ShowWindow(wait, SW_SHOWNA);
  EXPECT_EQ(1, Pip().FireNumber(2, 0));
  // ShowWindowAsync only hands the request to the thread that owns the dialog, so this thread has
  // to pump messages before the dialog goes away.
  EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(wait); }, 3000)) << "event 2 hides the wait dialog";
  ShowWindow(wait, SW_SHOWNA);
  EXPECT_EQ(1, Pip().Fire(3, "key-9"));
  EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(wait); }, 3000)) << "event 3 too";
  EXPECT_EQ(1, Pip().Fire(3, nullptr));
  // None of these may reach the sink: with the argument 1, events 1, 4 and 5 become debugger
  // texts, and 0, 6 and -1 are unknown.
  for (int event : {1, 4, 5, 0, 6, -1}) EXPECT_EQ(1, Pip().FireNumber(event, 1)) << event;
  // Event 2 is recorded as an empty code and the type yy, event 3 as its key, so the null key
  // leaves nothing after the colon.
  const std::vector<std::string> expected = {"1:|yy", "2:key-9", "2:"};
  EXPECT_EQ(expected, sink_.Calls());
}

TEST_F(VoiceSdk, AnEventWhileTheUiThreadWaitsInTheSdkDoesNotWaitForIt) {
  Pip().Configure("", 0, 2);
  ASSERT_TRUE(Init(0));
  const HWND wait = WaitWindow();
  ASSERT_NE(nullptr, wait);
  ShowWindow(wait, SW_SHOWNA);
  library_.Slot(kRenderGUI, {});  // the stand-in fires event 2 and waits for the callback before returning
  // This thread pumped no messages during RenderGUI. Had the callback hidden the dialog with a
  // plain ShowWindow, it would have waited for this thread while this thread waited for it. A
  // negative time means the callback did not return.
  const int took = Pip().RenderFireMs();
  EXPECT_GE(took, 0) << "the callback did not return while the user-interface thread waited";
  EXPECT_LT(took, 4000);
  EXPECT_EQ(std::vector<std::string>{"1:|yy"}, sink_.Calls());
  EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(wait); }, 3000));
}

// Two stages: first the module is released while the library is still held, so the snapshot has no
// sink to offer; then the library is freed as well, and only the pin taken when the callback was
// handed to the SDK keeps its code mapped. Without the pin the last two events would jump into
// unloaded memory.
TEST_F(VoiceSdk, EventsAfterTheModuleOrTheLibraryWentReachNobody) {
  ASSERT_TRUE(Init(0));
  library_.Slot(kUninit, {});
  library_.ReleaseHandle();
  EXPECT_EQ(1, Pip().FireNumber(2, 0));
  EXPECT_EQ(1, Pip().Fire(3, "late"));
  EXPECT_TRUE(sink_.Calls().empty());

  ASSERT_TRUE(library_.Free());
  EXPECT_NE(nullptr, GetModuleHandleA("VeldraClient.dll")) << "the SDK keeps the callback: the library stays";
  EXPECT_EQ(1, Pip().FireNumber(2, 0));
  // Event 4 takes the debugger text path, which works without a module.
  EXPECT_EQ(1, Pip().FireNumber(4, 9));
  EXPECT_TRUE(sink_.Calls().empty());
}

}  // namespace
