// The stage of the voice SDK tests: a working folder whose settings ask for the SDK, the updater stand-in in it
// as "yy_Updater.exe", a host window, VeldraClient.dll and a recording sink.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/windows_lean.h"
#include "login/testing/fake_pip_win.h"
#include "login/testing/host_window_win.h"
#include "login/testing/recording_sink.h"
#include "login/testing/veldra_library_win.h"
#include "testing/debug_capture_win.h"
#include "testing/temp_dir.h"

namespace login_testing {

class VoiceTest : public ::testing::Test {
 protected:
  VoiceTest() {
    dir_.Write("Corvane.ini", "[CurGame]\r\nSpecialLogin=1\r\n[loadingame]\r\nid=game-42\r\n");
    CopyFileA(testing_support::BesideTestBinary("fake_pip_updater.exe").c_str(),
              (dir_.path() / "yy_Updater.exe").string().c_str(), FALSE);
  }

  std::string Folder() const {
    char buffer[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, buffer);
    return buffer;
  }
  std::string Package() const { return Folder() + "\\yysub.zip"; }
  int UpdaterRuns() const {
    const std::string log = dir_.Read("updater.log");
    int runs = 0;
    for (size_t at = log.find("run\n"); at != std::string::npos; at = log.find("run\n", at + 1)) ++runs;
    return runs;
  }
  uint32_t HostArg() const { return Arg(host_.hwnd()); }
  bool Init(int32_t ui_arg) const {
    library_.Slot(kSetSink, {Arg(&sink_)});
    return library_.SlotBool(kInit, {HostArg(), static_cast<uint32_t>(ui_arg)});
  }
  // The log lines of a full start of the SDK, from the binding's load to its callback's second registration.
  std::vector<std::string> FullStart(int32_t ui_arg, bool after_updater) const {
    std::vector<std::string> lines = {"YYPIP_InitInterface"};
    for (const std::string& name : PipFetchOrder()) lines.push_back("GetInterface(" + name + ")");
    lines.push_back("YYPIP_SetCallBackFunc");
    if (!after_updater) lines.push_back("YYPIP_StartUpdate(" + Package() + ",0,0,0)");
    lines.push_back("YYPIP_LoadInGame(game-42)");
    lines.push_back("YYPIP_CheckYYClient(" + Package() + ",0)");
    lines.push_back("YYPIP_SetMainWnd(" + std::to_string(HostArg()) + ")");
    lines.push_back("YYPIP_CreateUI(" + std::to_string(ui_arg) + ")");
    lines.push_back("YYPIP_SetCallBackFunc");
    return lines;
  }
  // The wait dialog: the owned window whose size is none of the three indexed dialogs'.
  HWND WaitWindow() const {
    std::vector<SIZE> sizes;
    for (uint32_t which : {0u, 1u, 2u}) {
      int32_t cx = 0, cy = 0;
      library_.Slot(kGetSize, {which, Arg(&cx), Arg(&cy)});
      sizes.push_back(SIZE{cx, cy});
    }
    for (HWND window : OwnedWindows(host_.hwnd())) {
      const SIZE size = WindowSize(window);
      bool indexed = false;
      for (const SIZE& known : sizes) indexed = indexed || (known.cx == size.cx && known.cy == size.cy);
      if (!indexed) return window;
    }
    return nullptr;
  }

  testing_support::TempDir dir_;
  testing_support::ScopedCurrentDir cwd_{dir_.path()};
  HostWindow host_{150, 120, 801, 451};
  VeldraLibrary library_;
  mutable RecordingSink sink_;
};

}  // namespace login_testing
