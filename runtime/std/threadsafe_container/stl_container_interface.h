// The faces of a thread-safe container: callers hold a container through the narrowest one they need (only
// its size, only its positions, only its keyed operations). None declares a destructor: nothing is
// deleted through them.
#pragma once

#include <cstdint>

namespace runtime_std {
namespace threadsafe_container {

// Names the container kind X, the wrapped standard container C and the lock model SM.
template <class X, class C, class SM>
struct CSTLContainerType {
  typedef X KindType;
  typedef C ContainerType;
  typedef SM SyncModelType;
  typedef typename C::iterator iterator;
  typedef typename C::const_iterator const_iterator;
  typedef typename C::value_type value_type;
};

class ISTLContainer {
 public:
  virtual bool empty() = 0;
  virtual void clear() = 0;

 protected:
  ~ISTLContainer() = default;
};

// The frame's typed root: no operations, no data.
template <class T>
class ISTLContainer_T {
 protected:
  ~ISTLContainer_T() = default;
};

template <class T>
class ISTLContainer0_T {
 public:
  virtual uint32_t size() = 0;

 protected:
  ~ISTLContainer0_T() = default;
};

template <class T>
class ISTLContainer1_T {
 public:
  typedef typename T::iterator iterator;
  typedef typename T::const_iterator const_iterator;
  typedef typename T::value_type value_type;

  virtual iterator begin() = 0;
  virtual const_iterator begin() const = 0;
  virtual iterator end() = 0;
  virtual const_iterator end() const = 0;
  virtual iterator erase(iterator first, iterator last) = 0;
  virtual iterator erase(iterator where) = 0;
  // The position of the inserted element, or of the element whose key prevented the insertion.
  virtual iterator insert(iterator where, const value_type& value) = 0;

 protected:
  ~ISTLContainer1_T() = default;
};

template <class T>
class ISTLContainer2_T {
 public:
  typedef typename T::iterator iterator;
  typedef typename T::value_type value_type;
  typedef typename T::ContainerType::key_type key_type;

  virtual uint32_t erase(const key_type& key) = 0;
  virtual iterator insert(iterator where, const value_type& value) = 0;  // one implementation with slot 6 above

 protected:
  ~ISTLContainer2_T() = default;
};

}  // namespace threadsafe_container
}  // namespace runtime_std
