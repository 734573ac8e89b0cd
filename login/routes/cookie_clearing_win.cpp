// Partner cookies in the cookie folder and the URL cache.
#include "login/routes/cookie_clearing_win.h"

#include <vector>

#include "common/windows_lean.h"
#include <shlobj.h>
#include <wininet.h>

#include "login/routes/cookie_match.h"
#include "login/veldra_config.h"

namespace Veldra {
namespace {

// Removes a partner's cookies from the cookie folder and from the URL cache. ClearPartnerCookies
// truncates the matching files, ends the browser session and then deletes the matching cache
// entries; a folder that cannot be listed stops it before the last two steps. The matching itself
// is left to CookieFileMatches and CacheEntryMatches. The cache walk reuses one buffer, so an
// entry it returns is valid only until the next call of Next().
constexpr DWORD kCookieEntryBit = 0x100000;

// Opening with TRUNCATE_EXISTING does all the work: it cuts the file to zero length and never
// creates one. A file that cannot be opened is passed over silently.
void EmptyFile(const std::string& path) {
  const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

// False when the folder cannot be listed.
bool EmptyCookieFiles(const std::string& directory, const std::string& word) {
  WIN32_FIND_DATAA entry = {};
  const HANDLE find = FindFirstFileA((directory + "\\*.*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return false;
  do {
    // In a do-while loop `continue` goes to the condition, so FindNextFileA still runs. This also
    // drops "." and "..".
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    if (CookieFileMatches(entry.cFileName, word)) EmptyFile(directory + "\\" + entry.cFileName);
  } while (FindNextFileA(find, &entry));
  FindClose(find);
  return true;
}

void LogSessionError(const std::string& session_log, DWORD error) {
  const HANDLE file = CreateFileA(session_log.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  const std::string line = "err=" + std::to_string(error) + "\n";
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
}

// One cache entry after another into a buffer that grows whenever an entry does not fit.
class CacheWalk {
 public:
  // Room for the bare struct only. The strings it points to lie in the same buffer behind it, so
  // an entry with a long URL needs it to grow.
  CacheWalk() : buffer_(sizeof(INTERNET_CACHE_ENTRY_INFOA)) {}
  ~CacheWalk() {
    if (find_) FindCloseUrlCache(find_);
  }
  CacheWalk(const CacheWalk&) = delete;
  CacheWalk& operator=(const CacheWalk&) = delete;

  // The next entry, or null at the end (or on any other failure).
  const INTERNET_CACHE_ENTRY_INFOA* Next() {
    for (;;) {
      DWORD size = static_cast<DWORD>(buffer_.size());
      BOOL ok = FALSE;
      if (!find_) {
        // A first call that fails leaves find_ null, so the retry with a larger buffer starts the
        // walk again from here.
        find_ = FindFirstUrlCacheEntryA(nullptr, Entry(), &size);
        ok = find_ != nullptr;
      } else {
        ok = FindNextUrlCacheEntryA(find_, Entry(), &size);
      }
      if (ok) return Entry();
      // After a failed call `size` holds the bytes needed. Growing only when that exceeds the
      // buffer keeps the loop from retrying forever.
      if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size <= buffer_.size()) return nullptr;
      buffer_.resize(size);
    }
  }

 private:
  // Taken afresh at each use, because resize() can move the data.
  INTERNET_CACHE_ENTRY_INFOA* Entry() { return reinterpret_cast<INTERNET_CACHE_ENTRY_INFOA*>(buffer_.data()); }

  std::vector<unsigned char> buffer_;
  HANDLE find_ = nullptr;
};

}  // namespace

std::string CookieDirectory() {
  char path[MAX_PATH] = {};
  if (!SHGetSpecialFolderPathA(nullptr, path, CSIDL_COOKIES, FALSE)) return std::string();
  return path;
}

void ClearPartnerCookies(const std::string& directory, const std::string& word, const std::string& session_log) {
  if (word.empty() || directory.empty()) return;
  if (!EmptyCookieFiles(directory, word)) return;
  if (!InternetSetOptionA(nullptr, INTERNET_OPTION_END_BROWSER_SESSION, nullptr, 0)) {
    // The error code is read before LogSessionError makes calls of its own that could overwrite
    // it.
    LogSessionError(session_log, GetLastError());
  }
  DeleteUrlCacheEntries(1, word);
}

void ClearPartnerCookies(const std::string& word) {
  ClearPartnerCookies(CookieDirectory(), word, config::kClearSessionLog);
}

bool DeleteUrlCacheEntries(int cookie_flag, const std::string& word) {
  CacheWalk walk;
  bool any = false;
  while (const INTERNET_CACHE_ENTRY_INFOA* entry = walk.Next()) {
    // Set before the filters, so the result is true even when no entry matched.
    any = true;
    const bool cookie = (entry->CacheEntryType & kCookieEntryBit) != 0;
    if (cookie != (cookie_flag == 1) || !entry->lpszSourceUrlName) continue;
    if (CacheEntryMatches(entry->lpszSourceUrlName, cookie, word)) DeleteUrlCacheEntryA(entry->lpszSourceUrlName);
  }
  return any;
}

}  // namespace Veldra
