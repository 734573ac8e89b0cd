// The registration of the log pools' kinds.
#include "runtime/library/log/log_config_win.h"

namespace runtime_library {
namespace ns_log {

int32_t RegisterLogQueuePools() noexcept {
  try {
    typedef LogPoolKinds::FactoryType FactoryType;
    FactoryType* factory = FactoryType::Instance();
    // Register gives false for a kind known already, which serves as well.
    factory->Register(runtime_std::queue_pool::kQueuePoolSingle, LogPoolKinds::CreatorType(&LogPoolKinds::NewSingle));
    g_bLogQueueRegistered.store(1);
    factory->Register(runtime_std::queue_pool::kQueuePoolGather, LogPoolKinds::CreatorType(&LogPoolKinds::NewGather));
    g_bLogQueueGatherRegistered.store(1);
  } catch (...) {
  }
  return g_bLogQueueRegistered.load() && g_bLogQueueGatherRegistered.load() ? 1 : 0;
}

}  // namespace ns_log
}  // namespace runtime_library
