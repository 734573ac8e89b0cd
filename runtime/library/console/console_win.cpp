// The console: the stubs and the Windows console.
#include "runtime/library/console/console_win.h"

#include <cstring>

namespace runtime_library {
namespace ns_console {

// Opens a console on first use and writes lines to it, tracking whether that console is the
// object's own. WriteLine takes its handle from GetHandle, which calls Open while none is held;
// Close drops the handle, so the next line starts over. These calls nest under one lock, so it
// must admit its own holder again.
CConsoleFake::CConsoleFake() {
  CConsoleFake::InitSync();
  m_pConsoleLock = m_SyncModel.GetSync_Object("mt_hConsole");
}

CConsoleFake::~CConsoleFake() {}

int32_t CConsoleFake::InitSync() {
  m_SyncModel.RegisterObjectKey("mt_hConsole", 0);
  return 1;
}

CConsoleWin::~CConsoleWin() { Close(); }

int32_t CConsoleWin::Open() {
  GuardType guard(m_pConsoleLock);
  guard.Lock();
  if (m_hOutput != nullptr) return 0;
  m_bAllocated = AllocConsole() != FALSE;
  return m_bAllocated ? 1 : 0;
}

int32_t CConsoleWin::Close() {
  GuardType guard(m_pConsoleLock);
  guard.Lock();
  int32_t result = 1;
  if (m_bAllocated) {
    // Only an allocated console's handle is closed; otherwise it is the process's own output and
    // is merely forgotten below.
    if (m_hOutput != nullptr && m_hOutput != INVALID_HANDLE_VALUE) CloseHandle(m_hOutput);
    result = FreeConsole() ? 1 : 0;
    m_bAllocated = false;
  }
  m_hOutput = nullptr;
  return result;
}

int32_t CConsoleWin::SetTitle(const char* title) { return SetConsoleTitleA(title ? title : "") ? 1 : 0; }

int32_t CConsoleWin::WriteLine(const char* text) {
  GuardType guard(m_pConsoleLock);
  guard.Lock();
  // Fetched before the null test, so even a null text opens the console.
  const HANDLE output = *GetHandle();
  if (text == nullptr) return 0;
  DWORD written = 0;
  const BOOL ok = WriteConsoleA(output, text, static_cast<DWORD>(std::strlen(text)), &written, nullptr);
  DWORD ended = 0;
  WriteConsoleA(output, "\r\n", 2, &ended, nullptr);
  // The line end is not counted: "hello" gives 5, not 7.
  return ok ? static_cast<int32_t>(written) : 0;
}

HANDLE* CConsoleWin::GetHandle() {
  GuardType guard(m_pConsoleLock);
  if (!guard.Lock()) return &m_hOutput;
  if (m_hOutput == nullptr) {
    Open();
    m_hOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  }
  return &m_hOutput;
}

}  // namespace ns_console
}  // namespace runtime_library
