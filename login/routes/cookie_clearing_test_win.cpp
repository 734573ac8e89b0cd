// Clearing a partner's cookies: files of a folder by their own names, and cookie entries of the real URL cache
// of the Wine prefix by their hosts, with entries too large for the walk's first buffer.
#include "login/routes/cookie_clearing_win.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/windows_lean.h"
#include <wininet.h>

#include "testing/temp_dir.h"

namespace {

using testing_support::TempDir;

// Runs the clearing against a temporary folder and the real URL cache of the current user, and
// checks it by its effects. The file part calls ClearPartnerCookies three times on the same files,
// so each call starts from what the former one left: first nothing is emptied, then one file, then
// nothing more. The cache part commits entries through a scoped helper, deletes them by host and
// compares what is still present with a table. The process id in the word and the hosts keeps the
// test's entries apart from others in that shared cache.
TEST(CookieClearing, EmptiesOnlyFilesWhoseNameHoldsTheWord) {
  TempDir dir;
  // The profile folder itself holds the word: it must not make every file a partner's.
  const std::string folder = dir.MakeDir("kuaiwan player/Cookies").string();
  const std::string log = (dir.path() / "clearsession.txt").string();
  dir.Write("kuaiwan player/Cookies/player@kuaiwan.example[1].txt", "kuaiwan cookie");
  dir.Write("kuaiwan player/Cookies/player@other.example[1].txt", "other cookie");
  dir.Write("kuaiwan player/Cookies/kuaiwan.dir/inner.txt", "inside a folder");

  Veldra::ClearPartnerCookies(folder, "", log);
  EXPECT_EQ("kuaiwan cookie", dir.Read("kuaiwan player/Cookies/player@kuaiwan.example[1].txt"))
      << "an empty word clears nothing";

  Veldra::ClearPartnerCookies(folder, "kuaiwan", log);
  // The file is truncated, not deleted, so its name has to survive while its content goes.
  EXPECT_TRUE(dir.Exists("kuaiwan player/Cookies/player@kuaiwan.example[1].txt"));
  EXPECT_EQ("", dir.Read("kuaiwan player/Cookies/player@kuaiwan.example[1].txt"));
  EXPECT_EQ("other cookie", dir.Read("kuaiwan player/Cookies/player@other.example[1].txt"));
  // The subfolder's name holds the word too, but directories are skipped and not entered.
  EXPECT_EQ("inside a folder", dir.Read("kuaiwan player/Cookies/kuaiwan.dir/inner.txt"));
  EXPECT_FALSE(dir.Exists("clearsession.txt")) << "the session ended";

  // The word "other" would match the file left in the first folder, so its text shows that only
  // the given folder is searched.
  Veldra::ClearPartnerCookies((dir.path() / "missing").string(), "other", log);
  EXPECT_EQ("other cookie", dir.Read("kuaiwan player/Cookies/player@other.example[1].txt"));
}

TEST(CookieClearing, TheUsersCookieFolderIsKnown) {
  const std::string folder = Veldra::CookieDirectory();
  ASSERT_FALSE(folder.empty());
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(folder.c_str()));
}

// A URL-cache entry made for the test and removed with it.
class ScopedCacheEntry {
 public:
  // Each early return leaves made_ false, so a test must check made() before it relies on the
  // entry.
  ScopedCacheEntry(std::string url, DWORD type) : url_(std::move(url)) {
    char file[MAX_PATH] = {};
    // The cache chooses the local file name and writes it into `file`; the URL is registered only
    // by the commit below.
    if (!CreateUrlCacheEntryA(url_.c_str(), 0, "txt", file, 0)) return;
    const HANDLE handle = CreateFileA(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(handle, "x", 1, &written, nullptr);
    // The file was opened with share mode 0, which keeps others from opening it, so it is closed
    // before the commit.
    CloseHandle(handle);
    const FILETIME none = {};
    made_ = CommitUrlCacheEntryA(url_.c_str(), file, none, none, type, nullptr, 0, nullptr, nullptr) != FALSE;
  }
  // Runs for entries the test has already deleted as well; the result is ignored.
  ~ScopedCacheEntry() { DeleteUrlCacheEntryA(url_.c_str()); }
  ScopedCacheEntry(const ScopedCacheEntry&) = delete;
  ScopedCacheEntry& operator=(const ScopedCacheEntry&) = delete;

  bool made() const { return made_; }
  bool present() const {
    // With no buffer and size 0, an existing entry fails with ERROR_INSUFFICIENT_BUFFER and a
    // missing one with another code, so the error alone tells whether it is there.
    DWORD size = 0;
    GetUrlCacheEntryInfoA(url_.c_str(), nullptr, &size);
    return GetLastError() == ERROR_INSUFFICIENT_BUFFER;
  }
  const std::string& url() const { return url_; }

 private:
  std::string url_;
  bool made_ = false;
};

TEST(CookieClearing, DeletesCookieEntriesByTheirHostWhateverTheirSize) {
  const std::string tag = std::to_string(GetCurrentProcessId());
  struct Entry { std::string url; DWORD type; bool deleted; };
  const Entry entries[] = {
      {"Cookie:player@www.renren" + tag + ".example/", COOKIE_CACHE_ENTRY, true},
      {"Cookie:player@renren" + tag + ".example/" + std::string(1500, 'p'), COOKIE_CACHE_ENTRY, true},
      {"Cookie:player@login.renren" + tag + ".example/" + std::string(3500, 'q'), COOKIE_CACHE_ENTRY, true},
      {"Cookie:player@m.renren" + tag + ".example/" + std::string(600, 'r'), COOKIE_CACHE_ENTRY, true},
      {"Cookie:player@other" + tag + ".example/renren" + tag + "/", COOKIE_CACHE_ENTRY, false},
      {"Cookie:renren" + tag + "@other" + tag + ".example/", COOKIE_CACHE_ENTRY, false},
      {"http://other" + tag + ".example/renren" + tag + "/page.html", NORMAL_CACHE_ENTRY, false},
  };
  // The entries cannot be copied or moved, so the vector holds pointers to them.
  std::vector<std::unique_ptr<ScopedCacheEntry>> made;
  for (const Entry& entry : entries) {
    made.push_back(std::make_unique<ScopedCacheEntry>(entry.url, entry.type));
    ASSERT_TRUE(made.back()->made()) << entry.url.substr(0, 60);
  }
  EXPECT_TRUE(Veldra::DeleteUrlCacheEntries(1, "renren" + tag));
  for (size_t i = 0; i < made.size(); ++i) {
    SCOPED_TRACE(entries[i].url.substr(0, 60));
    EXPECT_EQ(!entries[i].deleted, made[i]->present());
  }
}

}  // namespace
