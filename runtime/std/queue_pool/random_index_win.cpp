// The gathering pool's generator and the load stopwatch behind RandomIndex.
#include "runtime/std/queue_pool/random_index_win.h"

#include <atomic>

#include "runtime/library/time/time_count_win.h"

namespace runtime_std {
namespace queue_pool {
namespace {

CRuntimeRandomSource g_runtime_source;
std::atomic<IRandomSource*> g_source{nullptr};

}  // namespace

int32_t RandomIndex(int32_t n) {
  IRandomSource* source = g_source.load();
  const int64_t elapsed = runtime_library::ns_time::LoadTimeCount().PeekMs();
  return RandomIndex(n, static_cast<uint32_t>(elapsed), source ? *source : g_runtime_source);
}

IRandomSource* SetQueuePoolRandomSource(IRandomSource* source) { return g_source.exchange(source); }

}  // namespace queue_pool
}  // namespace runtime_std
