// The process-wide tracker list behind SetLongevity.
#include "runtime/core/design_patten/creator/lifetime.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace runtime_core {
namespace design_patten {
namespace creator {
namespace {

// Two singletons may be created at once on two threads, each under its own class lock.
std::mutex g_trackersMutex;
std::vector<LifetimeTracker*>* g_pTrackers = nullptr;  // largest longevity first; guarded by the mutex

void AtExitFn() {
  LifetimeTracker* top = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_trackersMutex);
    if (g_pTrackers == nullptr || g_pTrackers->empty()) return;
    top = g_pTrackers->back();
    g_pTrackers->pop_back();
    if (g_pTrackers->empty()) {
      delete g_pTrackers;
      g_pTrackers = nullptr;
    }
  }
  delete top;  // outside the lock: a destroyer may schedule another object
}

}  // namespace

void AddLifetimeTracker(LifetimeTracker* tracker) {
  {
    std::lock_guard<std::mutex> lock(g_trackersMutex);
    if (g_pTrackers == nullptr) g_pTrackers = new std::vector<LifetimeTracker*>();
    const auto position =
        std::upper_bound(g_pTrackers->begin(), g_pTrackers->end(), tracker,
                         [](const LifetimeTracker* a, const LifetimeTracker* b) {
                           return a->GetLongevity() > b->GetLongevity();
                         });
    g_pTrackers->insert(position, tracker);
  }
  std::atexit(AtExitFn);
}

}  // namespace creator
}  // namespace design_patten
}  // namespace runtime_core
