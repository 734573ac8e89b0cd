// VeldraClient.dll through its binary contract, as the game client drives it: the exports by ordinal, every slot
// by number with its stack discipline, the start-up over the settings file and the registry preselection, COM
// on the host's thread, and what happens when the host ends the module early or frees the library.
#include <gtest/gtest.h>

#include <atomic>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "common/windows_lean.h"
#include <objbase.h>
#include <iphlpapi.h>

#include "login/testing/host_window_win.h"
#include "login/testing/recording_sink.h"
#include "login/testing/veldra_library_win.h"
#include "runtime/testing/loopback_http_server_win.h"
#include "runtime/testing/loopback_sockets_win.h"
#include "testing/debug_capture_win.h"
#include "testing/temp_dir.h"

namespace {

using namespace login_testing;
using testing_support::ScopedCurrentDir;
using testing_support::TempDir;

// The tracking request reports the first adapter; without one it sends nothing.
bool HasAdapters() {
  // The null buffer asks only for the size needed: with adapters present the answer is
  // ERROR_BUFFER_OVERFLOW, without them another error.
  ULONG size = 0;
  return GetAdaptersInfo(nullptr, &size) == ERROR_BUFFER_OVERFLOW;
}

// Reads one key as the library left it. The default text tells a key that is absent from one that
// is present but empty, which reads as "".
std::string ReadIni(const std::string& path, const char* section, const char* key) {
  char buffer[256] = {};
  GetPrivateProfileStringA(section, key, "<missing>", buffer, sizeof buffer, path.c_str());
  return buffer;
}

// The current user's key SoftWare\KVRA\ActiveGame\<game> with a "source" value; removes the levels it made.
class ScopedPreselection {
 public:
  // Creates the path one level at a time and notes each level that did not exist before, because
  // the destructor has to delete them singly and must leave keys the user already had.
  ScopedPreselection(const std::string& game, const std::string& source) {
    std::string path;
    for (const std::string& level : {std::string("SoftWare"), std::string("KVRA"), std::string("ActiveGame"), game}) {
      path = path.empty() ? level : path + "\\" + level;
      HKEY key = nullptr;
      DWORD disposition = 0;
      if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                          &disposition) != ERROR_SUCCESS) {
        return;
      }
      if (disposition == REG_CREATED_NEW_KEY) created_.push_back(path);
      if (level == game) {
        // The size of a REG_SZ value includes its closing zero, hence the 1 added.
        RegSetValueExA(key, "source", 0, REG_SZ, reinterpret_cast<const BYTE*>(source.c_str()),
                       static_cast<DWORD>(source.size() + 1));
        path_ = path;
      }
      RegCloseKey(key);
    }
  }
  ~ScopedPreselection() {
    // Deepest level first, because RegDeleteKeyA refuses a key that still has subkeys.
    for (auto it = created_.rbegin(); it != created_.rend(); ++it) RegDeleteKeyA(HKEY_CURRENT_USER, it->c_str());
  }
  std::string Source() const {
    char buffer[64] = {};
    // One byte is held back, so the zeroed buffer stays terminated even if the stored text has no
    // closing zero.
    DWORD size = sizeof buffer - 1;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path_.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return "<missing>";
    const LONG rc = RegQueryValueExA(key, "source", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? buffer : "<missing>";
  }

 private:
  std::vector<std::string> created_;
  std::string path_;
};

// Gives each test its own current directory, a host window and the loaded library. The members are
// built in the order declared and destroyed in reverse, so the library object goes first, then the
// window, then the directory change, and the directory itself last.
class VeldraClient : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp() keeps the test body from running without a library or a window.
    ASSERT_TRUE(library_.loaded());
    ASSERT_NE(nullptr, host_.hwnd());
  }
  std::string SettingsPath() const { return (dir_.path() / "Corvane.ini").string(); }
  HWND Host() const { return host_.hwnd(); }
  uint32_t HostArg() const { return Arg(host_.hwnd()); }

  TempDir dir_;
  ScopedCurrentDir cwd_{dir_.path()};
  HostWindow host_{150, 120, 801, 451};
  VeldraLibrary library_;
};

TEST_F(VeldraClient, ExportsHaveTheirOrdinalsAndConventions) {
  const HMODULE module = library_.module();
  EXPECT_EQ(library_.pre_translate(), reinterpret_cast<const void*>(GetProcAddress(module, "DllPreTranslateMessage")));
  EXPECT_EQ(library_.get_module(), reinterpret_cast<const void*>(GetProcAddress(module, "GetVeldraModule")));
  EXPECT_EQ(library_.release_handle(), reinterpret_cast<const void*>(GetProcAddress(module, "ReleaseHandle")));

  library_.ReleaseHandle();  // before any module: nothing
  void* first = library_.GetModule();
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(first, library_.GetModule());

  // `popped` is the number of bytes the callee took off the stack: 4 for the single argument of a
  // standard call, where a C call would leave it to the caller.
  const StackCallResult no_message = StackCall(library_.pre_translate(), {0});
  EXPECT_EQ(4u, no_message.popped) << "DllPreTranslateMessage is a standard call";
  EXPECT_EQ(0u, no_message.eax);

  ASSERT_TRUE(library_.SlotBool(kInit, {HostArg(), 0}));
  library_.ReleaseHandle();
  // A fresh object afterwards: not initialised, so it has no dialogs to report.
  int32_t cx = -7, cy = -7;
  // The outputs start at -7, which no window size can be, so a slot that leaves them alone is told
  // apart from one that writes 0.
  library_.Slot(kGetSize, {1, Arg(&cx), Arg(&cy)});
  EXPECT_EQ(-7, cx);
  EXPECT_EQ(-7, cy);
}

TEST_F(VeldraClient, EverySlotTakesItsArgumentsOffTheStack) {
  runtime_testing::LoopbackHttpServer server;
  ASSERT_NE(0, server.port());
  server.SetReply("/gclient.gif", runtime_testing::CannedReply());
  // Points the tracking address at the loopback server, so the request stays on this machine and
  // its headers can be read back.
  dir_.Write("Corvane.ini", "[Tracking]\r\nAddress=" + server.Url("/gclient.gif") + "\r\n");
  RecordingSink sink;
  // A null sink is refused, while the one set next stays in place to the end, where it must have
  // received no call.
  EXPECT_FALSE(library_.SlotBool(kSetSink, {0}));
  EXPECT_TRUE(library_.SlotBool(kSetSink, {Arg(&sink)}));
  ASSERT_TRUE(library_.SlotBool(kInit, {HostArg(), 3}));
  // Four windows: the dialogs that the slots address as 0, 1 and 2, and the wait dialog.
  ASSERT_EQ(4u, OwnedWindows(Host()).size());

  // 0, 1 and 2 name dialogs; 3 and 0xFFFFFFFF name none and must be ignored with the same answer
  // of 0.
  for (uint32_t which : {0u, 1u, 2u, 3u, 0xFFFFFFFFu}) {
    EXPECT_EQ(0u, library_.Slot(kSetPos, {which, 5, 7}).eax) << which;
  }
  int32_t cx = -7, cy = -7;
  library_.Slot(kGetSize, {9, Arg(&cx), Arg(&cy)});
  EXPECT_EQ(-7, cx);
  library_.Slot(kShow, {9, SW_SHOW});

  // The tick count varies the account between runs, so the cookie checked below can be matched to
  // this call.
  const std::string account = "slot-" + std::to_string(GetTickCount());
  EXPECT_TRUE(library_.SlotBool(kTrack, {Arg(account.c_str()), Arg("g7")}));
  // kTrack answers true either way; without an adapter no request goes out, and waiting for one
  // would only time out.
  if (HasAdapters()) {
    // The host pumps its messages meanwhile, as a game does every frame.
    ASSERT_TRUE(PumpUntil([&] { return !server.Requests().empty(); }, 10000));
    EXPECT_NE(std::string::npos,
              server.Requests()[0].Header("Cookie").find("kvra_qm=" + account));
  }

  // Without the voice SDK the voice slots do nothing; JoinChannel answers 0.
  const char* key = "key";
  library_.Slot(kRenderGUI, {});
  library_.Slot(kGameWndMessage, {1, 2, 3});
  library_.Slot(kSetLoginKey, {Arg(&key)});
  // The result is a signed 8-bit value, so only the low byte of each word counts: 0x100 reads as
  // 0, 0x7F as 127, 0xFF as -1 and 0x80 as -128.
  for (uint32_t raw : {0u, 0x100u, 1u, 0x7Fu, 0xFFu, 0x80u}) library_.Slot(kSetLoginResult, {raw});
  library_.Slot(kShowOpenId, {1});
  library_.Slot(kDestoryUI, {});
  library_.Slot(kSetMsgShow, {1});
  EXPECT_EQ(0u, library_.Slot(kJoinChannel, {5}).eax);

  library_.Slot(kNavigate, {Arg("about:blank")});
  library_.Slot(kNavigate, {0});
  library_.Slot(kShow, {2, SW_HIDE});  // the start-up showed the chooser
  // The toggles below compare counts of visible windows, so they have to start from none.
  ASSERT_TRUE(VisibleOwnedWindows(Host()).empty());
  struct Toggle { int slot; int which; bool visible; };
  // Each show is followed by the hide of the same dialog, so a row relies on the state the row
  // before it left.
  const Toggle toggles[] = {
      {kShowOauthDlg, 0, true},     {kHideOauthDlg, 0, false},    {kShowLoginPassDlg, 1, true},
      {kHideLoginPassDlg, 1, false}, {kShowMoreLoginDlg, 2, true}, {kHideMoreLoginDlg, 2, false},
  };
  for (const Toggle& toggle : toggles) {
    SCOPED_TRACE(toggle.slot);
    const std::vector<HWND> before = VisibleOwnedWindows(Host());
    library_.Slot(toggle.slot, {});
    // One window more after a show, one fewer after a hide: the first row expects 0 + 1 - 0 = 1,
    // the second 1 + 0 - 1 = 0.
    EXPECT_EQ(before.size() + (toggle.visible ? 1 : 0) - (toggle.visible ? 0 : 1), VisibleOwnedWindows(Host()).size());
  }

  library_.Slot(kUninit, {});
  EXPECT_EQ(1u, OwnedWindows(Host()).size());  // the wait dialog stays with the object
  EXPECT_TRUE(sink.Calls().empty());
}

TEST_F(VeldraClient, DialogsDockAtTheirOffsetsAndReportTheirSizes) {
  ASSERT_TRUE(library_.SlotBool(kInit, {HostArg(), 0}));
  const POINT origin = host_.ClientOrigin();
  struct Case { uint32_t which; int32_t x; int32_t y; };
  // The offsets travel as unsigned words, so a negative one is included: -20 must arrive as 20
  // pixels left of the client origin and not as a huge number.
  for (const Case& c : {Case{0, 11, 13}, Case{1, 5, 7}, Case{2, -20, 40}}) {
    SCOPED_TRACE(c.which);
    library_.Slot(kSetPos, {c.which, static_cast<uint32_t>(c.x), static_cast<uint32_t>(c.y)});
    const std::vector<HWND> hidden = VisibleOwnedWindows(Host());
    // The slots return no window handle. Hiding the dialog and then comparing the visible windows
    // before and after the show tells which one belongs to this index.
    library_.Slot(kShow, {c.which, SW_HIDE});
    const std::vector<HWND> before = VisibleOwnedWindows(Host());
    library_.Slot(kShow, {c.which, SW_SHOWNA});
    HWND dialog = nullptr;
    for (HWND window : VisibleOwnedWindows(Host())) {
      if (std::find(before.begin(), before.end(), window) == before.end()) dialog = window;
    }
    ASSERT_NE(nullptr, dialog);
    // The position is waited for while messages are pumped, up to 3 seconds, so the test does not
    // require the dialog to be in place when the slot returns.
    EXPECT_TRUE(PumpUntil(
        [&] {
          RECT rect;
          GetWindowRect(dialog, &rect);
          return rect.left == origin.x + c.x && rect.top == origin.y + c.y;
        },
        3000));
    int32_t cx = -1, cy = -1;
    library_.Slot(kGetSize, {c.which, Arg(&cx), Arg(&cy)});
    EXPECT_EQ(WindowSize(dialog).cx, cx);
    EXPECT_EQ(WindowSize(dialog).cy, cy);
    EXPECT_GT(cx, 0);
    library_.Slot(kGetSize, {c.which, 0, 0});  // null outputs are skipped
    (void)hidden;
  }
}

TEST_F(VeldraClient, HostMessagesReachOnlyTheLibrarysDialogs) {
  ASSERT_TRUE(library_.SlotBool(kInit, {HostArg(), 0}));
  library_.Slot(kShowLoginPassDlg, {});
  HWND strip = nullptr;
  // The dialog wanted is the visible one with a child control 5005, which also serves as the
  // target of the Tab key below.
  for (HWND window : VisibleOwnedWindows(Host())) {
    if (GetDlgItem(window, 5005)) strip = window;
  }
  ASSERT_NE(nullptr, strip);
  auto pre_translate = [&](HWND window, UINT message, WPARAM wparam) {
    // The message is built by hand and passed straight to the export, so no message loop can
    // handle it on the way.
    MSG msg = {window, message, wparam, 0, 0, {0, 0}};
    const StackCallResult result = StackCall(library_.pre_translate(), {Arg(&msg)});
    EXPECT_EQ(4u, result.popped);
    return result.eax != 0;
  };
  // Keyboard messages for the dialog or a control in it are consumed; a paint message, or a key
  // meant for the host's own window, must be left to the host.
  EXPECT_TRUE(pre_translate(GetDlgItem(strip, 5005), WM_KEYDOWN, VK_TAB));
  EXPECT_TRUE(pre_translate(strip, WM_KEYUP, 'A'));
  EXPECT_FALSE(pre_translate(strip, WM_PAINT, 0));
  EXPECT_FALSE(pre_translate(Host(), WM_KEYDOWN, VK_TAB));
}

TEST_F(VeldraClient, StartsFromTheSettingsFileAndTheRegistryPreselection) {
  // The process id keeps this registry key apart from a real game's and from that of a test run at
  // the same time.
  const std::string game = "VeldraClientTest-" + std::to_string(GetCurrentProcessId());
  struct Case {
    const char* name;
    std::string settings;
    const char* source;  // registry preselection, or null
    bool chooser_shown;
    std::string exclusive, exclusive_type;  // [LoginMode] afterwards
    const char* source_after;
  };
  const std::string cur_game = "[CurGame]\r\nGame=" + game + "\r\n";
  const Case cases[] = {
      {"no settings: the chooser", "", nullptr, true, "<missing>", "<missing>", nullptr},
      {"exclusive with an unknown type: nothing shows", "[LoginMode]\r\nexclusive=1\r\nLoginType=zz\r\n", nullptr,
       false, "1", "zz", nullptr},
      {"exclusive with a known type: the chooser stays hidden", "[LoginMode]\r\nexclusive=1\r\nLoginType=kx\r\n",
       nullptr, false, "1", "kx", nullptr},
      {"last login oa: the chooser", "[History]\r\nUseLastLogin=1\r\nLoginType=oa\r\n", nullptr, true, "<missing>",
       "<missing>", nullptr},
      {"last login xy: the chooser too", "[History]\r\nUseLastLogin=1\r\nLoginType=xy\r\n", nullptr, true,
       "<missing>", "<missing>", nullptr},
      {"registry xl: written as exclusive and cleared", cur_game, "xl", false, "1", "xl", ""},
      {"registry 17: not a login type, nothing changes", cur_game, "17", true, "<missing>", "<missing>", "17"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file is rewritten for each row because Init may have added to it: the last row expects
    // no [LoginMode] keys, although the row before it had exclusive=1 written there.
    dir_.Write("Corvane.ini", c.settings);
    std::unique_ptr<ScopedPreselection> preselection;
    // Must exist before Init, which reads it. It is destroyed at the end of the round, after the
    // module has been released, so the next row finds no preselection.
    if (c.source) preselection = std::make_unique<ScopedPreselection>(game, c.source);
    ASSERT_TRUE(library_.SlotBool(kInit, {HostArg(), 0}));
    const std::vector<HWND> visible = VisibleOwnedWindows(Host());
    EXPECT_EQ(c.chooser_shown ? 1u : 0u, visible.size());
    if (c.chooser_shown && visible.size() == 1) {
      library_.Slot(kHideMoreLoginDlg, {});
      EXPECT_FALSE(IsWindowVisible(visible[0])) << "the visible one is the chooser";
    }
    EXPECT_EQ(c.exclusive, ReadIni(SettingsPath(), "LoginMode", "exclusive"));
    EXPECT_EQ(c.exclusive_type, ReadIni(SettingsPath(), "LoginMode", "LoginType"));
    if (preselection) {
      EXPECT_EQ(c.source_after, preselection->Source());
    }
    library_.Slot(kUninit, {});
    // Ends the object as well as the session, so the next row starts from a new one and takes over
    // no state.
    library_.ReleaseHandle();
  }
}

// The apartment a thread is in, seen by asking for the multithreaded one: S_OK none, S_FALSE that one,
// RPC_E_CHANGED_MODE a single-threaded one. Balanced before it returns.
HRESULT ProbeApartment() {
  const HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  // S_FALSE is a success as well and adds to the thread's count, so it needs the balancing call;
  // RPC_E_CHANGED_MODE adds nothing and must not get one.
  if (SUCCEEDED(hr)) CoUninitialize();
  return hr;
}

TEST_F(VeldraClient, ComIsSetUpByInitOnTheHostsThreadAndBalancedByUninit) {
  // Lets go of the fixture's library, so that the threads below load it themselves and the first
  // probe sees the effect of the load.
  library_.Free();
  HRESULT after_load = E_FAIL, during = E_FAIL, after_uninit = E_FAIL, mta_kept = E_FAIL;
  // Each scenario gets a new thread, because an apartment belongs to a thread and this one may
  // already be in one. The join comes before the checks, so the results can be read without a
  // lock.
  std::thread([&] {
    VeldraLibrary library;
    after_load = ProbeApartment();
    HostWindow host(100, 100, 400, 300);
    library.SlotBool(kInit, {Arg(host.hwnd()), 0});
    during = ProbeApartment();
    library.Slot(kUninit, {});
    after_uninit = ProbeApartment();
    library.ReleaseHandle();
  }).join();
  EXPECT_EQ(S_OK, after_load) << "loading the library must not touch COM (DllMain runs under the loader lock)";
  EXPECT_EQ(RPC_E_CHANGED_MODE, during) << "Init sets up a single-threaded apartment";
  EXPECT_EQ(S_OK, after_uninit) << "Uninit gives it back";

  HRESULT after_release = E_FAIL;
  std::thread([&] {
    VeldraLibrary library;
    HostWindow host(100, 100, 400, 300);
    library.SlotBool(kInit, {Arg(host.hwnd()), 0});
    library.ReleaseHandle();  // without Uninit
    after_release = ProbeApartment();
  }).join();
  EXPECT_EQ(S_OK, after_release) << "ReleaseHandle ends an initialised module with Uninit";

  std::thread([&] {
    // The host picks the multithreaded apartment itself, so Init cannot set up a single-threaded
    // one here. An Uninit that gave back more than Init took would end the host's apartment, and
    // the probe would then answer S_OK instead of S_FALSE.
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    VeldraLibrary library;
    HostWindow host(100, 100, 400, 300);
    library.SlotBool(kInit, {Arg(host.hwnd()), 0});
    library.Slot(kUninit, {});
    library.ReleaseHandle();
    mta_kept = ProbeApartment();
    CoUninitialize();
  }).join();
  EXPECT_EQ(S_FALSE, mta_kept) << "a host thread's own apartment stays as it was";
}

TEST_F(VeldraClient, ReleaseHandleWithDialogsOpenEndsThemAndTheLibraryCanGo) {
  ASSERT_TRUE(library_.SlotBool(kInit, {HostArg(), 0}));
  library_.Slot(kShowOauthDlg, {});
  ASSERT_EQ(4u, OwnedWindows(Host()).size());
  library_.ReleaseHandle();  // no Uninit first
  EXPECT_TRUE(OwnedWindows(Host()).empty());
  ASSERT_TRUE(library_.Free());
  // A null handle shows that the last reference is gone and the code is unmapped, which gives the
  // messages below their meaning.
  EXPECT_EQ(nullptr, GetModuleHandleA("VeldraClient.dll"));
  // A timer, window or hook left behind would now run code that is gone.
  PumpFor(200);
  // One key message goes directly to the window procedure and one through the queue, so that both
  // paths are tried.
  SendMessageA(Host(), WM_KEYDOWN, VK_TAB, 0);
  PostMessageA(Host(), WM_KEYDOWN, VK_RETURN, 0);
  PumpFor(50);
}

TEST_F(VeldraClient, ASecondInitEndsTheFirstSoOneHookRemains) {
  ASSERT_TRUE(library_.SlotBool(kInit, {HostArg(), 0}));
  ASSERT_TRUE(library_.SlotBool(kInit, {HostArg(), 0}));
  // Dialogs left over from the first Init would raise this count above four.
  EXPECT_EQ(4u, OwnedWindows(Host()).size());
  library_.Slot(kUninit, {});
  library_.ReleaseHandle();
  EXPECT_TRUE(OwnedWindows(Host()).empty());
  ASSERT_TRUE(library_.Free());
  PumpFor(100);
  // With the library unloaded, a hook that the second Init had failed to remove would be called
  // here, in code that is no longer there.
  PostMessageA(Host(), WM_KEYDOWN, VK_TAB, 0);
  PumpFor(50);
}

TEST_F(VeldraClient, ATrackingRequestKeepsTheLibraryUntilItEnds) {
  if (!HasAdapters()) GTEST_SKIP() << "no adapter listed here: no request to hold";
  // A listener that takes the connection and never answers holds the request until the test closes it.
  runtime_testing::LoopbackTcpListener endpoint;
  ASSERT_NE(0, endpoint.port());
  dir_.Write("Corvane.ini",
             "[Tracking]\r\nAddress=http://127.0.0.1:" + std::to_string(endpoint.port()) + "/gclient.gif\r\n");
  // No Init came before: the request needs just the module object and the settings file.
  EXPECT_TRUE(library_.SlotBool(kTrack, {Arg("held"), Arg("1")}));
  // Accepting the connection proves that the request is under way before the library is let go;
  // without this the steps below would race with its start.
  runtime_testing::ScopedSocket request = endpoint.Accept(10000);
  ASSERT_TRUE(request.valid()) << "the request did not come";
  library_.ReleaseHandle();
  // This gives back the test's own reference; the module must stay loaded on the one held for the
  // worker.
  ASSERT_TRUE(library_.Free());
  EXPECT_NE(nullptr, GetModuleHandleA("VeldraClient.dll")) << "the worker still runs in it";
  // Closing the connection ends the held request, which lets the worker finish and give up its
  // reference.
  request.Reset(INVALID_SOCKET);
  // The worker ends on a thread of its own, so the unloading is polled for. The unsigned
  // difference stays right even if the tick count wraps past zero meanwhile.
  const DWORD start = GetTickCount();
  while (GetModuleHandleA("VeldraClient.dll") && GetTickCount() - start < 10000) Sleep(5);
  EXPECT_EQ(nullptr, GetModuleHandleA("VeldraClient.dll")) << "the worker's reference went with it";
}

}  // namespace
