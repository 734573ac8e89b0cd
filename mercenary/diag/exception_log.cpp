// Composition and writing of exception-log lines.
#include "mercenary/diag/exception_log.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "mercenary/diag/se_exception.h"
#include "mercenary/host/mer_host.h"
#include "mercenary/host/mer_process.h"

namespace {

constexpr int32_t kMaxLines = 11;
constexpr size_t kLineBuffer = 2048;
const char kLogFile[] = "../clientexception.log";

std::atomic<int32_t> g_calls{0};
void (*g_local_now)(std::tm*) = nullptr;

void LocalNow(std::tm* out) {
  if (g_local_now) {
    g_local_now(out);
    return;
  }
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  if (local) {
    *out = *local;
  } else {
    std::memset(out, 0, sizeof(*out));
  }
}

const char* VersionText() {
  IMerHost* host = Mer().host;
  const char* version = host ? host->GetVersionText() : nullptr;
  return version ? version : "";
}

const char* OrEmpty(const char* text) { return text ? text : ""; }

}  // namespace

void LogException(const char* file, const char* function, int32_t line, CSeException* exception,
                  const char* message) {
  // The count before this call: 0 to 10 write, so the first 11 calls of a process reach the file.
  const int32_t before = g_calls.fetch_add(1);
  if (before >= kMaxLines) return;
  try {
    std::tm now{};
    LocalNow(&now);
    char time_text[64];
    std::snprintf(time_text, sizeof(time_text), "%02d/%02d/%02d\t%02d:%02d:%02d", now.tm_mon + 1, now.tm_mday,
                  now.tm_year % 100, now.tm_hour, now.tm_min, now.tm_sec);
    char text[kLineBuffer];
    int length;
    if (exception) {
      length = std::snprintf(
          text, sizeof(text),
          "Exception=Time:%s,Version:%s,File:%s,Function:%s,Line:%d,Address:0x%08x,Exception:%s,Msg:%s\r\n",
          time_text, VersionText(), OrEmpty(file), OrEmpty(function), static_cast<int>(line),
          static_cast<unsigned>(exception->GetAddress()), exception->GetText(), OrEmpty(message));
    } else {
      length = std::snprintf(text, sizeof(text), "Exception=Time:%s,Version:%s,File:%s,Function:%s,Line:%d,Msg:%s\r\n",
                             time_text, VersionText(), OrEmpty(file), OrEmpty(function), static_cast<int>(line),
                             OrEmpty(message));
    }
    if (length < 0) return;
    size_t size = static_cast<size_t>(length);
    if (size >= sizeof(text)) {
      // Too long for the line buffer: the end of the text is cut, the line still ends with CR LF.
      size = sizeof(text) - 1;
      text[size - 2] = '\r';
      text[size - 1] = '\n';
    }
    // Binary mode: the line carries its own CR LF, which text mode would double.
    std::FILE* out = std::fopen(kLogFile, before == 0 ? "wb" : "a+b");
    if (!out) return;
    std::fwrite(text, 1, size, out);
    std::fclose(out);
  } catch (...) {
    // Logging never throws: a host callback that throws loses the line.
  }
}

void SetExceptionLogClock(void (*local_now)(std::tm* out)) { g_local_now = local_now; }

void ResetExceptionLogForTest() { g_calls.store(0); }
