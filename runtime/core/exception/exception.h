// The runtime library's exception family. Each carries a ready-made text naming the reason, the function and
// the source line; catch sites turn it into a trace record of its kind (catch_block_win.h).
#pragma once

#include <cstddef>
#include <exception>
#include <string>

namespace runtime_core {
namespace ns_exception {

// Every exception text is formatted into a buffer of this size; longer texts are cut to one byte less.
constexpr size_t kExceptionTextBuffer = 4096;

// A failure of no particular kind; logged as a record of the Unknown type. what() gives the message too.
class ExceptionUnknown : public std::exception {
 public:
  explicit ExceptionUnknown(const std::string& message) : m_strMessage(message) {}
  ExceptionUnknown(const ExceptionUnknown& other) = default;
  ~ExceptionUnknown() override = default;
  const char* what() const noexcept override { return m_strMessage.c_str(); }
  virtual std::string GetErrorInfo() const { return m_strMessage; }

 private:
  std::string m_strMessage;
};

// An error; logged as an error record. Thrown by most failure checks of the library.
class ExceptionError : public ExceptionUnknown {
 public:
  explicit ExceptionError(const std::string& message) : ExceptionUnknown(message) {}
};

// A planned early exit: catch sites log nothing.
class ExceptionReturn : public ExceptionUnknown {
 public:
  ExceptionReturn() : ExceptionUnknown(std::string()) {}
  explicit ExceptionReturn(const std::string& message) : ExceptionUnknown(message) {}
};

// A condition worth a plain log record.
class ExceptionLog : public ExceptionUnknown {
 public:
  explicit ExceptionLog(const std::string& message) : ExceptionUnknown(message) {}
};

// A condition worth a debug record.
class ExceptionDebug : public ExceptionUnknown {
 public:
  explicit ExceptionDebug(const std::string& message) : ExceptionUnknown(message) {}
};

// "[错误原因: %s] [FUNCTIONS: %s] [LINE: %d]", cut to 4,095 bytes.
std::string FormatErrorText(const std::string& reason, const char* function, int line);

}  // namespace ns_exception
}  // namespace runtime_core

// Throws `Kind` (one of the classes above) with the library text for `reason`, `function` (a literal
// qualified name) and the line of the throw.
#define RUNTIME_THROW(Kind, reason, function) \
  throw ::runtime_core::ns_exception::Kind(   \
      ::runtime_core::ns_exception::FormatErrorText((reason), (function), __LINE__))
