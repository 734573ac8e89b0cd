// The standard catch blocks. Every operation that must not let an exception escape ends with one: it turns
// whatever was thrown into one trace record of its kind, then the operation returns the failure result it
// prepared before its try block.
//
//   first form        try { ... } RUNTIME_CATCH_ALL("ns::Class::Operation")
//   thread bodies     try { while (running) { try { pass } RUNTIME_CATCH_ALL(name) } } RUNTIME_CATCH_THREAD(name)
//   HTTP and sockets  try { ... } RUNTIME_CATCH_SOCKET(name)
//   ini reader        try { ... } RUNTIME_CATCH_STD()
//
// The name is the qualified name of the catching function, spelled as a literal; the line is the catch's.
#pragma once

#include <exception>
#include <string>

#include "common/windows_lean.h"

#include "runtime/core/exception/typed_dispatch.h"

namespace runtime_core {
namespace ns_exception {

// The system's text for an error code in US English, as FormatMessage gives it (its line end included); ""
// for a code without text.
std::string SystemMessage(DWORD code);

// First form, clauses in this order: ExceptionReturn (nothing), ExceptionError (error record),
// ExceptionLog (log record), ExceptionDebug (debug record), ExceptionUnknown (Unknown record),
// std::exception (what() as an error record), anything else ("GetLastError{%d}：%s [FUNCTIONS: %s]
// [LINE: %d]" as an error record when the thread's last error is nonzero, else nothing).
// Call only while an exception is being handled. Never throws.
void DispatchCaughtException(const char* function, int line) noexcept;

// Outer clauses of the thread-body form: a COM error ("COM错误--[...]"), a standard exception (first the
// "WSAErrorCode:[%d]：%s ..." record when the socket error is nonzero, then by its exact type as the first
// form does, any other type's what() as an error record), anything else as in the first form.
void DispatchCaughtThreadException(const char* function, int line) noexcept;

// The HTTP client's and socket API's form: the standard-exception clause with its socket step, and the
// catch-all; no COM clause (a COM error goes to the catch-all).
void DispatchCaughtSocketException(const char* function, int line) noexcept;

}  // namespace ns_exception
}  // namespace runtime_core

#define RUNTIME_CATCH_ALL(function) \
  catch (...) { ::runtime_core::ns_exception::DispatchCaughtException((function), __LINE__); }
#define RUNTIME_CATCH_THREAD(function) \
  catch (...) { ::runtime_core::ns_exception::DispatchCaughtThreadException((function), __LINE__); }
#define RUNTIME_CATCH_SOCKET(function) \
  catch (...) { ::runtime_core::ns_exception::DispatchCaughtSocketException((function), __LINE__); }
