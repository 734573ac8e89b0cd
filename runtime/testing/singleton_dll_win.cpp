// A test DLL holding its own copy of the library's process-wide objects: the small-object allocator, a
// longevity-tracked object, a re-creating singleton, an object factory, a thread set and a timer with its
// own thread, and a thread set left for the unload to collect. Its unload runs their at-exit destruction
// under the loader lock.
#include <cstdint>

#include "common/windows_lean.h"
#include "runtime/core/design_patten/creator/lifetime.h"
#include "runtime/core/design_patten/creator/object_factory_win.h"
#include "runtime/core/design_patten/creator/recreating_singleton_win.h"
#include "runtime/core/design_patten/memory_allocation/small_object_win.h"
#include "runtime/core/sync_mode/sync_win_waitable_timer_win.h"
#include "runtime/core/thread/thread_set_win.h"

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

Process* NewProcess() { return new Process; }
typedef creator::CObjectFactory<Process> ProcessFactory;

struct Workers;
typedef runtime_core::thread::CThreadHelpEx<Workers> WorkerSet;
unsigned __stdcall Work(void* argument);
struct Workers {
  volatile LONG started = 0;
  WorkerSet set{this, &Work, 0};
};
unsigned __stdcall Work(void* argument) {
  auto* meta = static_cast<WorkerSet::MetaType*>(argument);
  InterlockedIncrement(&meta->m_spParam->m_pOwner->started);
  while (meta->GetRunState() != runtime_core::thread::kRunStop) Sleep(5);
  return 0;
}
Workers* g_workers = nullptr;

// Workers left running for the unload to collect: their owner goes with the library's static objects, under
// the loader lock, where a thread whose procedure has returned cannot finish its exit.
struct LeftWorkers {
  Workers* workers = nullptr;
  ~LeftWorkers() { delete workers; }
} g_left_workers;

runtime_core::ns_sync_mode::CSyncWinWaitableTimer<100>* g_timer = nullptr;
volatile LONG g_calls = 0;

void CALLBACK Tick(void*, DWORD, DWORD) { InterlockedIncrement(&g_calls); }

}  // namespace

// Uses every process-wide object and starts the timer thread. Returns the timer thread's id.
extern "C" DWORD ProbeStart() {
  delete new Small;
  creator::SetLongevity(new Tracked, 10, [](Tracked* t) { delete t; });
  creator::CRecreatingSingleton<Process>::Instance();
  ProcessFactory::Instance()->Register("QUEUE", &NewProcess);
  g_workers = new Workers;
  runtime_core::thread::CThreadParam<Workers> param;
  param.m_pOwner = g_workers;
  g_workers->set.BeginThread(&param, 2, 50, 5, 0, -1, 0);
  g_timer = new runtime_core::ns_sync_mode::CSyncWinWaitableTimer<100>(1);
  g_timer->BeginTimer(&Tick, nullptr, 1, 0, nullptr, nullptr);
  return GetThreadId(g_timer->GetThreadHandle());
}

// Starts two workers that only the unload collects, and returns once both run (a thread that has not started
// yet when the unload begins waits for the loader lock before it enters its procedure). 1 when they run.
extern "C" int ProbeLeaveWorkers() {
  g_left_workers.workers = new Workers;
  runtime_core::thread::CThreadParam<Workers> param;
  param.m_pOwner = g_left_workers.workers;
  g_left_workers.workers->set.BeginThread(&param, 2, 50, 5, 0, -1, 0);
  for (int i = 0; i < 5000 && g_left_workers.workers->started < 2; ++i) Sleep(1);
  return g_left_workers.workers->started == 2 ? 1 : 0;
}

// Stops the timer and collects the workers, as owners must before unload (both wait for threads), and
// returns the timer calls made.
extern "C" LONG ProbeStop() {
  delete g_workers;
  g_workers = nullptr;
  delete g_timer;
  g_timer = nullptr;
  return g_calls;
}
