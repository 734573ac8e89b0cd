// A test DLL standing for the SDK library with a live log service: its start-up registers the log pools'
// kinds, its entry routine records the module (so the service reads the ini beside this file), and its
// unload ends the service through the holder's own at-exit teardown, under the loader lock.
#include <cstdint>

#include "common/windows_lean.h"
#include "runtime/library/file/module_path_win.h"
#include "runtime/library/log/lib_log.h"
#include "runtime/library/log/log_agent_holder_win.h"
#include "runtime/library/log/log_config_win.h"

namespace {

const int32_t g_registered = runtime_library::ns_log::RegisterLogQueuePools();

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD, LPVOID) {
  runtime_library::ns_file::SetLibraryModule(module);
  return TRUE;
}

// Builds the log service; 1 when the agent is there and both pool kinds were registered.
extern "C" int32_t LogProbeStart() {
  runtime_library::ns_log::CLogAgentHolder* holder = runtime_library::ns_log::CLogAgentHolder::Instance();
  return holder != nullptr && holder->GetAgent() != nullptr && g_registered == 1 ? 1 : 0;
}

// One record through the agent.
extern "C" int32_t LogProbeWrite(const char* text, uint32_t type, int32_t mode) {
  runtime_library::ns_log::CLogAgentHolder* holder = runtime_library::ns_log::CLogAgentHolder::Peek();
  return holder ? holder->GetAgent()->Write(text, type, mode) : -1;
}

// One trace of the library's own.
extern "C" int32_t LogProbeTrace(const char* text) { return runtime_library::ns_log::LibLogError(text); }
