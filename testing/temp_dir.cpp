// Temporary folders for tests.
#include "testing/temp_dir.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace fs = std::filesystem;

namespace testing_support {
namespace {

// Gives tests a private folder on disk and helpers to fill and inspect it. The TempDir constructor
// creates the folder and keeps its canonical path, its other methods resolve relative UTF-8 names
// against that path, and the destructor deletes the tree. ScopedCurrentDir changes the working
// directory of the whole process, so nested objects must end in reverse order.
std::atomic<uint32_t> g_sequence{0};

}  // namespace

TempDir::TempDir() {
  const auto stamp = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::ostringstream name;
    // The counter separates objects created in one process at the same clock reading.
    name << "cct-" << std::hex << (stamp & 0xFFFFFFFFu) << "-" << g_sequence.fetch_add(1) << "-" << attempt;
    fs::path candidate = fs::temp_directory_path() / name.str();
    std::error_code ec;
    // For a folder that already exists this returns false, so a taken name leads to another
    // attempt and is never shared.
    if (fs::create_directory(candidate, ec)) {
      path_ = fs::canonical(candidate);
      return;
    }
  }
  throw std::runtime_error("TempDir: no temporary folder could be created");
}

TempDir::~TempDir() {
  std::error_code ec;
  // Read-only files inside would refuse removal on Windows.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, ec);
  }
  // The error_code overload reports a failed removal without throwing out of the destructor.
  fs::remove_all(path_, ec);
}

fs::path TempDir::Write(const std::string& relative, const std::string& bytes) const {
  fs::path file = path_ / fs::u8path(relative);
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Also catches a failed open, since writing to an unopened stream leaves it in a failed state.
  if (!out) throw std::runtime_error("TempDir: cannot write " + relative);
  return file;
}

fs::path TempDir::MakeDir(const std::string& relative) const {
  fs::path dir = path_ / fs::u8path(relative);
  fs::create_directories(dir);
  return dir;
}

std::string TempDir::Read(const std::string& relative) const {
  std::ifstream in(path_ / fs::u8path(relative), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool TempDir::Exists(const std::string& relative) const {
  std::error_code ec;
  return fs::exists(path_ / fs::u8path(relative), ec);
}

std::string TempDir::ListFiles(const std::string& relative) const {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(path_ / fs::u8path(relative), ec)) {
    if (entry.is_regular_file()) names.push_back(entry.path().filename().u8string());
  }
  // Directory iteration has no specified order; sorting lets tests compare the joined text
  // exactly.
  std::sort(names.begin(), names.end());
  std::string joined;
  for (const auto& n : names) joined += (joined.empty() ? "" : " ") + n;
  return joined;
}

ScopedCurrentDir::ScopedCurrentDir(const fs::path& dir) : previous_(fs::current_path()) {
  fs::current_path(dir);
}

ScopedCurrentDir::~ScopedCurrentDir() {
  std::error_code ec;
  fs::current_path(previous_, ec);
}

std::string PatternBytes(size_t size, uint32_t seed) {
  std::string bytes(size, '\0');
  // Adding 1 keeps seed 0 from starting at zero, a state the shifts and xors below could never
  // leave. Seed 0 starts at 1 and gives 0x21 as its first byte.
  uint32_t x = seed * 2654435761u + 1;
  for (size_t i = 0; i < size; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    bytes[i] = static_cast<char>(x);
  }
  return bytes;
}

}  // namespace testing_support
