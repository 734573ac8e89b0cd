// The periodic timer with a thread of its own.
#include "sdk/timer/periodic_timer_win.h"

#include <atomic>

namespace sdk_timer {
namespace {

constexpr uint32_t kFirstDueMs = 1000;

std::atomic<uint32_t> g_testFirstDueMs{0};
std::atomic<uint32_t> g_testPeriodMs{0};

}  // namespace

// What the thread works on; it keeps its own reference, so the timer object may go first.
struct CPeriodicTimer::Control {
  HANDLE timer = nullptr;
  HANDLE stop = nullptr;  // manual reset, set once
  std::atomic<bool> stopped{false};
  PTIMERAPCROUTINE routine = nullptr;
  void* argument = nullptr;
  uint32_t firstDueMs = kFirstDueMs;
  uint32_t periodMs = 0;
  HMODULE module = nullptr;  // the reference the thread holds, released as it exits
  std::atomic<uint32_t> runs{0};

  ~Control() {
    if (timer != nullptr) CloseHandle(timer);
    if (stop != nullptr) CloseHandle(stop);
  }
};

namespace {

typedef std::shared_ptr<CPeriodicTimer::Control> ControlRef;

// The thread waits on the timer as an object, not for its completion routine: a routine that waits
// alertably itself (WinInet may) must not have the next expiry run inside it. Expiries that pass while the
// routine runs count as one; the stop event, first in the list, wins over an expiry.
void RunTimer(const ControlRef& control) {
  LARGE_INTEGER due;
  due.QuadPart = -static_cast<LONGLONG>(control->firstDueMs) * 10000;  // relative, in 100 ns
  if (!SetWaitableTimer(control->timer, &due, static_cast<LONG>(control->periodMs), nullptr, nullptr, FALSE)) {
    return;
  }
  const HANDLE handles[2] = {control->stop, control->timer};
  while (WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0 + 1 && !control->stopped.load()) {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    control->routine(control->argument, now.dwLowDateTime, now.dwHighDateTime);
    control->runs.fetch_add(1);
  }
  CancelWaitableTimer(control->timer);
}

DWORD WINAPI TimerThread(void* parameter) {
  HMODULE module = nullptr;
  {
    ControlRef control = std::move(*static_cast<ControlRef*>(parameter));
    delete static_cast<ControlRef*>(parameter);
    module = control->module;
    RunTimer(control);
  }
  if (module != nullptr) FreeLibraryAndExitThread(module, 0);
  return 0;
}

}  // namespace

CPeriodicTimer::CPeriodicTimer(uint32_t periodMs) : period_(periodMs) {}

CPeriodicTimer::~CPeriodicTimer() { Stop(); }

bool CPeriodicTimer::Start(PTIMERAPCROUTINE routine, void* argument) {
  Stop();
  if (routine == nullptr) return false;
  auto control = std::make_shared<Control>();
  control->routine = routine;
  control->argument = argument;
  const uint32_t testDue = g_testFirstDueMs.load(), testPeriod = g_testPeriodMs.load();
  control->firstDueMs = testDue != 0 ? testDue : kFirstDueMs;
  control->periodMs = testPeriod != 0 ? testPeriod : period_;
  control->timer = CreateWaitableTimerA(nullptr, FALSE, nullptr);
  control->stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (control->timer == nullptr || control->stop == nullptr) return false;
  // The thread's own reference to this module, taken here so that it exists before the thread does.
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<const char*>(&TimerThread),
                          &control->module)) {
    control->module = nullptr;
  }
  auto* parameter = new ControlRef(control);
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, &TimerThread, parameter, 0, &id);
  if (thread == nullptr) {
    delete parameter;
    if (control->module != nullptr) FreeLibrary(control->module);
    return false;
  }
  control_ = std::move(control);
  thread_ = thread;
  threadId_ = id;
  return true;
}

void CPeriodicTimer::Stop() {
  if (control_ == nullptr) return;
  control_->stopped.store(true);
  SetEvent(control_->stop);
  // From inside the routine the thread cannot be waited for: it ends by itself once the routine returns.
  if (GetCurrentThreadId() != threadId_) WaitForSingleObject(thread_, INFINITE);
  CloseHandle(thread_);
  thread_ = nullptr;
  threadId_ = 0;
  control_.reset();
}

bool CPeriodicTimer::OnTimerThread() const { return control_ != nullptr && GetCurrentThreadId() == threadId_; }

uint32_t CPeriodicTimer::RunCount() const { return control_ != nullptr ? control_->runs.load() : 0; }

void SetTimerScheduleForTests(uint32_t firstDueMs, uint32_t periodMs) {
  g_testFirstDueMs.store(firstDueMs);
  g_testPeriodMs.store(periodMs);
}

}  // namespace sdk_timer
