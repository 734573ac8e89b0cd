// quarncopy as its starter sees it: the debugger text, the exit code and the files left behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/windows_lean.h"
#include "testing/debug_capture_win.h"
#include "testing/temp_dir.h"

namespace {

using testing_support::DebugCapture;
using testing_support::PatternBytes;
using testing_support::TempDir;

// The bytes are written out as escapes so the comparison does not depend on how this source file
// is encoded: two bytes per character, 12 for the six. The copier's own literals must compile to
// the same bytes, or the text checks in both tests fail. The two texts differ only in their last
// four bytes.
const char kFailed[] = "quarn.dat.update\xbf\xbd\xb1\xb4\xce\xc4\xbc\xfe\xca\xa7\xb0\xdc";     // 拷贝文件失败
const char kSucceeded[] = "quarn.dat.update\xbf\xbd\xb1\xb4\xce\xc4\xbc\xfe\xb3\xc9\xb9\xa6";  // 拷贝文件成功

// The copier opens both files by bare name, so `folder` has to be its working directory.
DebugCapture RunCopier(const std::string& folder) {
  return testing_support::RunCapturingDebugOutput(testing_support::BesideTestBinary("quarncopy.exe"), "",
                                                  folder);
}

// The two obstacles stop the copier at different points. A read-only target is refused by the
// attribute check, before a temporary file exists; a target held open passes that check and fails
// at the final rename, so it also covers removal of the temporary copy. Both need a row with a
// `target_before`, since the set-up asserts that the file is there.
enum class Hold { kNothing, kReadOnlyTarget, kTargetOpenWithoutSharing };

struct CopyCase {
  const char* name;
  const char* target_before;  // nullptr: no "quarn.dat"
  size_t update_size;         // 0: no "quarn.dat.update"
  Hold hold;
  bool succeeds;
};

// The 3-byte update over a longer file would show an old tail left behind, and 7 * 1024 * 1024 +
// 13 = 7340045 bytes ends off any round block size.
const CopyCase kCases[] = {
    {"no update file leaves the data file alone", "old data", 0, Hold::kNothing, false},
    {"no file at all creates nothing", nullptr, 0, Hold::kNothing, false},
    {"update replaces the data file", "old data", 4096, Hold::kNothing, true},
    {"update creates a missing data file", nullptr, 100, Hold::kNothing, true},
    {"update shorter than the data file", "a much longer old data file than the update", 3, Hold::kNothing, true},
    {"read-only data file is refused", "old data", 4096, Hold::kReadOnlyTarget, false},
    {"data file held open without sharing is refused", "old data", 4096, Hold::kTargetOpenWithoutSharing, false},
    {"several megabytes copy exactly", "old data", 7 * 1024 * 1024 + 13, Hold::kNothing, true},
};

TEST(Quarncopy, ReportsEachOutcomeAndKeepsTheFilesConsistent) {
  for (const CopyCase& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string update = PatternBytes(c.update_size, 7);
    if (c.target_before) dir.Write("quarn.dat", c.target_before);
    if (c.update_size) dir.Write("quarn.dat.update", update);
    const std::string target = (dir.path() / "quarn.dat").string();

    HANDLE held = INVALID_HANDLE_VALUE;
    if (c.hold == Hold::kReadOnlyTarget) {
      ASSERT_TRUE(SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY));
    } else if (c.hold == Hold::kTargetOpenWithoutSharing) {
      // Share mode 0 makes other opens and the replacing rename fail for as long as this handle
      // lives, so it stays open until the copier has finished.
      held = CreateFileA(target.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      ASSERT_NE(INVALID_HANDLE_VALUE, held);
    }
    const DebugCapture run = RunCopier(dir.path().string());
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    // Undone before the first assertion on the run, because a failed ASSERT leaves the function
    // and a read-only file could hinder the folder's removal. Where there is no target the call
    // just fails, which is harmless.
    SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);

    ASSERT_TRUE(run.started);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(0u, run.exit_code);
    ASSERT_EQ(1u, run.outputs.size());
    EXPECT_EQ(c.succeeds ? kSucceeded : kFailed, run.outputs[0]);

    if (c.succeeds) {
      // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of data.
      EXPECT_TRUE(dir.Read("quarn.dat") == update) << "quarn.dat differs from the update";
    } else if (c.target_before) {
      EXPECT_EQ(c.target_before, dir.Read("quarn.dat"));
    } else {
      EXPECT_FALSE(dir.Exists("quarn.dat"));
    }
    if (c.update_size) {
      EXPECT_TRUE(dir.Read("quarn.dat.update") == update) << "the update file was changed";
    }
    // Nothing but the two files: no temporary copy is ever left behind.
    std::string expected_files;
    if (c.target_before || c.succeeds) expected_files = "quarn.dat";
    if (c.update_size) expected_files += expected_files.empty() ? "quarn.dat.update" : " quarn.dat.update";
    EXPECT_EQ(expected_files, dir.ListFiles());
  }
}

// Run by full_disk_test.sh with QUARN_FULL_DISK_DIR naming an empty folder on a 2 MB file system: the update
// fits once but not beside the old file, so the copy fails part-way.
TEST(QuarncopyFullDisk, FailedCopyLeavesTheOldDataFileWhole) {
  const char* folder = std::getenv("QUARN_FULL_DISK_DIR");
  if (!folder) GTEST_SKIP() << "needs QUARN_FULL_DISK_DIR (see full_disk_test.sh)";
  const std::string base = std::string(folder) + "\\";
  // 700 KB + 1200 KB = 1900 KB fits in 2048 KB, but the remaining 148 KB at most cannot hold a
  // second 1200 KB copy.
  const std::string old_data = PatternBytes(700 * 1024, 1);
  const std::string update = PatternBytes(1200 * 1024, 2);
  for (const auto& file : {std::make_pair("quarn.dat", &old_data), std::make_pair("quarn.dat.update", &update)}) {
    HANDLE h = CreateFileA((base + file.first).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(h, file.second->data(), static_cast<DWORD>(file.second->size()), &written, nullptr));
    CloseHandle(h);
  }
  const DebugCapture run = RunCopier(folder);
  ASSERT_TRUE(run.started);
  ASSERT_EQ(1u, run.outputs.size());
  EXPECT_EQ(kFailed, run.outputs[0]);

  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((base + "*").c_str(), &found);
  ASSERT_NE(INVALID_HANDLE_VALUE, search);
  std::string names;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names += std::string(found.cFileName) + " ";
  } while (FindNextFileA(search, &found));
  FindClose(search);
  // Each name carries a trailing space; a leftover temporary file would appear as an extra name.
  EXPECT_EQ("quarn.dat quarn.dat.update ", names);

  HANDLE h = CreateFileA((base + "quarn.dat").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  // One byte more than the old data, so a file that grew reads as 716801 bytes and fails the
  // comparison instead of matching on its first 716800. A failed read leaves `read` at 0 and fails
  // too.
  std::string now(old_data.size() + 1, '\0');
  DWORD read = 0;
  ReadFile(h, &now[0], static_cast<DWORD>(now.size()), &read, nullptr);
  CloseHandle(h);
  now.resize(read);
  EXPECT_TRUE(now == old_data) << "quarn.dat was damaged (" << read << " bytes now)";
}

}  // namespace
