// A fresh folder for one test, removed with everything in it when the test ends; works natively and under
// Wine. ScopedCurrentDir makes a folder the working directory for the lifetime of the object.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace testing_support {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // `relative` may name subfolders ("Data/map/x.nmp"); they are created as needed.
  std::filesystem::path Write(const std::string& relative, const std::string& bytes) const;
  std::filesystem::path MakeDir(const std::string& relative) const;
  // Whole file as bytes; empty when it cannot be read (check Exists where that matters).
  std::string Read(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
  // Names of the plain files directly inside `relative` (the folder itself by default), sorted.
  std::string ListFiles(const std::string& relative = ".") const;

 private:
  std::filesystem::path path_;
};

class ScopedCurrentDir {
 public:
  explicit ScopedCurrentDir(const std::filesystem::path& dir);
  ~ScopedCurrentDir();
  ScopedCurrentDir(const ScopedCurrentDir&) = delete;
  ScopedCurrentDir& operator=(const ScopedCurrentDir&) = delete;

 private:
  std::filesystem::path previous_;
};

// Bytes of a given size whose content depends on the position and `seed`, so a shifted or partial copy
// never compares equal.
std::string PatternBytes(size_t size, uint32_t seed);

}  // namespace testing_support
