// The critical-section lock policy: the lock of every named key, self-guarding pointer and class lock.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/core/sync_mode/sync_mode_win.h"

namespace runtime_core {
namespace ns_sync_mode {

// bBlocking 1: Lock waits (EnterCriticalSection); 0: Lock only tries. dwSpinCount: spins before blocking.
// Threads: shared by every thread that visits the guarded data; the locked flag is one flag, not a count.
template <int bBlocking, uint32_t dwSpinCount>
class CSyncWinCS
    : public CSyncModeFake<CSyncModeType<CSyncWinCS<bBlocking, dwSpinCount>, CRITICAL_SECTION, LPSECURITY_ATTRIBUTES>> {
 public:
  explicit CSyncWinCS(int bCreateNow = 1) : m_iBlocking(bBlocking), m_dwSpinCount(dwSpinCount) {
    this->m_pThis = this;
    if (bCreateNow) Create(nullptr, nullptr);
  }
  // Leaves the section once when this object entered it, then deletes it.
  ~CSyncWinCS() override {
    if (this->m_iLocked == 1) LeaveCriticalSection(&this->m_Native);
    if (this->m_iCreated) DeleteCriticalSection(&this->m_Native);
  }

  void InitParam() override {
    m_iBlocking = bBlocking;
    m_dwSpinCount = dwSpinCount;
  }
  // The arguments are ignored; 0 (created flag unchanged) when the platform refuses.
  int Create(LPSECURITY_ATTRIBUTES, const char*) override {
    if (this->m_iCreated) return 1;
    const BOOL created = InitializeCriticalSectionAndSpinCount(&this->m_Native, m_dwSpinCount);
    if (created) this->m_iCreated = 1;
    return created ? 1 : 0;
  }
  int IsValid() override { return 1; }
  // A later Lock creates the section anew.
  int Destroy() override {
    if (this->m_iCreated) DeleteCriticalSection(&this->m_Native);
    this->m_iCreated = 0;
    return 1;
  }
  int Lock() override {
    if (!this->m_iCreated && !Create(nullptr, nullptr)) return 0;
    int result = 1;
    if (m_iBlocking) {
      EnterCriticalSection(&this->m_Native);
    } else {
      result = TryEnterCriticalSection(&this->m_Native) ? 1 : 0;
    }
    if (result) this->m_iLocked = 1;
    return result;
  }
  int Unlock() override {
    LeaveCriticalSection(&this->m_Native);
    this->m_iLocked = 0;
    return 1;
  }

  // "class runtime_core::ns_sync_mode::CSyncWinCS<1,4000>": how the traces spell this class.
  static std::string SpelledName() {
    return "class runtime_core::ns_sync_mode::CSyncWinCS<" + std::to_string(bBlocking) + "," +
           std::to_string(dwSpinCount) + ">";
  }

 private:
  int32_t m_iBlocking;
  uint32_t m_dwSpinCount;
};

}  // namespace ns_sync_mode
}  // namespace runtime_core
