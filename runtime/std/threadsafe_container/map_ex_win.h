// The thread-safe ordered map.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "runtime/core/exception/exception.h"
#include "runtime/std/threadsafe_container/stl_container_frame_win.h"

namespace runtime_std {
namespace threadsafe_container {

template <class K, class V, class Compare = std::less<K>, class Allocator = std::allocator<std::pair<const K, V>>,
          class SM = runtime_core::sync::SyncModelWin>
class MapEx : public virtual CSTLContainerBase2<MapEx<K, V, Compare, Allocator, SM>, std::map<K, V, Compare, Allocator>,
                                                SM> {
  typedef CSTLContainerBase2<MapEx, std::map<K, V, Compare, Allocator>, SM> Base;

 public:
  typedef typename Base::iterator iterator;
  typedef typename Base::value_type value_type;
  using Base::insert;

  // The element with the key, or the end position (also without the lock).
  iterator find(const K& key) {
    WAITFORVISIT_OBJECT(this->mt_Container, bCanVisit, TRUE);
    return bVisit ? this->mt_Container.find(key) : this->mt_Container.end();
  }
  // Inserts unless the key is present; the position of the new or the existing element and whether it was
  // inserted; (end position, false) without the lock.
  std::pair<iterator, bool> insert(const value_type& value) {
    WAITFORVISIT_OBJECT(this->mt_Container, bCanVisit, TRUE);
    return bVisit ? this->mt_Container.insert(value) : std::make_pair(this->mt_Container.end(), false);
  }
  // The value under the key, inserted default-constructed when absent. The reference is used after the
  // lock is released: only a caller that holds GetContainerLock() (or knows no other thread touches the
  // map) may read or write through it; others use CopyValue and AssignValue. Without the lock it throws
  // ExceptionError, the one container operation that does.
  V& operator[](const K& key) {
    WAITFORVISIT_OBJECT(this->mt_Container, bCanVisit, TRUE);
    if (!bVisit) {
      // Callers match this text whole, line included.
      throw runtime_core::ns_exception::ExceptionError(runtime_core::ns_exception::FormatErrorText(
          "!bVisit = WAITFORVISIT_OBJECT( mt_Container , bCanVisit , TRUE )",
          "runtime_std::threadsafe_container::MapEx<K,V,Compare,Allocator,SyncModel>::operator []", 25));
    }
    return this->mt_Container[key];
  }

  // Copies the value under the key into `out`, under the lock. False (and `out` untouched) when the key is
  // absent or the lock cannot be taken; nothing is inserted.
  bool CopyValue(const K& key, V& out) {
    WAITFORVISIT_OBJECT(this->mt_Container, bCanVisit, TRUE);
    if (!bVisit) return false;
    const auto found = this->mt_Container.find(key);
    if (found == this->mt_Container.end()) return false;
    out = found->second;
    return true;
  }
  // Stores `value` under the key, under the lock: inserted when absent unless bOnlyExisting. False when
  // nothing was stored.
  bool AssignValue(const K& key, const V& value, bool bOnlyExisting = false) {
    WAITFORVISIT_OBJECT(this->mt_Container, bCanVisit, TRUE);
    if (!bVisit) return false;
    const auto found = this->mt_Container.find(key);
    if (found != this->mt_Container.end()) {
      found->second = value;
      return true;
    }
    if (bOnlyExisting) return false;
    this->mt_Container.emplace(key, value);
    return true;
  }
};

}  // namespace threadsafe_container
}  // namespace runtime_std
