// The exact-type dispatch of a caught standard exception.
#include "runtime/core/exception/typed_dispatch.h"

#include <typeinfo>

#include "runtime/core/exception/exception.h"
#include "runtime/library/log/lib_log.h"

namespace runtime_core {
namespace ns_exception {

void DispatchStdException(const std::exception& e) noexcept {
  using namespace runtime_library::ns_log;
  try {
    const std::type_info& type = typeid(e);
    if (type == typeid(ExceptionReturn)) return;
    if (type == typeid(ExceptionError)) {
      LibLogError(static_cast<const ExceptionError&>(e).GetErrorInfo());
    } else if (type == typeid(ExceptionLog)) {
      LibLogLog(static_cast<const ExceptionLog&>(e).GetErrorInfo());
    } else if (type == typeid(ExceptionDebug)) {
      LibLogDebug(static_cast<const ExceptionDebug&>(e).GetErrorInfo());
    } else if (type == typeid(ExceptionUnknown)) {
      LibLogUnknown(static_cast<const ExceptionUnknown&>(e).GetErrorInfo());
    } else {
      LibLogError(e.what());
    }
  } catch (...) {
    // Reporting failed (memory exhausted): the clause still ends quietly.
  }
}

}  // namespace ns_exception
}  // namespace runtime_core
