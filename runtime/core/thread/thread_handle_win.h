// The handle part of a thread record: the thread's handle, owned and closed by the record.
#pragma once

#include <process.h>

#include "common/windows_lean.h"

namespace runtime_core {
namespace thread {

template <class Handle>
class IThreadHandle_T {
 public:
  virtual int SetHandle(Handle handle) = 0;
  virtual Handle GetHandle() = 0;
  virtual Handle* GetHandlePtr() = 0;
  virtual int Reserved3() = 0;  // no effect
  virtual int Close() = 0;
  virtual DWORD Suspend() = 0;
  virtual DWORD Resume() = 0;
  virtual int Reserved7() = 0;  // no effect
  virtual int Exit() = 0;       // ends the calling thread
  virtual ~IThreadHandle_T() {}
};

// Holds the handle without closing it; every operation answers 1.
class CThreadHandleFake : public IThreadHandle_T<HANDLE> {
 public:
  CThreadHandleFake() : m_hThread(nullptr) {}
  CThreadHandleFake(const CThreadHandleFake&) = delete;
  CThreadHandleFake& operator=(const CThreadHandleFake&) = delete;

  int SetHandle(HANDLE handle) override {
    m_hThread = handle;
    return 1;
  }
  HANDLE GetHandle() override { return m_hThread; }
  HANDLE* GetHandlePtr() override { return &m_hThread; }
  int Reserved3() override { return 1; }
  int Close() override { return 1; }
  DWORD Suspend() override { return 1; }
  DWORD Resume() override { return 1; }
  int Reserved7() override { return 1; }
  int Exit() override { return 1; }

 protected:
  HANDLE m_hThread;
};

class CThreadHandleWin : public CThreadHandleFake {
 public:
  ~CThreadHandleWin() override { Close(); }

  int Close() override {
    if (m_hThread != nullptr && m_hThread != INVALID_HANDLE_VALUE) CloseHandle(m_hThread);
    m_hThread = nullptr;
    return 1;
  }
  DWORD Suspend() override { return SuspendThread(m_hThread); }
  DWORD Resume() override { return ResumeThread(m_hThread); }
  int Exit() override {
    _endthreadex(0);
    return 1;
  }
};

}  // namespace thread
}  // namespace runtime_core
