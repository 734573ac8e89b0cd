// Module paths: the folder of a path read as GBK, paths longer than the old fixed buffers, the library's own
// module and the host executable's folder with its test redirection.
#include "runtime/library/file/module_path_win.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/testing/module_copy_win.h"
#include "testing/debug_capture_win.h"
#include "testing/temp_dir.h"

namespace {

using namespace runtime_library::ns_file;
using runtime_testing::LoadedCopy;

const char kDll[] = "runtime_ini_module_dll.dll";

TEST(ModulePath, FolderEndsAtTheLastRealBackslash) {
  struct Case {
    const char* name;
    std::string path, folder;
  };
  const Case cases[] = {
      {"plain", "C:\\Game\\X.exe", "C:\\Game\\"},
      {"Chinese folder", "C:\\游戏\\X.exe", "C:\\游戏\\"},
      {"trail byte 0x5C in the file name", "C:\\Game\\\x81\x5c.exe", "C:\\Game\\"},
      {"trail byte 0x5C ending a folder", "C:\\\x81\x5c\\X.exe", "C:\\\x81\x5c\\"},
      {"no backslash", "X.exe", ""},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.folder, FolderOfPath(c.path));
  }
}

TEST(ModulePath, ReadsPathsLongerThanTheOldBuffers) {
  testing_support::TempDir dir;
  const std::string base = dir.path().string() + "\\";
  for (size_t length : {150u, 199u, 200u, 201u, 259u, 260u, 261u}) {
    SCOPED_TRACE(length);
    std::string folder = base + "游戏\\";
    while (folder.size() + 20 + 10 < length) folder += std::string(20 - 1, 'd') + "\\";  // names of 10+
    const std::string path = folder + std::string(length - folder.size() - 4, 'm') + ".dll";
    ASSERT_EQ(length, path.size());
    LoadedCopy copy(kDll, path);
    ASSERT_NE(nullptr, copy.module());
    EXPECT_EQ(path, GetModuleFullPath(copy.module()));
  }
}

TEST(ModulePath, TheLibraryModuleIsTheRecordedOneOrTheOneHoldingTheCode) {
  // The runtime library is linked into this test program, so its code lies in the program's module.
  EXPECT_EQ(GetModuleHandleA(nullptr), GetLibraryModule());
  const HMODULE kernel = GetModuleHandleA("kernel32.dll");
  SetLibraryModule(kernel);
  EXPECT_EQ(kernel, GetLibraryModule());
  SetLibraryModule(nullptr);
  EXPECT_EQ(GetModuleHandleA(nullptr), GetLibraryModule());
}

TEST(ModulePath, HostFolderIsTheExecutablesUnlessRedirected) {
  const std::string own = FolderOfPath(testing_support::BesideTestBinary(kDll));
  ASSERT_FALSE(own.empty());
  EXPECT_EQ(own, GetHostExecutableFolder());
  SetHostExecutableFolder("C:\\redirected\\");
  EXPECT_EQ("C:\\redirected\\", GetHostExecutableFolder());
  SetHostExecutableFolder("");
  EXPECT_EQ(own, GetHostExecutableFolder());
}

}  // namespace
