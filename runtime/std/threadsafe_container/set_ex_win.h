// The thread-safe ordered set.
#pragma once

#include <functional>
#include <memory>
#include <set>

#include "runtime/std/threadsafe_container/stl_container_frame_win.h"

namespace runtime_std {
namespace threadsafe_container {

template <class K, class Compare = std::less<K>, class Allocator = std::allocator<K>,
          class SM = runtime_core::sync::SyncModelWin>
class SetEx : public virtual CSTLContainerBase2<SetEx<K, Compare, Allocator, SM>, std::set<K, Compare, Allocator>, SM> {
  typedef CSTLContainerBase2<SetEx, std::set<K, Compare, Allocator>, SM> Base;

 public:
  typedef typename Base::iterator iterator;

  // The element, or the end position (also without the lock).
  iterator find(const K& key) {
    WAITFORVISIT_OBJECT(this->mt_Container, bCanVisit, TRUE);
    return bVisit ? this->mt_Container.find(key) : this->mt_Container.end();
  }
};

}  // namespace threadsafe_container
}  // namespace runtime_std
