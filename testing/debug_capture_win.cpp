// Debugger-side capture of OutputDebugString texts.
#include "testing/debug_capture_win.h"

#include "common/windows_lean.h"

namespace testing_support {
namespace {

// Runs a program under the Win32 debugging interface and gathers its debugger output and exit
// code. RunCapturingDebugOutput handles debug events until the exit event or the time limit, and
// passes output events to ReadDebuggeeString, which must copy the text from the other process
// before that process is resumed. A failed read gives an empty string, so the output still has its
// entry in the result. BesideTestBinary stands apart and only builds a path.
std::string ReadDebuggeeString(HANDLE process, const OUTPUT_DEBUG_STRING_INFO& info) {
  const size_t unit = info.fUnicode ? 2 : 1;
  std::string bytes(static_cast<size_t>(info.nDebugStringLength) * unit, '\0');
  SIZE_T read = 0;
  if (bytes.empty() ||
      !ReadProcessMemory(process, info.lpDebugStringData, &bytes[0], bytes.size(), &read)) {
    return std::string();
  }
  bytes.resize(read);
  // The length counts the terminator.
  while (bytes.size() >= unit && bytes.compare(bytes.size() - unit, unit, std::string(unit, '\0')) == 0) {
    // Removing whole units keeps wide characters intact: 41 00 00 00 shrinks to 41 00 and stops
    // there.
    bytes.resize(bytes.size() - unit);
  }
  return bytes;
}

}  // namespace

DebugCapture RunCapturingDebugOutput(const std::string& exe, const std::string& arguments,
                                     const std::string& working_dir, uint32_t timeout_ms) {
  DebugCapture result;
  // The quotes keep a path with spaces together as the program name.
  std::string command_line = "\"" + exe + "\"";
  if (!arguments.empty()) command_line += " " + arguments;
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(exe.c_str(), &command_line[0], nullptr, nullptr, FALSE, DEBUG_ONLY_THIS_PROCESS,
                      nullptr, working_dir.empty() ? nullptr : working_dir.c_str(), &startup, &process)) {
    return result;
  }
  result.started = true;
  const DWORD start = GetTickCount();
  bool exited = false;
  while (!exited) {
    const DWORD elapsed = GetTickCount() - start;
    DWORD wait = 0;
    if (elapsed < timeout_ms) wait = timeout_ms - elapsed;
    DEBUG_EVENT event = {};
    if (!WaitForDebugEvent(&event, wait)) {
      if (result.timed_out) break;  // terminated and still silent: give up
      result.timed_out = true;
      TerminateProcess(process.hProcess, 0xDEAD);
      // The limit still counts from the same start, so 30,000 becomes 35,000. The loop goes on to
      // collect the exit event, and a second silent wait ends it.
      timeout_ms += 5000;  // a bounded grace period for the exit event
      continue;
    }
    DWORD status = DBG_CONTINUE;
    switch (event.dwDebugEventCode) {
      case CREATE_PROCESS_DEBUG_EVENT:
        // The debugger receives this file handle as its own and must close it, or each run would
        // leak one.
        if (event.u.CreateProcessInfo.hFile) CloseHandle(event.u.CreateProcessInfo.hFile);
        break;
      case LOAD_DLL_DEBUG_EVENT:
        if (event.u.LoadDll.hFile) CloseHandle(event.u.LoadDll.hFile);
        break;
      case OUTPUT_DEBUG_STRING_EVENT:
        result.outputs.push_back(ReadDebuggeeString(process.hProcess, event.u.DebugString));
        break;
      case EXCEPTION_DEBUG_EVENT:
        // The loader's initial breakpoint is ours to swallow; every real exception goes back to the program.
        if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT) {
          status = DBG_EXCEPTION_NOT_HANDLED;
        }
        break;
      case EXIT_PROCESS_DEBUG_EVENT:
        result.exit_code = event.u.ExitProcess.dwExitCode;
        exited = true;
        break;
      default:
        break;
    }
    // The debuggee stays suspended until its event is continued, and this includes the exit event,
    // without which the process could not finish.
    ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
  }
  if (!exited) TerminateProcess(process.hProcess, 0xDEAD);
  WaitForSingleObject(process.hProcess, 5000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return result;
}

std::string BesideTestBinary(const std::string& file_name) {
  char path[MAX_PATH * 4] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof(path));
  std::string full(path, length);
  const size_t slash = full.find_last_of("\\/");
  // The substring keeps the separator, so "C:\t\a.exe" yields "C:\t\" before the file name is
  // added.
  return (slash == std::string::npos ? std::string() : full.substr(0, slash + 1)) + file_name;
}

}  // namespace testing_support
