// Fuzz targets only: a fresh game folder under /tmp whose "client" folder is the working directory while a
// ScopedWorkFolder lives, so what the plug-in reads and writes relative to it ("../Data/...", the exception
// log "../clientexception.log") stays inside; the directory before comes back afterwards, so the fuzzer's
// own relative paths (corpus folders) keep working.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

namespace fuzz_support {

inline void Require(bool condition) {
  if (!condition) std::abort();
}

// Makes /tmp/<prefix>-XXXXXX with the sub-folders given (each from the root, such as "/client"); the root.
inline std::string MakeGameFolder(const char* prefix, std::initializer_list<const char*> subfolders) {
  std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
  Require(mkdtemp(&pattern[0]) != nullptr);
  for (const char* sub : subfolders) Require(mkdir((pattern + sub).c_str(), 0700) == 0);
  return pattern;
}

class ScopedWorkFolder {
 public:
  explicit ScopedWorkFolder(const std::string& folder) : previous_(open(".", O_RDONLY | O_DIRECTORY)) {
    Require(previous_ >= 0 && chdir(folder.c_str()) == 0);
  }
  ~ScopedWorkFolder() {
    Require(fchdir(previous_) == 0);
    close(previous_);
  }
  ScopedWorkFolder(const ScopedWorkFolder&) = delete;
  ScopedWorkFolder& operator=(const ScopedWorkFolder&) = delete;

 private:
  int previous_;
};

}  // namespace fuzz_support
