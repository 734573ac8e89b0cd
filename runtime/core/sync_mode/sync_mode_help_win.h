// The scoped guard through which all code takes and releases a lock policy.
#pragma once

#include <cstdint>

#include "runtime/core/sync_mode/sync_mode_win.h"

namespace runtime_core {
namespace ns_sync_mode {

// Created on the stack for one visit of `LockClass` (normally CSyncWinCS<1,4000>); releases the lock at scope
// end when its own Lock succeeded and no Unlock followed.
// Threads: one guard belongs to one thread and one scope. Ownership: the lock is borrowed.
// Edge: the lock may be null until a named-key visit installs one; every operation then returns 0 and the
// guard releases nothing.
template <class LockClass>
class CSyncModeHelp
    : public CSyncModeFake<CSyncModeType<CSyncModeHelp<LockClass>, typename LockClass::NativeType,
                                         typename LockClass::AttrType>> {
  typedef CSyncModeFake<CSyncModeType<CSyncModeHelp<LockClass>, typename LockClass::NativeType,
                                      typename LockClass::AttrType>>
      Base;

 public:
  typedef typename Base::NativeType NativeType;
  typedef typename Base::AttrType AttrType;
  typedef LockClass LockType;

  explicit CSyncModeHelp(LockClass* pLock) : m_iGuardLocked(0), m_pLock(pLock) { this->m_pThis = this; }
  ~CSyncModeHelp() override {
    if (m_iGuardLocked && m_pLock) m_pLock->Unlock();
  }

  int Create(AttrType pAttributes, const char* pszName) override {
    return m_pLock ? m_pLock->Create(pAttributes, pszName) : 0;
  }
  int Destroy() override { return m_pLock ? m_pLock->Destroy() : 0; }
  int LockEx(int bWait) override { return bWait ? Lock() : Visit(); }
  // Waits until the lock is free without keeping it.
  int Visit() override {
    m_iGuardLocked = 0;
    return m_pLock ? m_pLock->Visit() : 0;
  }
  // Takes the lock until Unlock or the end of the guard's scope.
  int Lock() override {
    m_iGuardLocked = m_pLock ? m_pLock->Lock() : 0;
    return m_iGuardLocked;
  }
  int Unlock() override {
    m_iGuardLocked = 0;
    return m_pLock ? m_pLock->Unlock() : 0;
  }
  int Reserved(int iValue) override { return m_pLock ? m_pLock->Reserved(iValue) : 0; }

  int Wait() override { return m_pLock ? m_pLock->Wait() : 0; }
  uint32_t WaitFor(NativeType* pHandle, uint32_t dwMilliseconds) override {
    return m_pLock ? m_pLock->WaitFor(pHandle, dwMilliseconds) : 0;
  }
  int Reset() override { return m_pLock ? m_pLock->Reset() : 0; }
  int SignalAndWait(NativeType* pOther, uint32_t dwMilliseconds) override {
    return m_pLock ? m_pLock->SignalAndWait(pOther, dwMilliseconds) : 0;
  }
  using Base::SignalAndWait;

  // Installs the lock a named-key visit found; the guard must not hold another lock.
  void SetLock(LockClass* pLock) { m_pLock = pLock; }
  LockClass* GetLock() const { return m_pLock; }
  // The guard's locked flag: it holds the lock.
  int IsLocked() const { return m_iGuardLocked; }

 private:
  int32_t m_iGuardLocked;
  LockClass* m_pLock;
};

}  // namespace ns_sync_mode
}  // namespace runtime_core
