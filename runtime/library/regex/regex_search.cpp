// The regular-expression search over std::regex.
#include "runtime/library/regex/regex_search.h"

// g++ under the sanitizers sees uninitialised members inside the library's own regex automaton; the
// warning is about the standard library, not this file.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>

#include "runtime/core/exception/exception.h"
#include "runtime/core/exception/typed_dispatch.h"

namespace runtime_library {
namespace regexp {

const char kIsMatchOperation[] = "runtime_library::regexp::CRegexATL<class ATL::CAtlRECharTraitsMB>::IsMatch";

bool SearchPattern(const std::string& pattern, const std::string& subject, std::vector<std::string>* groups) {
  using runtime_core::ns_exception::ExceptionError;
  bool matched = false;
  try {
    std::regex expression;
    try {
      expression.assign(pattern, std::regex::ECMAScript);
    } catch (const std::regex_error&) {
      RUNTIME_THROW(ExceptionError, "REPARSE_ERROR_OK != RegExp.Parse",
                    kIsMatchOperation);
    }
    std::smatch match;
    if (std::regex_search(subject, match, expression)) {
      std::vector<std::string> found;
      for (size_t i = 1; i < match.size(); ++i) found.push_back(match[i].matched ? match[i].str() : std::string());
      if (groups) groups->swap(found);
      matched = true;
    }
  }
  RUNTIME_CATCH_STD()
  return matched;
}

}  // namespace regexp
}  // namespace runtime_library
