// Generalized functors without arguments: a Functor owns one implementation, kept in the small-object
// allocator, and calls it; copying a functor clones its implementation.
#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "runtime/core/design_patten/memory_allocation/small_object_win.h"
#include "runtime/core/sync_granular/sync_model_win.h"

namespace runtime_core {
namespace design_patten {
namespace generialized_functor {

// The empty argument list.
class NullType {};

template <typename R, class SM>
class FunctorImplBase : public memory_allocation::SmallValueObject<SM> {
 public:
  typedef R ResultType;
  virtual ~FunctorImplBase() {}
  // A new copy of the implementation (in the small-object allocator).
  virtual FunctorImplBase* DoClone() const = 0;
};

template <typename R, class TList, class SM>
class FunctorImpl;

template <typename R, class SM>
class FunctorImpl<R, NullType, SM> : public FunctorImplBase<R, SM> {
 public:
  FunctorImpl* DoClone() const override = 0;
  virtual R operator()() = 0;
};

template <typename R, class TList = NullType, class SM = sync::SyncModelWin>
class Functor;

// Holds a plain function pointer: 8 bytes, its table pointer and the function.
template <class ParentFunctor, typename Fun>
class FunctorHandler : public ParentFunctor::Impl {
 public:
  typedef typename ParentFunctor::ResultType ResultType;

  explicit FunctorHandler(Fun fun) : m_fun(fun) {}
  FunctorHandler* DoClone() const override { return new FunctorHandler(*this); }
  ResultType operator()() override { return m_fun(); }

 private:
  Fun m_fun;
};

template <typename R, class SM>
class Functor<R, NullType, SM> {
 public:
  typedef FunctorImpl<R, NullType, SM> Impl;
  typedef R ResultType;

  Functor() : m_pImpl(nullptr) {}
  // Takes ownership of a freshly allocated implementation.
  explicit Functor(Impl* pImpl) : m_pImpl(pImpl) {}
  // Wraps a plain function without arguments.
  template <typename Fun, typename = typename std::enable_if<std::is_function<typename std::remove_pointer<Fun>::type>::value>::type>
  Functor(Fun fun) : m_pImpl(new FunctorHandler<Functor, Fun>(fun)) {}  // NOLINT: a function converts
  Functor(const Functor& other) : m_pImpl(other.m_pImpl ? other.m_pImpl->DoClone() : nullptr) {}
  Functor& operator=(const Functor& other) {
    Functor copy(other);
    std::swap(m_pImpl, copy.m_pImpl);
    return *this;
  }
  ~Functor() { delete m_pImpl; }

  // Calls the implementation; an empty functor throws std::bad_function_call.
  R operator()() const {
    if (m_pImpl == nullptr) throw std::bad_function_call();
    return (*m_pImpl)();
  }
  bool empty() const { return m_pImpl == nullptr; }

 private:
  Impl* m_pImpl;
};

}  // namespace generialized_functor
}  // namespace design_patten
}  // namespace runtime_core
