// The two queue-pool kinds in the object factory: "QUEUE" builds the single-queue pool, "QUEUE_GATHER" the
// gathering pool, both unstarted, both handed out through the pool face.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/core/design_patten/creator/object_factory_win.h"
#include "runtime/core/design_patten/generialized_functor/functor_win.h"
#include "runtime/std/queue_pool/queue_pool_c_win.h"
#include "runtime/std/queue_pool/queue_pool_gather_win.h"

namespace runtime_std {
namespace queue_pool {

// The pool types of items `Item` in the system's arrangement: the default lock model, the event wait
// policy without limit and the standard allocator.
template <class Item>
struct QueuePoolKinds {
  typedef CQueuePoolInitiativeBase<Item, 4294967295u, runtime_core::sync::SyncModelWin,
                                   threadsafe_container::DefaultQueueWaitPolicy, std::allocator<Item>>
      ProductType;
  typedef IQueuePoolInitiative<Item, 4294967295u, runtime_core::sync::SyncModelWin,
                               threadsafe_container::DefaultQueueWaitPolicy, std::allocator<Item>>
      FaceType;
  typedef runtime_core::design_patten::creator::CObjectFactory<ProductType> FactoryType;
  typedef runtime_core::design_patten::generialized_functor::Functor<ProductType*> CreatorType;

  static ProductType* NewSingle() { return new CQueuePoolInitiativeC<Item>(); }
  static ProductType* NewGather() { return new CQueuePoolInitiativeCGather<Item>(); }
};

constexpr char kQueuePoolSingle[] = "QUEUE";
constexpr char kQueuePoolGather[] = "QUEUE_GATHER";

// Registers both kinds for `Item` in the pool factory (created on first use); a kind already registered
// keeps its creator. Returns 1 once both are there. The SDK's start-up calls it for the log records.
template <class Item>
int RegisterQueuePoolKinds() {
  typedef QueuePoolKinds<Item> Kinds;
  typename Kinds::FactoryType* factory = Kinds::FactoryType::Instance();
  factory->Register(kQueuePoolSingle, typename Kinds::CreatorType(&Kinds::NewSingle));
  factory->Register(kQueuePoolGather, typename Kinds::CreatorType(&Kinds::NewGather));
  return 1;
}

// A new, unstarted pool of the kind `id` names, owned by the caller; null (with the factory's error
// record) for a kind never registered.
template <class Item>
typename QueuePoolKinds<Item>::FaceType* CreateQueuePool(const std::string& id) {
  return QueuePoolKinds<Item>::FactoryType::Instance()->CreateObject(id);
}

}  // namespace queue_pool
}  // namespace runtime_std
