// The C++ side of the guarded steps: what a step throws becomes a MerCaught.
#include "mercenary/diag/guard.h"

#include <exception>

#include "mercenary/diag/exception_log.h"
#include "mercenary/diag/se_exception.h"

// Runs a step so that what it throws ends here, and turns the outcome into a plain record that can
// be logged later. Platform faults come back from MerTrapPlatformFaults as a return value, while
// C++ exceptions pass through it to the catch clauses, with the catch-all last. MerLogCaught then
// picks the form of the log line by the record's kind.
MerCaught MerRunGuarded(void (*step)(void* context), void* context) {
  MerCaught caught;
  try {
    uint32_t code = 0;
    uint32_t address = 0;
    if (MerTrapPlatformFaults(step, context, &code, &address)) {
      caught.kind = MerCaughtKind::kPlatformFault;
      caught.fault_code = code;
      caught.fault_address = address;
    }
  } catch (const CSeException& fault) {
    caught.kind = MerCaughtKind::kPlatformFault;
    caught.fault_code = fault.GetCode();
    caught.fault_address = fault.GetAddress();
  } catch (const std::exception& error) {
    caught.kind = MerCaughtKind::kStandard;
    try {
      caught.what = error.what();
    } catch (...) {
      // No memory for the text: the record goes without it.
    }
  } catch (...) {
    caught.kind = MerCaughtKind::kOther;
  }
  return caught;
}

void MerLogCaught(const MerGuardSite& site, const MerCaught& caught, const char* message) {
  switch (caught.kind) {
    case MerCaughtKind::kNothing:
      return;
    case MerCaughtKind::kPlatformFault: {
      CSeException fault(caught.fault_code, caught.fault_address);
      LogException(site.file, site.function, site.line, &fault, message);
      return;
    }
    case MerCaughtKind::kStandard: {
      // The two texts are joined without a separator: "a:" and "b" give "Msg:a:b". If memory runs
      // out while joining, the line is written with the message alone.
      std::string text;
      try {
        text = message ? message : "";
        text += caught.what;
      } catch (...) {
        LogException(site.file, site.function, site.line, nullptr, message);
        return;
      }
      LogException(site.file, site.function, site.line, nullptr, text.c_str());
      return;
    }
    case MerCaughtKind::kOther:
      LogException(site.file, site.function, site.line, nullptr, message);
      return;
  }
}
