// The library's exception text up to its line number, which tests compare against (the line is the
// throw's own and changes with the source).
#pragma once

#include <string>

#include "runtime/core/exception/exception.h"

namespace runtime_testing {

// "[错误原因: <reason>] [FUNCTIONS: <operation>] [LINE: " in GBK.
inline std::string ErrorTextBeforeLine(const std::string& reason, const char* operation) {
  const std::string text = runtime_core::ns_exception::FormatErrorText(reason, operation, 0);
  return text.substr(0, text.rfind(' ') + 1);
}

}  // namespace runtime_testing
