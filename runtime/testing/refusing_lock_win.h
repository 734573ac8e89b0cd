// Test double: a lock policy whose Lock always refuses, so that containers and guards take their failure
// paths. It counts the Unlock calls it receives (a guard must make none).
#pragma once

#include <string>

#include "runtime/core/sync_granular/sync_model_win.h"
#include "runtime/core/sync_mode/sync_mode_win.h"

namespace runtime_testing {

class RefusingLock : public runtime_core::ns_sync_mode::CSyncModeFake<
                         runtime_core::ns_sync_mode::CSyncModeType<RefusingLock, CRITICAL_SECTION, LPSECURITY_ATTRIBUTES>> {
 public:
  explicit RefusingLock(int = 1) { this->m_pThis = this; }
  int Lock() override { return 0; }
  int Unlock() override {
    ++m_iUnlocks;
    return 1;
  }
  int Unlocks() const { return m_iUnlocks; }
  static std::string SpelledName() { return "class runtime_testing::RefusingLock"; }

 private:
  int m_iUnlocks = 0;
};

typedef runtime_core::sync::CSyncModel<runtime_core::ns_sync_granular::CSyncGranularMemberEx, RefusingLock, 3000>
    RefusingSyncModel;

}  // namespace runtime_testing
