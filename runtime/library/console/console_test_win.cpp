// The console: opened by the first line, a second Open refused, a line after Close opening a new console,
// and a process whose console the object did not allocate keeping its output and its console.
#include "runtime/library/console/console_win.h"

#include <gtest/gtest.h>

#include <string>

#include "common/windows_lean.h"
#include "runtime/testing/console_text_win.h"
#include "runtime/testing/redirected_output_win.h"

namespace {

using runtime_library::ns_console::CConsoleEngine;
using runtime_testing::ConsoleCursor;
using runtime_testing::ConsoleText;

TEST(CConsoleWin, TheFirstLineOpensAConsoleAndACloseLetsTheNextLineOpenANewOne) {
  FreeConsole();  // a process without a console, as a host may be
  CConsoleEngine console;
  EXPECT_EQ(5, console.WriteLine("hello"));
  ASSERT_TRUE(console.Allocated());
  const HANDLE first = *console.GetHandle();
  EXPECT_EQ("hello\n", ConsoleText(first));
  EXPECT_EQ(0, ConsoleCursor(first).X) << "the line end follows the text";
  EXPECT_EQ(1, ConsoleCursor(first).Y);
  EXPECT_EQ(0, console.Open()) << "a console is held already";
  EXPECT_EQ(3, console.Write(std::string("abc")));
  EXPECT_EQ(0, console.WriteLine(nullptr));
  EXPECT_EQ(1, console.SetTitle("log"));
  char title[16] = {};
  GetConsoleTitleA(title, sizeof(title));
  EXPECT_STREQ("log", title);
  EXPECT_EQ(1, console.Close());
  EXPECT_FALSE(console.Allocated());
  EXPECT_EQ(5, console.WriteLine("again"));
  ASSERT_TRUE(console.Allocated());
  EXPECT_EQ("again\n", ConsoleText(*console.GetHandle())) << "a new console";
}

TEST(CConsoleWin, WithAConsoleThatIsNotItsOwnItNeitherClosesTheOutputNorFreesTheConsole) {
  AllocConsole();  // the host's console
  {
    runtime_testing::RedirectedOutput output;  // the host's output, redirected
    {
      CConsoleEngine console;
      EXPECT_EQ(0, console.WriteLine("not a console")) << "the output is no console";
      EXPECT_FALSE(console.Allocated());
      EXPECT_EQ(output.write_end(), *console.GetHandle());
      EXPECT_EQ(1, console.Close());
      EXPECT_EQ(0, console.WriteLine("again"));
    }
    EXPECT_TRUE(output.StillCarries("kept")) << "the host's output was closed";
  }
  EXPECT_FALSE(AllocConsole()) << "the host's console was freed";
  FreeConsole();
}

}  // namespace
