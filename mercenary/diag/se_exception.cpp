// Names of the platform's fault codes.
#include "mercenary/diag/se_exception.h"

namespace {

struct FaultName {
  uint32_t code;
  // Points to a string literal, so what GetText returns outlives the exception object and must not
  // be freed.
  const char* text;
};

// The fault codes a guarded step can raise; values are the platform's own.
const FaultName kFaultNames[] = {
    {0xC0000005u, "EXCEPTION_ACCESS_VIOLATION"},
    {0x80000002u, "EXCEPTION_DATATYPE_MISALIGNMENT"},
    {0x80000003u, "EXCEPTION_BREAKPOINT"},
    {0x80000004u, "EXCEPTION_SINGLE_STEP"},
    {0xC000008Cu, "EXCEPTION_ARRAY_BOUNDS_EXCEEDED"},
    {0xC000008Du, "EXCEPTION_FLT_DENORMAL_OPERAND"},
    {0xC000008Eu, "EXCEPTION_FLT_DIVIDE_BY_ZERO"},
    {0xC000008Fu, "EXCEPTION_FLT_INEXACT_RESULT"},
    {0xC0000090u, "EXCEPTION_FLT_INVALID_OPERATION"},
    {0xC0000091u, "EXCEPTION_FLT_OVERFLOW"},
    {0xC0000092u, "EXCEPTION_FLT_STACK_CHECK"},
    {0xC0000093u, "EXCEPTION_FLT_UNDERFLOW"},
    {0xC0000094u, "EXCEPTION_INT_DIVIDE_BY_ZERO"},
    {0xC0000095u, "EXCEPTION_INT_OVERFLOW"},
    {0xC0000096u, "EXCEPTION_PRIV_INSTRUCTION"},
    {0xC0000006u, "EXCEPTION_IN_PAGE_ERROR"},
    {0xC000001Du, "EXCEPTION_ILLEGAL_INSTRUCTION"},
    {0xC0000025u, "EXCEPTION_NONCONTINUABLE_EXCEPTION"},
    {0xC00000FDu, "EXCEPTION_STACK_OVERFLOW"},
    {0xC0000026u, "EXCEPTION_INVALID_DISPOSITION"},
    {0x80000001u, "EXCEPTION_GUARD_PAGE"},
    {0xC0000008u, "EXCEPTION_INVALID_HANDLE"},
};

}  // namespace

// Scans the table from the top for an exact match; 0xC0000094, for example, is found at the
// thirteenth entry. The order of entries does not matter as long as no code appears twice.
const char* CSeException::GetText() const {
  for (const FaultName& name : kFaultNames) {
    if (name.code == code_) return name.text;
  }
  // A code outside the table, such as 0xE0434F4D, ends here, so the result is never null and can
  // be printed without a check.
  return "UNKNOWN_EXCEPTION";
}
