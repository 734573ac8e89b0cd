// The exact-type dispatch of a caught standard exception, which needs nothing of the platform: the ini
// reader's catch clause, and the last step of the thread-body form (catch_block_win.h).
#pragma once

#include <exception>

namespace runtime_core {
namespace ns_exception {

// Writes the record the exception's exact class asks for: ExceptionReturn nothing, ExceptionError an error
// record, ExceptionLog a log record, ExceptionDebug a debug record, ExceptionUnknown an Unknown record, any
// other class (a class derived from the library's included) its what() as an error record. Never throws.
void DispatchStdException(const std::exception& e) noexcept;

}  // namespace ns_exception
}  // namespace runtime_core

// The ini reader's single clause, also used by pure code that must end quietly.
#define RUNTIME_CATCH_STD() \
  catch (const std::exception& runtime_caught) { ::runtime_core::ns_exception::DispatchStdException(runtime_caught); }
