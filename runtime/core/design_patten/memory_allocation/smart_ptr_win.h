// The plain reference-counted pointer, for pointees owned by one thread at a time or guarded from outside.
// Its count lives in the small-object allocator.
#pragma once

#include <cassert>
#include <cstdint>
#include <utility>

#include "runtime/core/design_patten/memory_allocation/small_object_win.h"

namespace runtime_core {
namespace design_patten {
namespace memory_allocation {

// Ownership policy: a shared 32-bit count, 4 bytes of the small-object allocator, starting at 1.
template <class P>
class RefCounted {
 protected:
  RefCounted() : m_pCount(static_cast<int32_t*>(SmallObjectAllocate(sizeof(int32_t)))) { *m_pCount = 1; }
  RefCounted(const RefCounted& other) : m_pCount(other.m_pCount) {}
  ~RefCounted() = default;

  P Clone(const P& value) {
    ++*m_pCount;
    return value;
  }
  // True when this was the last reference; the count is then given back.
  bool Release(const P&) {
    if (--*m_pCount > 0) return false;
    SmallObjectDeallocate(m_pCount, sizeof(int32_t));
    m_pCount = nullptr;
    return true;
  }
  void Swap(RefCounted& other) { std::swap(m_pCount, other.m_pCount); }
  int32_t Count() const { return m_pCount ? *m_pCount : 0; }

 private:
  int32_t* m_pCount;
};

// Conversion policy: no implicit conversion to the raw pointer.
struct DisallowConversion {
  static constexpr bool kAllow = false;
};

// Checking policy: dereferencing null is a programming error.
template <class P>
struct AssertCheck {
  static void OnDereference(const P& value) {
    assert(value != nullptr);
    (void)value;
  }
};

// Storage policy: a plain pointer, destroyed with delete (through the pointee's virtual destructor).
template <class T>
struct DefaultSPStorage {
  typedef T* PointerType;
  typedef T& ReferenceType;
  static void Destroy(T* p) { delete p; }
};

// Constness policy: a const pointer still hands out a non-const pointee.
template <class T>
struct DontPropagateConst {
  typedef T Type;
};

template <class T, template <class> class OwnershipPolicy = RefCounted, class ConversionPolicy = DisallowConversion,
          template <class> class CheckingPolicy = AssertCheck, template <class> class StoragePolicy = DefaultSPStorage,
          template <class> class ConstnessPolicy = DontPropagateConst>
class SmartPtr : private OwnershipPolicy<T*> {
  typedef OwnershipPolicy<T*> OP;
  typedef typename ConstnessPolicy<T>::Type PointeeType;
  static_assert(!ConversionPolicy::kAllow, "only DisallowConversion is provided");

 public:
  SmartPtr() : m_pPointee(nullptr) {}
  // Takes ownership of `pointee` (may be null).
  explicit SmartPtr(T* pointee) : m_pPointee(pointee) {}
  SmartPtr(const SmartPtr& other) : OP(other), m_pPointee(OP::Clone(other.m_pPointee)) {}
  SmartPtr& operator=(const SmartPtr& other) {
    SmartPtr copy(other);
    Swap(copy);
    return *this;
  }
  ~SmartPtr() {
    if (OP::Release(m_pPointee)) StoragePolicy<T>::Destroy(m_pPointee);
  }

  PointeeType* operator->() const {
    CheckingPolicy<T*>::OnDereference(m_pPointee);
    return m_pPointee;
  }
  PointeeType& operator*() const {
    CheckingPolicy<T*>::OnDereference(m_pPointee);
    return *m_pPointee;
  }
  PointeeType* Get() const { return m_pPointee; }
  bool IsNull() const { return m_pPointee == nullptr; }
  int32_t UseCount() const { return OP::Count(); }
  void Swap(SmartPtr& other) {
    OP::Swap(other);
    std::swap(m_pPointee, other.m_pPointee);
  }

 private:
  T* m_pPointee;
};

}  // namespace memory_allocation
}  // namespace design_patten
}  // namespace runtime_core
