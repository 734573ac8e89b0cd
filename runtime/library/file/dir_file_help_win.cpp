// The directory helpers.
#include "runtime/library/file/dir_file_help_win.h"

#include <cstring>
#include <string>

#include "runtime/core/exception/exception.h"
#include "runtime/library/file/module_path_win.h"
#include "runtime/library/log/log_help_win.h"
#include "runtime/library/string/sformat.h"

namespace runtime_library {
namespace ns_file {
namespace {

// Tests for entries and creates folders, parents first. CreateAllDirectory cuts a file path down
// to its folder and hands it to CreateDirectory, which calls itself on the parent until one exists
// or none is left. Both ask FileExists before creating, and all splitting goes through
// FolderOfPath, so a GBK trail byte never counts as a separator. Reported failures go to the
// fallback file as a heading and a reason.
const char kCreateDirectoryName[] = "runtime_library::ns_file::DirFileHelp::CreateDirectory";
const char kCreateAllDirectoryName[] = "runtime_library::ns_file::DirFileHelp::CreateAllDirectory";

// The path without one trailing "\" (when it keeps at least `keep` characters); a trail byte 0x5C is kept.
std::string WithoutTrailingBackslash(const std::string& path, size_t keep) {
  const std::string folder = FolderOfPath(path);
  // The folder part is as long as the path only when the path ends in a real backslash: "C:\a\"
  // becomes "C:\a".
  if (path.size() > keep && !folder.empty() && folder.size() == path.size()) return path.substr(0, path.size() - 1);
  return path;
}

bool IsDriveRoot(const std::string& path) {
  return path.size() == 3 && path[1] == ':' && path[2] == '\\';
}

// Writes the failure to the fallback file, keeping the failing step's last error for the caller.
void ReportFailure(const std::string& text) {
  ns_log::CLogHelp::SWriteLine("error in DirFileHelp::CreateAllDirectory", "");
  ns_log::CLogHelp::SWriteLine(text.c_str(), "");
}

std::string FailureText(const char* reason, const char* function, int line) {
  return runtime_core::ns_exception::FormatErrorText(reason, function, line);
}

}  // namespace

int32_t DirFileHelp::FileExists(const char* path) {
  if (path == nullptr || *path == '\0' || std::strlen(path) > kDirHelpPathLimit) return 0;
  const std::string whole(path);
  // FindFirstFileA cannot look up a drive's root, so its attributes are read instead.
  if (IsDriveRoot(whole)) {
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
  }
  const std::string entry = WithoutTrailingBackslash(whole, 2);
  // A failed search sets the last error, so the caller's value is put back on both ways out.
  const DWORD saved = GetLastError();
  WIN32_FIND_DATAA found;
  const HANDLE find = FindFirstFileA(entry.c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) {
    SetLastError(saved);
    return 0;
  }
  FindClose(find);
  SetLastError(saved);
  // An entry with none of these three attributes counts as missing.
  const DWORD kinds = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NORMAL;
  return (found.dwFileAttributes & kinds) != 0 ? 1 : 0;
}

int32_t DirFileHelp::CreateDirectory(const char* folder, int32_t bRecursive) {
  if (folder == nullptr) {
    ReportFailure(FailureText("lpszDirectory as source directory can not be NULL", kCreateDirectoryName, __LINE__));
    return 0;
  }
  if (std::strlen(folder) > kDirHelpPathLimit) {
    ReportFailure(FailureText(ns_string::SFormat("%d < strlen(%s)", static_cast<int>(kDirHelpPathLimit), folder).c_str(),
                              kCreateDirectoryName, __LINE__));
    return 0;
  }
  const std::string path = WithoutTrailingBackslash(folder, 0);
  const std::string parent = FolderOfPath(path);
  // "C:\" was cut to "C:" above, so its parent is empty and it ends here without a report.
  if (parent.size() < 3) return 0;
  // For "C:\a\b" with neither folder there, the inner call gets "C:\a\", finds "C:\" and makes
  // "C:\a"; then "b" follows. Without bRecursive a missing parent makes the system call below
  // fail.
  if (bRecursive && !FileExists(parent.c_str()) && !CreateDirectory(parent.c_str(), 1)) return 0;
  if (FileExists(path.c_str())) return 1;
  SECURITY_ATTRIBUTES attributes = {sizeof(SECURITY_ATTRIBUTES), nullptr, FALSE};
  if (::CreateDirectoryA(path.c_str(), &attributes)) return 1;
  // Read at once, before later calls can replace it.
  const DWORD error = GetLastError();
  // Another thread may have created the folder since the check above; a file of that name passes
  // too.
  if (error == ERROR_ALREADY_EXISTS && FileExists(path.c_str())) return 1;
  ReportFailure(FailureText(ns_string::SFormat("FALSE == CreateDirectory(%s)", path.c_str()).c_str(),
                            kCreateDirectoryName, __LINE__));
  // Set again because writing the report may have changed it.
  SetLastError(error);
  return 0;
}

int32_t DirFileHelp::CreateAllDirectory(const char* path) {
  if (path == nullptr) {
    ReportFailure(FailureText("NULL == lpszFilePath", kCreateAllDirectoryName, __LINE__));
    return 0;
  }
  const std::string folder_with_end = FolderOfPath(path);
  if (folder_with_end.empty()) return 0;
  // "C:\" keeps its backslash, since "C:" would not name the root; "C:\a\" becomes "C:\a".
  const std::string folder =
      folder_with_end.size() <= 3 ? folder_with_end : folder_with_end.substr(0, folder_with_end.size() - 1);
  if (FileExists(folder.c_str())) return 1;
  return CreateDirectory(folder.c_str(), 1);
}

}  // namespace ns_file
}  // namespace runtime_library
