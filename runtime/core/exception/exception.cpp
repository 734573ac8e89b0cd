// Exception texts.
#include "runtime/core/exception/exception.h"

#include "runtime/library/string/bounded_format.h"

namespace runtime_core {
namespace ns_exception {

// A null function prints as an empty name. The bounded buffer cuts from the end, so an overlong
// reason also loses the function and line.
std::string FormatErrorText(const std::string& reason, const char* function, int line) {
  return runtime_library::ns_string::BoundedFormat(kExceptionTextBuffer, "[错误原因: %s] [FUNCTIONS: %s] [LINE: %d]",
                                                   reason.c_str(), function ? function : "", line);
}

}  // namespace ns_exception
}  // namespace runtime_core
