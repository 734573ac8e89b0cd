// The standard catch blocks: rethrow the exception being handled and write the record its kind asks for.
#include "runtime/core/exception/catch_block_win.h"

#include <string>

#include "common/windows_lean.h"
#include <comdef.h>

#include "runtime/core/exception/exception.h"
#include "runtime/library/log/lib_log.h"
#include "runtime/library/string/bounded_format.h"

namespace runtime_core {
namespace ns_exception {
namespace {

using runtime_library::ns_log::LibLogDebug;
using runtime_library::ns_log::LibLogError;
using runtime_library::ns_log::LibLogLog;
using runtime_library::ns_log::LibLogUnknown;
using runtime_library::ns_string::BoundedFormat;

// The first exception a module throws clears the thread's last error while the unwinder sets itself up
// (MinGW g++, seen under Wine); later throws keep it. One thrown at load keeps the catch-all faithful.
[[maybe_unused]] const bool g_unwinder_ready = [] {
  const DWORD saved = GetLastError();
  try {
    throw 0;
  } catch (int) {
  }
  SetLastError(saved);
  return true;
}();

void ReportLastError(DWORD code, const char* function, int line) {
  if (code == 0) return;
  LibLogError(BoundedFormat(kExceptionTextBuffer, "GetLastError{%d}：%s [FUNCTIONS: %s] [LINE: %d]",
                            static_cast<int>(code), SystemMessage(code).c_str(), function, line));
}

void ReportSocketError(const char* function, int line) {
  const int code = WSAGetLastError();
  if (code == 0) return;
  LibLogError(BoundedFormat(kExceptionTextBuffer, "WSAErrorCode:[%d]：%s [FUNCTIONS: %s] [LINE: %d]", code,
                            SystemMessage(static_cast<DWORD>(code)).c_str(), function, line));
}

void ReportComError(const _com_error& e, const char* function, int line) {
  const char* message = e.ErrorMessage();
  LibLogError(BoundedFormat(kExceptionTextBuffer, "COM错误--[错误原因： 0x%.8x---%s] [FUNCTIONS：%s ] [LINE：%d]",
                            static_cast<unsigned>(e.Error()), message ? message : "", function, line));
}

// The outer clauses of the thread-body form; without the COM clause (the socket form) a COM error is
// "anything else".
void DispatchOuterClauses(bool withComClause, const char* function, int line) noexcept {
  const DWORD last_error = GetLastError();
  try {
    try {
      throw;
    } catch (const _com_error& e) {
      if (withComClause) {
        ReportComError(e, function, line);
      } else {
        ReportLastError(last_error, function, line);
      }
    } catch (const std::exception& e) {
      ReportSocketError(function, line);
      DispatchStdException(e);
    } catch (...) {
      ReportLastError(last_error, function, line);
    }
  } catch (...) {
  }
}

}  // namespace

std::string SystemMessage(DWORD code) {
  char buffer[kExceptionTextBuffer] = {};
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                                      MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), buffer, sizeof(buffer), nullptr);
  return std::string(buffer, length < sizeof(buffer) ? length : sizeof(buffer) - 1);
}

void DispatchCaughtException(const char* function, int line) noexcept {
  const DWORD last_error = GetLastError();
  try {
    try {
      throw;
    } catch (const ExceptionReturn&) {
    } catch (const ExceptionError& e) {
      LibLogError(e.GetErrorInfo());
    } catch (const ExceptionLog& e) {
      LibLogLog(e.GetErrorInfo());
    } catch (const ExceptionDebug& e) {
      LibLogDebug(e.GetErrorInfo());
    } catch (const ExceptionUnknown& e) {
      LibLogUnknown(e.GetErrorInfo());
    } catch (const std::exception& e) {
      LibLogError(e.what());
    } catch (...) {
      ReportLastError(last_error, function, line);
    }
  } catch (...) {
    // Reporting failed (memory exhausted): the catch block still ends quietly.
  }
}

void DispatchCaughtThreadException(const char* function, int line) noexcept {
  DispatchOuterClauses(true, function, line);
}

void DispatchCaughtSocketException(const char* function, int line) noexcept {
  DispatchOuterClauses(false, function, line);
}

}  // namespace ns_exception
}  // namespace runtime_core
