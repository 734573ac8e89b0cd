// Directory helpers of the log files: whether an entry exists, and creating a folder with its parents.
// Their own failures are written to the fallback file, "SystemError.txt" beside the host executable.
#pragma once

#include <cstdint>

#include "common/windows_lean.h"

namespace runtime_library {
namespace ns_file {

// Threads: any. Paths are in the ANSI code page; a GBK trail byte is never taken for a "\".
// Edge: paths are limited to 259 characters; a longer one does not exist and is not created. Each keeps
// the thread's last error of the failing step for its caller (the fallback write in between does not
// change it). <windows.h> spells CreateDirectory as CreateDirectoryA; callers see the same spelling, so the
// member keeps its name, and the system call inside is written ::CreateDirectoryA.
class DirFileHelp {
 public:
  // 1 when the path names a folder or file (attributes directory, archive or normal), else 0; a null or
  // empty path gives 0. One trailing "\" is ignored; a drive's root ("C:\") is a folder.
  static int32_t FileExists(const char* path);
  // Creates `folder` (one trailing "\" ignored), its parents first when bRecursive; 1 when it exists after,
  // 0 otherwise. A folder without a parent of at least 3 characters ("C:\") gives 0. A failure writes
  // "error in DirFileHelp::CreateAllDirectory" and its reason to the fallback file. Another thread creating
  // the same folder at the same moment is no failure.
  static int32_t CreateDirectory(const char* folder, int32_t bRecursive);
  // Creates the folder of the file `path` (the text before its last "\", which stays when it is among the
  // first three characters: a file at a drive's root). A path without "\" gives 0.
  static int32_t CreateAllDirectory(const char* path);
};

// The longest path the helpers take (their 260-byte area less its terminator).
constexpr size_t kDirHelpPathLimit = 259;

}  // namespace ns_file
}  // namespace runtime_library
