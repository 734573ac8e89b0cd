// What every log writer shares across the process: the log section of the service configuration, the item
// its queue pools carry, and whether the library registered the pool kinds when it started.
#pragma once

#include <atomic>
#include <cstdint>

#include "runtime/library/log/log_service_meta.h"
#include "runtime/library/service/service_log_ex_win.h"
#include "runtime/std/queue_pool/queue_pool_kinds_win.h"

namespace runtime_library {
namespace ns_log {

typedef config::CServiceLogEx<> LogConfigType;
typedef LOG_SERVICE_META<> LogItemType;
typedef runtime_std::queue_pool::QueuePoolKinds<LogItemType> LogPoolKinds;

// The "Service.DebugConfig" section inside the process-wide configuration agent: set by the first writer
// built with the service configuration, cleared by the log service's teardown before the agent goes. Every
// write reads it.
inline std::atomic<LogConfigType*> g_pLogConfig{nullptr};

// Whether "QUEUE" and "QUEUE_GATHER" were registered for log records; a writer creates its pool only when
// both were.
inline std::atomic<int32_t> g_bLogQueueRegistered{0};
inline std::atomic<int32_t> g_bLogQueueGatherRegistered{0};

// The library's start-up: registers both pool kinds for log records in the pool factory and keeps each
// outcome (a kind already registered counts). Returns 1 when both are there. Never throws.
int32_t RegisterLogQueuePools() noexcept;

// The log section is there and its Available is 1.
inline bool LogConfigAvailable() {
  LogConfigType* config = g_pLogConfig.load();
  return config != nullptr && config->IsAvailable() == 1;
}

}  // namespace ns_log
}  // namespace runtime_library
