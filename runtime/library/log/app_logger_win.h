// The SDK client's logger member: it keeps the working folder the client was built in.
#pragma once

#include <string>

#include "runtime/core/sync_mode/sync_win_cs_win.h"

namespace runtime_library {
namespace ns_log {

// Threads: built and destroyed by its owner; the folder may be read from any thread.
class CAppLogger {
 public:
  // Takes the current directory followed by "\" ("" when it cannot be read).
  CAppLogger();
  virtual ~CAppLogger();
  CAppLogger(const CAppLogger&) = delete;
  CAppLogger& operator=(const CAppLogger&) = delete;

  const std::string& GetCurrentFolder() const { return m_strCurrentFolder; }

 private:
  runtime_core::ns_sync_mode::CSyncWinCS<1, 4000> m_Lock;
  const std::string m_strCurrentFolder;
};

}  // namespace ns_log
}  // namespace runtime_library
