// "Corvane.ini" as the module reads and writes it, through the real private-profile functions.
#include "login/config/login_settings_win.h"

#include <gtest/gtest.h>

#include <string>

#include "common/windows_lean.h"
#include "testing/temp_dir.h"

namespace {

using testing_support::ScopedCurrentDir;
using testing_support::TempDir;
using namespace Veldra;

// Checks the settings readers and writers against real files in a temporary directory that is made
// the current one, because the module's path is built from the current directory. A table pairs
// file contents with the results expected from all four readers, so each row also checks the
// defaults of the keys it leaves out. Two further tests cover the two spellings of the path and
// show that writing through one is seen when reading through the other.
struct SettingsCase {
  const char* name;
  const char* file;  // nullptr: no settings file
  CurGameSettings cur_game;
  LoginChoiceSettings choice;
  RouteParameters route;
  std::string load_in_game_id;
};

// Longer than both field sizes, 256 and 128 bytes with their NUL, so one text exercises both cuts.
const std::string k300(300, 'x');

// Every text key covered by the table gets the long value, while the integer keys stay absent and
// must read as 0.
std::string LongValuesFile() {
  return "[CurGame]\r\nGame=" + k300 + "\r\n[History]\r\nLoginType=" + k300 + "\r\n[LoginMode]\r\nLoginType=" + k300 +
         "\r\nLoginServer=" + k300 + "\r\nPlatForm=" + k300 + "\r\nOtherPost=" + k300 + "\r\n[loadingame]\r\nid=" +
         k300 + "\r\n";
}

TEST(LoginSettings, ReadsEachKeyOrItsDefault) {
  const std::string long_file = LongValuesFile();
  // What is left of 300 characters: a 256-byte field keeps 255 and a NUL, and a LoginType field of
  // 128 bytes keeps 127.
  const std::string s255(255, 'x');
  const std::string s127(127, 'x');
  const SettingsCase cases[] = {
      {"no settings file", nullptr, {"", 0}, {0, "oa", 0, "oa"}, {"", "", ""}, ""},
      {"empty settings file", "", {"", 0}, {0, "oa", 0, "oa"}, {"", "", ""}, ""},
      {"every key set",
       "[CurGame]\r\nGame=abc\r\nSpecialLogin=1\r\n[History]\r\nUseLastLogin=1\r\nLoginType=xl\r\n"
       "[LoginMode]\r\nexclusive=1\r\nLoginType=std\r\nLoginServer=7\r\nPlatForm=pc\r\nOtherPost=a=b\r\n"
       "[loadingame]\r\nid=1234\r\n",
       {"abc", 1}, {1, "xl", 1, "std"}, {"7", "pc", "a=b"}, "1234"},
      {"keys present but empty are empty, not the default",
       "[History]\r\nLoginType=\r\n[LoginMode]\r\nLoginType=\r\n", {"", 0}, {0, "", 0, ""}, {"", "", ""}, ""},
      {"texts longer than their field are cut", long_file.c_str(), {s255, 0}, {0, s127, 0, s127}, {s255, s255, s255},
       s255},
      {"section and key names in any case", "[curgame]\r\nGAME=abc\r\n[HISTORY]\r\nloginTYPE=kx\r\n", {"abc", 0},
       {0, "kx", 0, "oa"}, {"", "", ""}, ""},
      {"integers: leading digits count, other text is 0",
       "[CurGame]\r\nSpecialLogin=3x\r\n[History]\r\nUseLastLogin=yes\r\n[LoginMode]\r\nexclusive=2\r\n", {"", 3},
       {0, "oa", 2, "oa"}, {"", "", ""}, ""},
      {"GBK game name", "[CurGame]\r\nGame=测试游戏\r\n", {"测试游戏", 0}, {0, "oa", 0, "oa"}, {"", "", ""}, ""},
  };
  for (const SettingsCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    // A null file leaves the directory without Corvane.ini, while "" creates an empty one; both
    // must give the same defaults.
    if (c.file) dir.Write("Corvane.ini", c.file);
    // Must be in place before GetCfgIniPath, which asks for the current directory when it is
    // called. Declared after dir, it is also destroyed before it.
    const ScopedCurrentDir in_dir(dir.path());
    const std::string path = GetCfgIniPath();

    const CurGameSettings cur_game = ReadCurGame(path);
    EXPECT_EQ(c.cur_game.game, cur_game.game);
    EXPECT_EQ(c.cur_game.special_login, cur_game.special_login);
    const LoginChoiceSettings choice = ReadLoginChoice(path);
    EXPECT_EQ(c.choice.use_last_login, choice.use_last_login);
    EXPECT_EQ(c.choice.history_login_type, choice.history_login_type);
    EXPECT_EQ(c.choice.exclusive, choice.exclusive);
    EXPECT_EQ(c.choice.exclusive_login_type, choice.exclusive_login_type);
    const RouteParameters route = ReadRouteParameters(path);
    EXPECT_EQ(c.route.login_server, route.login_server);
    EXPECT_EQ(c.route.plat_form, route.plat_form);
    EXPECT_EQ(c.route.other_post, route.other_post);
    EXPECT_EQ(c.load_in_game_id, ReadLoadInGameId(path));
  }
}

TEST(LoginSettings, PathIsTheCurrentDirectoryJoinedWithTheFileName) {
  TempDir dir;
  const ScopedCurrentDir in_dir(dir.path());
  char current[4096] = {};
  // Zero means the call failed, and the comparison below would then be made with an empty
  // directory.
  ASSERT_GT(GetCurrentDirectoryA(sizeof(current), current), 0u);
  EXPECT_EQ(std::string(current) + "\\Corvane.ini", GetCfgIniPath());
  EXPECT_EQ(".\\Corvane.ini", GetStarterCfgIniPath());
}

// The starters write through the relative path and the module reads through the full one: the same file.
TEST(LoginSettings, WritesLandInTheCurrentDirectorysFileAndKeepTheRest) {
  TempDir dir;
  dir.Write("Corvane.ini", "[CurGame]\r\nGame=abc\r\n[History]\r\nUseLastLogin=1\r\nLoginType=oa\r\n");
  const ScopedCurrentDir in_dir(dir.path());

  ASSERT_TRUE(WriteHistoryLoginType(GetStarterCfgIniPath(), "xl"));
  // Written as ".\Corvane.ini" and read by full path, so this holds only if both names lead to one
  // file.
  EXPECT_EQ("xl", ReadLoginChoice(GetCfgIniPath()).history_login_type);
  ASSERT_TRUE(WriteExclusiveLoginType(GetCfgIniPath(), "kx"));

  const LoginChoiceSettings choice = ReadLoginChoice(GetCfgIniPath());
  EXPECT_EQ(1, choice.use_last_login);
  EXPECT_EQ("xl", choice.history_login_type);
  // LoginType exists in two sections. The second write sets the one in [LoginMode] and must leave
  // "xl" in [History] alone.
  EXPECT_EQ(1, choice.exclusive);
  EXPECT_EQ("kx", choice.exclusive_login_type);
  EXPECT_EQ("abc", ReadCurGame(GetCfgIniPath()).game);

  // The raw text is checked too, since the starting file had no [LoginMode] section and the write
  // had to add it.
  const std::string file = dir.Read("Corvane.ini");
  EXPECT_NE(std::string::npos, file.find("[LoginMode]")) << file;
  EXPECT_NE(std::string::npos, file.find("exclusive=1")) << file;
  EXPECT_NE(std::string::npos, file.find("LoginType=kx")) << file;
  // The listing must be this one name, so the writes left no second file beside it.
  EXPECT_EQ("Corvane.ini", dir.ListFiles());
}

}  // namespace
