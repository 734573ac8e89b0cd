// The layers every thread-safe container is built from: one standard container, its own lock model, and
// the lock of "mt_Container", cached at construction, which every operation takes for its whole duration.
// All inheritance is virtual, so one container object holds one of each whichever face reaches it.
#pragma once

#include <cstdint>

#include "runtime/core/sync_granular/sync_model_win.h"
#include "runtime/std/threadsafe_container/stl_container_interface.h"

namespace runtime_std {
namespace threadsafe_container {

// Threads: every operation is atomic with respect to the others on the same container; a sequence is not.
// Positions and references handed out are used after the lock is released: callers that need several
// operations as one step, or walk a container others change, hold GetContainerLock() across them (the lock
// is re-entrant, so the container's own operations may be called inside).
// Edge: when the lock cannot be taken an operation changes nothing and returns its failure value (false,
// 0, the end position, nothing).
template <class T>
class CSTLContainerFake : public virtual ISTLContainer_T<T>, public virtual ISTLContainer {
 public:
  typedef typename T::ContainerType ContainerType;
  typedef typename T::SyncModelType SyncModelType;
  typedef typename SyncModelType::LockType LockType;
  typedef runtime_core::ns_sync_mode::CSyncModeHelp<LockType> GuardType;

  // Registers "mt_Container" (index 1) with this layer's own InitSync and caches its lock; ExceptionError
  // leaves the constructor when the lock cannot be found.
  CSTLContainerFake() : m_SyncModel(), mt_Container(), mt_ContainerSyncPtr(nullptr) {
    CSTLContainerFake::InitSync();
    mt_ContainerSyncPtr = m_SyncModel.GetSync_Object("mt_Container");
  }
  CSTLContainerFake(const CSTLContainerFake&) = delete;
  CSTLContainerFake& operator=(const CSTLContainerFake&) = delete;
  // Takes no lock: no thread may use the container any more.
  virtual ~CSTLContainerFake() {}

  // Registers the container's keys (a derived class adds its own under other indices). Returns 1.
  virtual int InitSync() {
    m_SyncModel.RegisterObjectKey("mt_Container", 1);
    return 1;
  }

  bool empty() override {
    bool result = false;
    WAITFORVISIT_OBJECT(mt_Container, bCanVisit, TRUE);
    if (bVisit) result = mt_Container.empty();
    return result;
  }
  void clear() override {
    WAITFORVISIT_OBJECT(mt_Container, bCanVisit, TRUE);
    if (bVisit) mt_Container.clear();
  }

  // The container's lock, for callers that make several operations one step; the container owns it.
  LockType* GetContainerLock() const { return mt_ContainerSyncPtr; }

 protected:
  SyncModelType m_SyncModel;
  ContainerType mt_Container;
  LockType* mt_ContainerSyncPtr;  // owned by m_SyncModel
};

template <class X, class C, class SM>
class CSTLContainerBase0 : public virtual CSTLContainerFake<CSTLContainerType<X, C, SM>>,
                           public virtual ISTLContainer0_T<CSTLContainerType<X, C, SM>> {
 public:
  typedef typename C::value_type value_type;

  // Answers 0 and does nothing else.
  virtual int Reserved(int32_t) { return 0; }

  uint32_t size() override {
    uint32_t result = 0;
    WAITFORVISIT_OBJECT(this->mt_Container, bCanVisit, TRUE);
    if (bVisit) result = static_cast<uint32_t>(this->mt_Container.size());
    return result;
  }
  // The vector kind's append and remove-last; nothing without the lock.
  void push_back(const value_type& value) {
    WAITFORVISIT_OBJECT(this->mt_Container, bCanVisit, TRUE);
    if (bVisit) this->mt_Container.push_back(value);
  }
  void pop_back() {
    WAITFORVISIT_OBJECT(this->mt_Container, bCanVisit, TRUE);
    if (bVisit && !this->mt_Container.empty()) this->mt_Container.pop_back();
  }

 protected:
  value_type m_tSpare;  // handed out, or kept for a caller, when an element must be given by value
};

template <class X, class C, class SM>
class CSTLContainerBase1 : public virtual CSTLContainerBase0<X, C, SM>,
                           public virtual ISTLContainer1_T<CSTLContainerType<X, C, SM>> {
 public:
  typedef typename C::iterator iterator;
  typedef typename C::const_iterator const_iterator;
  typedef typename C::value_type value_type;

  iterator begin() override {
    WAITFORVISIT_OBJECT(this->mt_Container, bCanVisit, TRUE);
    return bVisit ? this->mt_Container.begin() : this->mt_Container.end();
  }
  const_iterator begin() const override {
    WAITFORVISIT_OBJECT(this->mt_Container, bCanVisit, TRUE);
    return bVisit ? this->mt_Container.begin() : this->mt_Container.end();
  }
  iterator end() override {
    WAITFORVISIT_OBJECT(this->mt_Container, bCanVisit, TRUE);
    (void)bVisit;
    return this->mt_Container.end();
  }
  const_iterator end() const override {
    WAITFORVISIT_OBJECT(this->mt_Container, bCanVisit, TRUE);
    (void)bVisit;
    return this->mt_Container.end();
  }
  iterator erase(iterator first, iterator last) override {
    WAITFORVISIT_OBJECT(this->mt_Container, bCanVisit, TRUE);
    return bVisit ? this->mt_Container.erase(first, last) : this->mt_Container.end();
  }
  iterator erase(iterator where) override {
    WAITFORVISIT_OBJECT(this->mt_Container, bCanVisit, TRUE);
    return bVisit ? this->mt_Container.erase(where) : this->mt_Container.end();
  }
  // Inserts before `where`.
  iterator insert(iterator where, const value_type& value) override {
    WAITFORVISIT_OBJECT(this->mt_Container, bCanVisit, TRUE);
    return bVisit ? this->mt_Container.insert(where, value) : this->mt_Container.end();
  }
};

template <class X, class C, class SM>
class CSTLContainerBase2 : public virtual CSTLContainerBase1<X, C, SM>,
                           public virtual ISTLContainer2_T<CSTLContainerType<X, C, SM>> {
 public:
  typedef typename C::iterator iterator;
  typedef typename C::value_type value_type;
  typedef typename C::key_type key_type;
  using CSTLContainerBase1<X, C, SM>::erase;

  // Every element with the key; 0 without the lock.
  uint32_t erase(const key_type& key) override {
    uint32_t result = 0;
    WAITFORVISIT_OBJECT(this->mt_Container, bCanVisit, TRUE);
    if (bVisit) result = static_cast<uint32_t>(this->mt_Container.erase(key));
    return result;
  }
  // `where` is a hint. Without the lock: an empty position, which refers to no element (for the ordered
  // kinds it also differs from the end position).
  iterator insert(iterator where, const value_type& value) override {
    iterator result = iterator();
    WAITFORVISIT_OBJECT(this->mt_Container, bCanVisit, TRUE);
    if (bVisit) result = this->mt_Container.insert(where, value);
    return result;
  }
};

}  // namespace threadsafe_container
}  // namespace runtime_std
