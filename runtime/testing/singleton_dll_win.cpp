// A test DLL holding its own copy of the library's process-wide objects: the small-object allocator, a
// longevity-tracked object, a re-creating singleton and a timer with its own thread. Its unload runs their
// at-exit destruction under the loader lock.
#include <cstdint>

#include "common/windows_lean.h"
#include "runtime/core/design_patten/creator/lifetime.h"
#include "runtime/core/design_patten/creator/recreating_singleton_win.h"
#include "runtime/core/design_patten/memory_allocation/small_object_win.h"
#include "runtime/core/sync_mode/sync_win_waitable_timer_win.h"

namespace {

using namespace runtime_core::design_patten;

struct Tracked {
  ~Tracked() { OutputDebugStringA("dll: tracked object destroyed"); }
};
struct Process {
  ~Process() { OutputDebugStringA("dll: singleton destroyed"); }
};
struct Small : memory_allocation::SmallValueObject<void> {
  int32_t value = 0;
};

runtime_core::ns_sync_mode::CSyncWinWaitableTimer<100>* g_timer = nullptr;
volatile LONG g_calls = 0;

void CALLBACK Tick(void*, DWORD, DWORD) { InterlockedIncrement(&g_calls); }

}  // namespace

// Uses every process-wide object and starts the timer thread. Returns the timer thread's id.
extern "C" DWORD ProbeStart() {
  delete new Small;
  creator::SetLongevity(new Tracked, 10, [](Tracked* t) { delete t; });
  creator::CRecreatingSingleton<Process>::Instance();
  g_timer = new runtime_core::ns_sync_mode::CSyncWinWaitableTimer<100>(1);
  g_timer->BeginTimer(&Tick, nullptr, 1, 0, nullptr, nullptr);
  return GetThreadId(g_timer->GetThreadHandle());
}

// Stops the timer as owners must before unload (Destroy waits for its thread) and returns the calls made.
extern "C" LONG ProbeStop() {
  delete g_timer;
  g_timer = nullptr;
  return g_calls;
}
