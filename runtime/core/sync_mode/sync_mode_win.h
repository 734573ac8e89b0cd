// The two faces every lock policy shares, and their do-nothing defaults. Templates elsewhere take a lock
// policy as an argument and reach Win32 synchronisation only through these operations.
#pragma once

#include <cstdint>

#include "common/windows_lean.h"

namespace runtime_core {
namespace ns_sync_mode {

// Names a policy's implementation class, its native object and its attribute type.
template <class Impl, class Native, class Attr>
struct CSyncModeType {
  typedef Impl ImplType;
  typedef Native NativeType;
  typedef Attr AttrType;
};

// First face of every lock policy. Nothing is ever deleted through it (no virtual destructor).
class ISyncMode {
 public:
  virtual void InitParam() = 0;           // load the template arguments into the members
  virtual int Destroy() = 0;              // release the native object
  virtual int Visit() = 0;                // Lock, and Unlock at once when it succeeded
  virtual int Lock() = 0;                 // nonzero on success
  virtual int Unlock() = 0;
  virtual int LockEx(int bWait) = 0;      // Lock when bWait is nonzero, else Visit
  virtual int Reserved(int iValue) = 0;   // no effect

 protected:
  ~ISyncMode() = default;
};

// Second face: the native object.
template <class T>
class ISyncMode_T {
 public:
  typedef typename T::NativeType NativeType;
  typedef typename T::AttrType AttrType;

  virtual int Create(AttrType pAttributes, const char* pszName) = 0;
  virtual int IsValid() = 0;
  virtual NativeType* GetHandle() = 0;
  virtual int Wait() = 0;
  virtual uint32_t WaitFor(NativeType* pHandle, uint32_t dwMilliseconds) = 0;  // the platform's wait code
  virtual int Reset() = 0;
  // Signal the other object and wait on this one, without a time limit.
  virtual int SignalAndWait(ISyncMode_T& other) = 0;
  virtual int SignalAndWait(ISyncMode_T* pOther) = 0;
  virtual int SignalAndWait(NativeType* pOther, uint32_t dwMilliseconds) = 0;

 protected:
  ~ISyncMode_T() = default;
};

// The do-nothing first face. Its destructor is not virtual: never delete a policy through this class.
class CSyncModeFakeBase : public ISyncMode {
 public:
  void InitParam() override {}
  int Destroy() override { return 1; }
  int Visit() override { return 1; }
  int Lock() override { return 1; }
  int Unlock() override { return 1; }
  int LockEx(int) override { return 1; }
  int Reserved(int) override { return 1; }

 protected:
  CSyncModeFakeBase() = default;
  ~CSyncModeFakeBase() = default;
};

// The do-nothing second face and the members every policy shares. Policies are deleted through this class
// or their own; it owns the virtual destructor.
template <class T>
class CSyncModeFake : public CSyncModeFakeBase, public ISyncMode_T<T> {
 public:
  typedef typename T::ImplType ImplType;
  typedef typename T::NativeType NativeType;
  typedef typename T::AttrType AttrType;

  CSyncModeFake() : m_pThis(nullptr), m_Native(), m_iCreated(0), m_iLocked(0) {}
  CSyncModeFake(const CSyncModeFake&) = delete;
  CSyncModeFake& operator=(const CSyncModeFake&) = delete;
  virtual ~CSyncModeFake() {}

  int Visit() override {
    const int result = Lock();
    if (result) Unlock();
    return result;
  }
  int LockEx(int bWait) override { return bWait ? Lock() : Visit(); }
  virtual int Signal() { return 0; }

  int Create(AttrType, const char*) override { return 1; }
  int IsValid() override { return 1; }
  NativeType* GetHandle() override { return &m_Native; }
  int Wait() override { return 0; }
  uint32_t WaitFor(NativeType*, uint32_t) override { return 0; }
  int Reset() override { return 0; }
  int SignalAndWait(ISyncMode_T<T>& other) override { return SignalAndWait(other.GetHandle(), INFINITE); }
  int SignalAndWait(ISyncMode_T<T>* pOther) override {
    return pOther ? SignalAndWait(pOther->GetHandle(), INFINITE) : 0;
  }
  int SignalAndWait(NativeType*, uint32_t) override { return 0; }

 protected:
  ImplType* m_pThis;    // the implementation object itself
  NativeType m_Native;  // the critical section, or the handle
  int32_t m_iCreated;   // the native object was created by this object
  int32_t m_iLocked;    // section entered by this object; or an auto-reset object it must hand on
};

}  // namespace ns_sync_mode
}  // namespace runtime_core
