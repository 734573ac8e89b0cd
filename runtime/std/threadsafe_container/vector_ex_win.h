// The thread-safe vector.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/std/threadsafe_container/stl_container_frame_win.h"

namespace runtime_std {
namespace threadsafe_container {

template <class T, class SM = runtime_core::sync::SyncModelWin>
class VectorEx : public virtual CSTLContainerBase1<VectorEx<T, SM>, std::vector<T>, SM> {
 public:
  // The element at `index`; the default element when the lock cannot be taken or the index is not below
  // size (callers check it first). The reference is used after the lock is released.
  T& operator[](uint32_t index) {
    WAITFORVISIT_OBJECT(this->mt_Container, bCanVisit, TRUE);
    if (!bVisit || index >= this->mt_Container.size()) return m_tDefault;
    return this->mt_Container[index];
  }
  // Nothing without the lock.
  void reserve(uint32_t count) {
    WAITFORVISIT_OBJECT(this->mt_Container, bCanVisit, TRUE);
    if (bVisit) this->mt_Container.reserve(count);
  }

 private:
  T m_tDefault{};
};

}  // namespace threadsafe_container
}  // namespace runtime_std
