// The directory helpers against real folders: what exists, folders made with their parents, the limits,
// GBK names whose trail byte is 0x5C, failures reported to the fallback file with their last error kept,
// and many threads making the same new folder at once.
#include "runtime/library/file/dir_file_help_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "common/windows_lean.h"
#include "runtime/library/file/module_path_win.h"
#include "runtime/testing/log_service_fixture_win.h"
#include "testing/temp_dir.h"

namespace {

using runtime_library::ns_file::DirFileHelp;
using runtime_testing::ReadLogFile;

// Runs the directory helpers on real folders inside a temporary directory and checks the result,
// the disk and the fallback file together. The fixture points the host executable's folder at
// "host\" under that directory, so reported failures land where Fallback can read them, and clears
// the redirection before the directory is destroyed. An empty fallback text therefore shows that
// nothing was reported, including for calls that return 0 quietly. The last test starts threads
// together to race on one new path.
class DirFileHelpTest : public ::testing::Test {
 protected:
  DirFileHelpTest() { runtime_library::ns_file::SetHostExecutableFolder(Root() + "host\\"); }
  ~DirFileHelpTest() override { runtime_library::ns_file::SetHostExecutableFolder(""); }
  std::string Root() const { return dir_.path().string() + "\\"; }
  bool IsFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  }
  std::string Fallback() { return ReadLogFile(Root() + "host\\SystemError.txt").text; }

  testing_support::TempDir dir_;
};

TEST_F(DirFileHelpTest, TellsWhatExists) {
  dir_.MakeDir("folder");
  dir_.Write("file.txt", "x");
  const std::string root = Root();
  // Pads the root to 259 characters. The folder below uses at most 200 of them, so its path is the
  // shorter of 259 and root plus 200: a root of 40 gives 240.
  const std::string long_name(259 - root.size(), 'n');
  dir_.MakeDir(long_name.substr(0, 200));
  struct Case {
    const char* name;
    const char* path;
    int32_t want;
  };
  const std::string folder = root + "folder";
  const std::string folder_end = root + "folder\\";
  const std::string file = root + "file.txt";
  const std::string missing = root + "missing";
  const std::string limit = root + long_name.substr(0, 200);
  const std::string over = std::string(260 - 8, 'a');
  const Case cases[] = {
      {"null", nullptr, 0},
      {"empty", "", 0},
      {"a folder", folder.c_str(), 1},
      {"a folder with its final backslash", folder_end.c_str(), 1},
      {"a file", file.c_str(), 1},
      {"missing", missing.c_str(), 0},
      {"a drive's root", "C:\\", 1},
      {"a path within the limit", limit.c_str(), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.want, DirFileHelp::FileExists(c.path));
  }
  // 3 + 257 = 260, one above the limit.
  EXPECT_EQ(0, DirFileHelp::FileExists((std::string("C:\\") + std::string(257, 'a')).c_str())) << "260 characters";
}

TEST_F(DirFileHelpTest, MakesFoldersWithTheirParentsAndKnowsWhereItCannot) {
  const std::string deep = Root() + "a\\b\\c";
  EXPECT_EQ(1, DirFileHelp::CreateDirectory(deep.c_str(), 1));
  EXPECT_TRUE(IsFolder(deep));
  EXPECT_EQ(1, DirFileHelp::CreateDirectory((deep + "\\").c_str(), 1)) << "there already";
  // The text before the last backslash is empty, so there is no parent to create in.
  EXPECT_EQ(0, DirFileHelp::CreateDirectory("C:", 1)) << "no parent";
  EXPECT_EQ(0, DirFileHelp::CreateDirectory("\\x", 1)) << "a parent shorter than 3 characters";
  EXPECT_EQ(1, DirFileHelp::CreateAllDirectory((Root() + "d\\e\\file.txt").c_str()));
  EXPECT_TRUE(IsFolder(Root() + "d\\e"));
  // The folder is "C:\", kept with its backslash at 3 characters, and it exists, so nothing is
  // created.
  EXPECT_EQ(1, DirFileHelp::CreateAllDirectory("C:\\file.txt")) << "a file at a drive's root";
  EXPECT_EQ(0, DirFileHelp::CreateAllDirectory("file.txt")) << "no folder";
  // GBK: the trail byte of "\x81\x5c" is no backslash.
  const std::string gbk = Root() + "g\x81\x5c\\f.txt";
  // This needs an ANSI code page in which 0x81 is a lead byte, as in GBK.
  EXPECT_EQ(1, DirFileHelp::CreateAllDirectory(gbk.c_str()));
  EXPECT_TRUE(IsFolder(Root() + "g\x81\x5c"));
  // This folder would appear if the trail byte were split off as a separator.
  EXPECT_FALSE(IsFolder(Root() + "g\x81"));
  // The calls above that gave 0 return before any report, so even they leave the file empty.
  EXPECT_EQ("", Fallback()) << "nothing failed";
}

TEST_F(DirFileHelpTest, AFailureGoesToTheFallbackFileAndKeepsItsLastError) {
  dir_.Write("blocked", "a file");
  // The parent "blocked" exists as a file, so the parent check passes and the system call for
  // "sub" is what fails.
  const std::string under_file = Root() + "blocked\\sub\\f.txt";
  // Cleared first, so a nonzero code afterwards must come from the call.
  SetLastError(0);
  EXPECT_EQ(0, DirFileHelp::CreateAllDirectory(under_file.c_str()));
  const DWORD error = GetLastError();
  EXPECT_NE(0u, error) << "the failing step's error, for the caller's last-resort record";
  EXPECT_EQ(0, DirFileHelp::CreateDirectory(nullptr, 1));
  EXPECT_EQ(0, DirFileHelp::CreateDirectory((Root() + std::string(260, 'l')).c_str(), 1));
  const std::string fallback = Fallback();
  // One heading for each of the three failing calls; CreateDirectory called directly writes the
  // same heading.
  EXPECT_EQ(3u, runtime_testing::CountOf(fallback, "\terror in DirFileHelp::CreateAllDirectory\r\n"));
  EXPECT_NE(std::string::npos, fallback.find("FALSE == CreateDirectory(" + Root() + "blocked\\sub)"));
  EXPECT_NE(std::string::npos, fallback.find("lpszDirectory as source directory can not be NULL"));
  EXPECT_NE(std::string::npos, fallback.find("259 < strlen("));
}

TEST_F(DirFileHelpTest, ManyThreadsMakingTheSameNewFolderAllSucceed) {
  for (int round = 0; round < 20; ++round) {
    const std::string path = Root() + "r" + std::to_string(round) + "\\x\\y\\z\\f.txt";
    // A manual-reset event, so a single SetEvent releases all eight threads at once.
    const HANDLE go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::atomic<int> made{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
      threads.emplace_back([&] {
        WaitForSingleObject(go, 5000);
        made += DirFileHelp::CreateAllDirectory(path.c_str());
      });
    }
    SetEvent(go);
    for (std::thread& thread : threads) thread.join();
    CloseHandle(go);
    // Each success adds 1, so 8 means that threads which lost the race also returned 1.
    ASSERT_EQ(8, made.load()) << "round " << round;
  }
  // A lost race must not be reported as a failure either.
  EXPECT_EQ("", Fallback());
}

}  // namespace
