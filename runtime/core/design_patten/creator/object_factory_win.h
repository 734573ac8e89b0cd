// Object factories: a process-wide registry from a string identifier to a creator functor, so that an
// implementation (a queue-pool kind, a socket-API variant) is chosen by name at run time.
#pragma once

#include <exception>
#include <string>

#include "runtime/core/design_patten/creator/recreating_singleton_win.h"
#include "runtime/core/design_patten/generialized_functor/functor_win.h"
#include "runtime/core/design_patten/memory_allocation/small_object_win.h"
#include "runtime/library/string/trace_format.h"
#include "runtime/std/threadsafe_container/map_ex_win.h"

namespace runtime_core {
namespace design_patten {
namespace creator {

// The error policy of a factory.
template <class IdentifierType, class AbstractProduct>
class CFactoryError : public std::exception {
 public:
  ~CFactoryError() override {}
  virtual const char* ErrorText() const { return "Unknown object type passed to factory"; }
};

// One process-wide instance per product type (a re-creating singleton). Threads: Register and
// CreateObject from any thread; the identifier map is a thread-safe container.
template <class AbstractProduct, class IdentifierType = std::string,
          class ProductCreator = generialized_functor::Functor<AbstractProduct*>,
          template <class, class> class FactoryErrorPolicy = CFactoryError>
class CObjectFactory : public FactoryErrorPolicy<IdentifierType, AbstractProduct> {
  typedef runtime_std::threadsafe_container::MapEx<IdentifierType, ProductCreator> AssocMap;

 public:
  // Created on first use, destroyed at exit, created anew (and then kept) when asked for after that.
  static CObjectFactory* Instance() { return CRecreatingSingleton<CObjectFactory>::Instance(); }

  // True when the identifier was new. A known identifier keeps its first creator. The creator passed in is
  // consumed; the map keeps a copy.
  bool Register(const IdentifierType& id, ProductCreator creator) {
    return m_mapAssociations.insert(typename AssocMap::value_type(id, creator)).second;
  }

  // A new product, which the caller owns; null, with the error record "UnknownType id={%s}", for an
  // identifier never registered. A creator's own exception passes to the caller.
  AbstractProduct* CreateObject(const IdentifierType& id) {
    ProductCreator creator;
    bool found = false;
    {
      typename AssocMap::GuardType guard(m_mapAssociations.GetContainerLock());
      if (guard.Lock()) {
        const auto association = m_mapAssociations.find(id);
        if (association != m_mapAssociations.end()) {
          creator = association->second;
          found = true;
        }
      }
    }
    if (!found) {
      runtime_library::ns_string::LibLogErrorF("UnknownType id={%s}", std::string(id).c_str());
      return nullptr;
    }
    return creator();
  }

 private:
  friend class CRecreatingSingleton<CObjectFactory>;
  // The creators live in the small-object allocator, which must outlive the factory at exit: it is built
  // (and so scheduled) before the factory schedules its own destruction.
  CObjectFactory() { memory_allocation::DefaultAllocatorSingleton::EnsureCreated(); }
  ~CObjectFactory() override {}

  std::string m_strName;
  AssocMap m_mapAssociations;
};

}  // namespace creator
}  // namespace design_patten
}  // namespace runtime_core
