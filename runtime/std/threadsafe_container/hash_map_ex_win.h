// The thread-safe hash map (std::unordered_map, unique keys).
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>

#include "runtime/std/threadsafe_container/stl_container_frame_win.h"

namespace runtime_std {
namespace threadsafe_container {

template <class K, class V, class Hash = std::hash<K>, class KeyEqual = std::equal_to<K>,
          class Allocator = std::allocator<std::pair<const K, V>>, class SM = runtime_core::sync::SyncModelWin>
class HashMapEx
    : public virtual CSTLContainerBase2<HashMapEx<K, V, Hash, KeyEqual, Allocator, SM>,
                                        std::unordered_map<K, V, Hash, KeyEqual, Allocator>, SM> {
  typedef CSTLContainerBase2<HashMapEx, std::unordered_map<K, V, Hash, KeyEqual, Allocator>, SM> Base;

 public:
  typedef typename Base::iterator iterator;
  typedef typename Base::value_type value_type;

  iterator find(const K& key) {
    WAITFORVISIT_OBJECT(this->mt_Container, bCanVisit, TRUE);
    return bVisit ? this->mt_Container.find(key) : this->mt_Container.end();
  }
  std::pair<iterator, bool> insert(const value_type& value) {
    WAITFORVISIT_OBJECT(this->mt_Container, bCanVisit, TRUE);
    return bVisit ? this->mt_Container.insert(value) : std::make_pair(this->mt_Container.end(), false);
  }
  // The hash decides the place: `where` is ignored. Without the lock an empty position (which, for a hash
  // map, compares equal to the end position).
  iterator insert(iterator, const value_type& value) override {
    iterator result = iterator();
    WAITFORVISIT_OBJECT(this->mt_Container, bCanVisit, TRUE);
    if (bVisit) result = this->mt_Container.insert(value).first;
    return result;
  }
};

}  // namespace threadsafe_container
}  // namespace runtime_std
