// A host program that links the runtime library itself, for the paths the log service takes from the
// host executable: it builds the service (its ini is its own path with ".ini"), writes one error record at
// once, ends the service and reports "written <result>" on the debugger output.
#include <string>

#include "common/windows_lean.h"
#include "runtime/library/log/log_agent_holder_win.h"
#include "runtime/library/log/log_config_win.h"

int main() {
  using namespace runtime_library::ns_log;
  RegisterLogQueuePools();
  CLogAgentHolder* holder = CLogAgentHolder::Instance();
  if (holder == nullptr) return 1;
  holder->GetAgent()->Write("beside the host", kLogTypeError, kLogWriteAtOnce);
  CLogAgentHolder::Destroy();
  OutputDebugStringA("written");
  return 0;
}
