// A console window for the log service's console engine: the process gets a console on its first line,
// and lines are written to it with a line end.
#pragma once

#include <cstdint>
#include <string>

#include "common/windows_lean.h"
#include "runtime/core/sync_granular/sync_model_win.h"

namespace runtime_library {
namespace ns_console {

// Slots in declaration order.
class IConsole {
 public:
  virtual int32_t Open() = 0;                          // 0
  virtual int32_t Close() = 0;                         // 1
  virtual int32_t SetTitle(const char* title) = 0;     // 2
  virtual int32_t WriteLine(const char* text) = 0;     // 3
  virtual int32_t Write(const std::string& text) = 0;  // 4
  virtual HANDLE* GetHandle() = 0;                     // 5: the address of the held output handle
  virtual int32_t InitSync() = 0;                      // 6

 protected:
  ~IConsole() = default;
};

// The members and stubs: Open, Close, SetTitle, WriteLine and Write return 1; GetHandle returns the held
// handle's address. The key "mt_hConsole" (index 0) guards the handle.
class CConsoleFake : public IConsole {
 public:
  typedef runtime_core::sync::SyncModelWin SyncModelType;
  typedef SyncModelType::LockType LockType;
  typedef SyncModelType::GuardType GuardType;

  CConsoleFake();
  CConsoleFake(const CConsoleFake&) = delete;
  CConsoleFake& operator=(const CConsoleFake&) = delete;
  virtual ~CConsoleFake();

  int32_t Open() override { return 1; }
  int32_t Close() override { return 1; }
  int32_t SetTitle(const char*) override { return 1; }
  int32_t WriteLine(const char*) override { return 1; }
  int32_t Write(const std::string&) override { return 1; }
  HANDLE* GetHandle() override { return &m_hOutput; }
  int32_t InitSync() override;

 protected:
  HANDLE m_hOutput = nullptr;
  SyncModelType m_SyncModel;
  LockType* m_pConsoleLock = nullptr;
};

// The Windows console.
// Threads: any; the handle, every line and the release are taken under "mt_hConsole", so a release never
// closes a handle a line is being written to.
// Ownership: a console this object allocated is its own, freed and closed by Close and the destructor.
// Edge: when AllocConsole fails (the process has a console already, or its output is redirected) the
// process's own standard output is used and never closed or freed: closing it would cut the host's output.
// A line written to a handle that is no console returns 0.
class CConsoleWin : public CConsoleFake {
 public:
  CConsoleWin() = default;
  ~CConsoleWin() override;

  // AllocConsole when no handle is held (its result); 0 when one is.
  int32_t Open() override;
  // Frees and closes the console this object allocated, and forgets the handle whichever it was; returns
  // FreeConsole's result, or 1 when there was no console of its own.
  int32_t Close() override;
  int32_t SetTitle(const char* title) override;
  // The text, then "\r\n"; the characters of the text written (0 when that write fails or text is null).
  int32_t WriteLine(const char* text) override;
  int32_t Write(const std::string& text) override { return WriteLine(text.c_str()); }
  // Opens a console when no handle is held and takes the standard output handle.
  HANDLE* GetHandle() override;

  // The console is this object's own (AllocConsole succeeded).
  bool Allocated() const { return m_bAllocated; }

 private:
  bool m_bAllocated = false;  // guarded by mt_hConsole
};

// What the log service builds; adds nothing.
class CConsoleEngine : public CConsoleWin {};

}  // namespace ns_console
}  // namespace runtime_library
