// All-or-nothing replacement of the data file by its update.
#include "copier/update_copy_win.h"

#include <string>

#include "common/windows_lean.h"

namespace quarncopy {
namespace {

std::string FolderOf(const char* path) {
  const std::string p(path);
  const size_t slash = p.find_last_of("\\/");
  return slash == std::string::npos ? std::string(".") : p.substr(0, slash + 1);
}

}  // namespace

bool CopyUpdateOver(const char* source, const char* target) {
  const DWORD attributes = GetFileAttributesA(target);
  // A read-only data file is refused, as a plain copy over it is refused on Windows; the rename alone would
  // not refuse it everywhere.
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    return false;
  }
  // Same folder as the target, so the final rename stays on one volume and is atomic.
  char temp[MAX_PATH + 1] = {};
  if (GetTempFileNameA(FolderOf(target).c_str(), "qdu", 0, temp) == 0) return false;
  const bool copied = CopyFileA(source, temp, FALSE) != FALSE &&
                      MoveFileExA(temp, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
  if (!copied) {
    SetFileAttributesA(temp, FILE_ATTRIBUTE_NORMAL);  // the copy takes the source's attributes
    DeleteFileA(temp);
  }
  return copied;
}

}  // namespace quarncopy
