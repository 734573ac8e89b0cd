// The registry key wrapper and the preselection value in the real registry of the Wine prefix. Each test runs
// with the current user's key pointed at a fresh, empty key of its own (ScratchUserRoot), so nothing an earlier
// run or another program left in the prefix's user hive can change its outcome, and it leaves nothing behind.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/windows_lean.h"
#include "login/config/active_game_source_win.h"
#include "login/config/login_settings_win.h"
#include "login/config/registry_key_win.h"
#include "testing/temp_dir.h"

namespace {

using testing_support::TempDir;
using Win32Reg::RegistryKey;

const char kActiveGame[] = "SoftWare\\KVRA\\ActiveGame";

// For its lifetime, HKEY_CURRENT_USER of this process names a new, empty key below the real one (every
// thread sees it); afterwards that key is deleted with everything in it and the real key is back. Declare it
// before anything that makes keys, so those are removed first, inside the scratch key.
class ScratchUserRoot {
 public:
  ScratchUserRoot() {
    for (int attempt = 0; attempt < 100 && !key_; ++attempt) {
      const std::string path = "Software\\VeldraTest-root-" + std::to_string(GetCurrentProcessId()) + "-" +
                               std::to_string(GetTickCount()) + "-" + std::to_string(attempt);
      HKEY key = nullptr;
      DWORD disposition = 0;
      if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                          &disposition) != ERROR_SUCCESS) {
        continue;
      }
      if (disposition != REG_CREATED_NEW_KEY) {  // someone else's: never borrowed, never deleted
        RegCloseKey(key);
        continue;
      }
      key_ = key;
      path_ = path;
    }
    if (!key_) {
      ADD_FAILURE() << "no scratch key could be created below HKEY_CURRENT_USER";
    } else if (RegOverridePredefKey(HKEY_CURRENT_USER, key_) != ERROR_SUCCESS) {
      ADD_FAILURE() << "HKEY_CURRENT_USER could not be pointed at " << path_;
    } else {
      overridden_ = true;
    }
  }
  ~ScratchUserRoot() {
    if (overridden_) RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    if (!key_) return;
    RegCloseKey(key_);
    RegDeleteTreeA(HKEY_CURRENT_USER, path_.c_str());
  }
  ScratchUserRoot(const ScratchUserRoot&) = delete;
  ScratchUserRoot& operator=(const ScratchUserRoot&) = delete;

  bool ok() const { return overridden_; }

 private:
  HKEY key_ = nullptr;
  std::string path_;
  bool overridden_ = false;
};

bool KeyExists(const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

// Creates keys below HKEY_CURRENT_USER level by level and deletes, deepest first, those it created.
class ScopedTestKeys {
 public:
  ScopedTestKeys() = default;
  ~ScopedTestKeys() {
    for (auto it = created_.rbegin(); it != created_.rend(); ++it) RegDeleteKeyA(HKEY_CURRENT_USER, it->c_str());
  }
  ScopedTestKeys(const ScopedTestKeys&) = delete;
  ScopedTestKeys& operator=(const ScopedTestKeys&) = delete;

  void Create(const std::string& path) {
    std::string sub;
    size_t from = 0;
    while (from <= path.size()) {
      const size_t cut = path.find('\\', from);
      const std::string level = path.substr(from, cut == std::string::npos ? std::string::npos : cut - from);
      sub = sub.empty() ? level : sub + "\\" + level;
      HKEY key = nullptr;
      DWORD disposition = 0;
      ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, sub.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                               &key, &disposition))
          << sub;
      RegCloseKey(key);
      if (disposition == REG_CREATED_NEW_KEY) created_.push_back(sub);
      if (cut == std::string::npos) break;
      from = cut + 1;
    }
  }

  // Stores raw bytes, so values without a terminating NUL can be made.
  void SetRaw(const std::string& path, const char* name, DWORD type, const std::string& bytes) {
    Create(path);
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_SET_VALUE, &key));
    EXPECT_EQ(ERROR_SUCCESS, RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                                            static_cast<DWORD>(bytes.size())));
    RegCloseKey(key);
  }

 private:
  std::vector<std::string> created_;
};

// Reads a value as stored, or "<missing>".
std::string StoredValue(const std::string& path, const char* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return "<missing>";
  char buffer[64] = {};
  DWORD size = sizeof(buffer) - 1;
  const LONG rc = RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS ? std::string(buffer) : "<missing>";
}

std::string TestName(const char* what) { return std::string("VeldraTest-") + what + "-" + std::to_string(GetCurrentProcessId()); }

TEST(RegistryKey, OpensExistingSubkeysWithJoinedPaths) {
  const ScratchUserRoot scratch;
  ASSERT_TRUE(scratch.ok());
  const std::string name = TestName("open");
  ScopedTestKeys keys;
  keys.Create("Software\\" + name + "\\Inner");

  const RegistryKey& root = RegistryKey::CurrentUser();
  EXPECT_TRUE(root.IsOpen());
  EXPECT_EQ("", root.Path());
  const RegistryKey software = root.OpenSubKey("Software", false);
  ASSERT_TRUE(software.IsOpen());
  EXPECT_EQ("Software", software.Path());
  const RegistryKey inner = software.OpenSubKey(name, false).OpenSubKey("Inner", false);
  ASSERT_TRUE(inner.IsOpen());
  EXPECT_EQ("Software\\" + name + "\\Inner", inner.Path());

  const RegistryKey missing = software.OpenSubKey(name + "-absent", true);
  EXPECT_FALSE(missing.IsOpen());
  EXPECT_FALSE(KeyExists("Software\\" + name + "-absent")) << "opening must never create";
  EXPECT_FALSE(missing.OpenSubKey("Inner", false).IsOpen());
  EXPECT_EQ("", missing.QueryValue("source"));
  EXPECT_FALSE(missing.SetValue("source", "xl"));
}

TEST(RegistryKey, WritesOnlyThroughAKeyOpenedForWriting) {
  const ScratchUserRoot scratch;
  ASSERT_TRUE(scratch.ok());
  const std::string path = "Software\\" + TestName("access");
  ScopedTestKeys keys;
  keys.Create(path);
  const RegistryKey software = RegistryKey::CurrentUser().OpenSubKey("Software", false);
  const std::string name = path.substr(path.find('\\') + 1);

  const RegistryKey read_only = software.OpenSubKey(name, false);
  ASSERT_TRUE(read_only.IsOpen());
  EXPECT_FALSE(read_only.SetValue("source", "xl"));
  EXPECT_EQ("<missing>", StoredValue(path, "source"));

  const RegistryKey writable = software.OpenSubKey(name, true);
  ASSERT_TRUE(writable.IsOpen());
  EXPECT_TRUE(writable.SetValue("source", "xl"));
  EXPECT_EQ("xl", read_only.QueryValue("source"));
  EXPECT_TRUE(writable.SetValue("source", ""));
  EXPECT_EQ("", StoredValue(path, "source"));
}

// The value is read into a 2,048-byte buffer: a value that fills it has no room for a NUL and must still come
// back bounded; one that does not fit is not read at all.
TEST(RegistryKey, ReadsValuesBoundedByTheBuffer) {
  const ScratchUserRoot scratch;
  ASSERT_TRUE(scratch.ok());
  const std::string path = "Software\\" + TestName("bounds");
  struct BoundCase {
    const char* name;
    DWORD type;
    std::string stored;
    std::string read;
  };
  const BoundCase cases[] = {
      {"2,047 characters and NUL", REG_SZ, std::string(2047, 'a') + '\0', std::string(2047, 'a')},
      // Wine's ANSI query appends a NUL to REG_SZ text stored without one, so only binary data fills the buffer.
      {"2,048 bytes without NUL", REG_BINARY, std::string(2048, 'c'), std::string(2048, 'c')},
      {"2,052 bytes do not fit", REG_BINARY, std::string(2052, 'e'), ""},
      {"2,048 characters and NUL do not fit", REG_SZ, std::string(2048, 'd') + '\0', ""},
      {"text ends at the first NUL", REG_SZ, std::string("ab\0cd\0", 6), "ab"},
      {"empty text", REG_SZ, std::string(1, '\0'), ""},
  };
  ScopedTestKeys keys;
  keys.Create(path);
  const RegistryKey key =
      RegistryKey::CurrentUser().OpenSubKey("Software", false).OpenSubKey(path.substr(path.find('\\') + 1), false);
  ASSERT_TRUE(key.IsOpen());
  for (const BoundCase& c : cases) {
    SCOPED_TRACE(c.name);
    keys.SetRaw(path, "value", c.type, c.stored);
    EXPECT_EQ(c.read, key.QueryValue("value"));
  }
  EXPECT_EQ("", key.QueryValue("no such value"));
}

bool IsTableType(const std::string& type) {
  static const std::set<std::string> kTypes = {"xl", "xy", "kx", "rr", "oa", "ww", "21",
                                               "std", "36", "mf", "yy", "cq", "kw", "vg"};
  return kTypes.count(type) != 0;
}

class ActiveGameSource : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(root_.ok());
    game_ = TestName("game");
    game_path_ = std::string(kActiveGame) + "\\" + game_;
    settings_ = (dir_.path() / "Corvane.ini").string();
  }

  void StoreSource(const std::string& value) { keys_.SetRaw(game_path_, "source", REG_SZ, value + '\0'); }

  TempDir dir_;
  ScratchUserRoot root_;  // before keys_: the test's keys go first, inside it
  ScopedTestKeys keys_;
  std::string game_;
  std::string game_path_;
  std::string settings_;
};

TEST_F(ActiveGameSource, KnownTypeIsWrittenToTheSettingsAndClearedOnce) {
  StoreSource("xl");
  EXPECT_EQ("xl", Veldra::ReadActiveGameSource(game_));
  ASSERT_TRUE(Veldra::ApplyActiveGamePreselection(game_, settings_, IsTableType));

  const Veldra::LoginChoiceSettings choice = Veldra::ReadLoginChoice(settings_);
  EXPECT_EQ(1, choice.exclusive);
  EXPECT_EQ("xl", choice.exclusive_login_type);
  EXPECT_EQ("", StoredValue(game_path_, "source")) << "cleared to the empty string, not deleted";

  Veldra::WriteHistoryLoginType(settings_, "kx");
  const std::string before = dir_.Read("Corvane.ini");
  EXPECT_FALSE(Veldra::ApplyActiveGamePreselection(game_, settings_, IsTableType)) << "read once";
  EXPECT_EQ(before, dir_.Read("Corvane.ini"));
}

TEST_F(ActiveGameSource, UnknownOrEmptyValueChangesNothing) {
  for (const char* value : {"17", "", "XL", "xl "}) {
    SCOPED_TRACE(value);
    StoreSource(value);
    EXPECT_FALSE(Veldra::ApplyActiveGamePreselection(game_, settings_, IsTableType));
    EXPECT_FALSE(dir_.Exists("Corvane.ini"));
    EXPECT_EQ(value, StoredValue(game_path_, "source"));
  }
}

TEST_F(ActiveGameSource, MissingLevelGivesNothingAndCreatesNothing) {
  ASSERT_FALSE(KeyExists(kActiveGame)) << "the scratch root starts empty";
  keys_.Create("SoftWare\\KVRA");
  EXPECT_EQ("", Veldra::ReadActiveGameSource(game_));
  EXPECT_FALSE(Veldra::ClearActiveGameSource(game_));
  EXPECT_FALSE(Veldra::ApplyActiveGamePreselection(game_, settings_, IsTableType));
  EXPECT_FALSE(KeyExists(kActiveGame));

  keys_.Create(kActiveGame);
  EXPECT_EQ("", Veldra::ReadActiveGameSource(game_));
  EXPECT_FALSE(Veldra::ClearActiveGameSource(game_));
  EXPECT_FALSE(KeyExists(game_path_));
}

TEST_F(ActiveGameSource, ClearingAnExistingKeyWithoutTheValueStoresItEmpty) {
  keys_.Create(game_path_);
  EXPECT_EQ("", Veldra::ReadActiveGameSource(game_));
  EXPECT_TRUE(Veldra::ClearActiveGameSource(game_));
  EXPECT_EQ("", StoredValue(game_path_, "source"));
}

}  // namespace
