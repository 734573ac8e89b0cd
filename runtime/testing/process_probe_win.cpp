// A child program for what only shows in a fresh process, at its exit or at a library's unload. Argument: the scenario. It reports
// each event as one debugger-output line, which the parent test reads.
//   longevity       objects die by longevity, smaller first, equal ones latest first, after later atexits
//   dead-reference  the allocator used after its exit destruction throws "Dead Reference Detected"
//   recreate        a re-creating singleton asked for after its destruction is built anew and kept
//   unload          loading and freeing the test DLL returns and leaves none of its threads
//   first-throw     the catch-all reports the last error of the first exception this program throws
//   factory         an object factory asked for after its exit destruction is a fresh one
//   destroy-at-exit a destroy-at-exit singleton destroyed on request is built anew and destroyed at exit
//   unload-running  freeing the test DLL while its workers run, within a second, leaving none of its threads
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <stdexcept>
#include <string>

#include "common/windows_lean.h"

#include "runtime/core/design_patten/creator/destroy_at_exit_singleton_win.h"
#include "runtime/core/design_patten/creator/lifetime.h"
#include "runtime/core/design_patten/creator/object_factory_win.h"
#include "runtime/core/design_patten/creator/recreating_singleton_win.h"
#include "runtime/core/design_patten/memory_allocation/small_object_win.h"
#include "runtime/core/exception/catch_block_win.h"
#include "runtime/library/log/lib_log.h"
#include "runtime/testing/thread_ids_win.h"

namespace {

using namespace runtime_core::design_patten;
using runtime_testing::NewThreads;
using runtime_testing::ThreadIdsOfThisProcess;

void Say(const std::string& line) { OutputDebugStringA(line.c_str()); }

struct Named {
  const char* name;
};
void Kill(Named* named) {
  Say(std::string("die ") + named->name);
  delete named;
}

void Longevity() {
  std::atexit([] { Say("atexit registered first"); });
  const struct {
    const char* name;
    uint32_t longevity;
  } objects[] = {{"A10", 10}, {"Z", 4294967295u}, {"B5", 5}, {"C5", 5}, {"D10", 10}, {"E1", 1}};
  for (const auto& o : objects) creator::SetLongevity(new Named{o.name}, o.longevity, &Kill);
}

void DeadReference() {
  std::atexit([] {
    try {
      memory_allocation::SmallObjectAllocate(4);
      Say("allocated after exit");
    } catch (const std::logic_error& e) {
      Say(std::string("caught ") + e.what());
    }
  });
  memory_allocation::SmallObjectDeallocate(memory_allocation::SmallObjectAllocate(4), 4);
  Say(memory_allocation::DefaultAllocatorSingleton::IsAlive() ? "allocator alive" : "no allocator");
}

int g_made = 0;
struct Counted {
  Counted() : number(++g_made) { Say("make " + std::to_string(number)); }
  ~Counted() { Say("kill " + std::to_string(number)); }
  int number;
};
typedef creator::CRecreatingSingleton<Counted> CountedSingleton;

void Recreate() {
  std::atexit([] {
    Counted* again = CountedSingleton::Instance();
    Say(again == CountedSingleton::Instance() ? "kept" : "made twice");
  });
  CountedSingleton::Instance();
  CountedSingleton::Instance();
}

// Asks for itself while it is built and while it dies: the singleton answers null instead of recursing.
struct Held;
typedef creator::CDestroyAtExitSingleton<Held> HeldSingleton;
int g_held = 0;
struct Held {
  Held() : number(++g_held) {
    Say("make " + std::to_string(number) + (HeldSingleton::Instance() ? ", inner built" : ", inner null"));
  }
  ~Held() { Say("kill " + std::to_string(number) + (HeldSingleton::Instance() ? ", inner built" : ", inner null")); }
  int number;
};

void DestroyAtExit() {
  std::atexit([] { Say(HeldSingleton::WasDestroyed() ? "destroyed at exit" : "alive at exit"); });
  Held* first = HeldSingleton::Instance();
  Say(first == HeldSingleton::Instance() ? "one instance" : "two instances");
  HeldSingleton::Destroy();
  HeldSingleton::Destroy();
  Say(HeldSingleton::Peek() == nullptr && HeldSingleton::WasDestroyed() ? "destroyed" : "still there");
  HeldSingleton::Instance();
}

struct Product {
  virtual ~Product() = default;
};
Product* NewProduct() { return new Product; }
typedef creator::CObjectFactory<Product> ProductFactory;

void Factory() {
  std::atexit([] {
    ProductFactory* again = ProductFactory::Instance();
    Say(again && again->CreateObject("QUEUE") == nullptr ? "fresh factory" : "old factory");
  });
  ProductFactory::Instance()->Register("QUEUE", &NewProduct);
  Product* product = ProductFactory::Instance()->CreateObject("QUEUE");
  Say(product ? "created" : "not created");
  delete product;
}


// The test DLL beside this program.
std::string SingletonDllPath() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  const std::string self(path);
  return self.substr(0, self.find_last_of("\\/") + 1) + "runtime_singleton_dll.dll";
}

int Unload() {
  const std::string dll = SingletonDllPath();
  const std::set<DWORD> before = ThreadIdsOfThisProcess();
  HMODULE module = LoadLibraryA(dll.c_str());
  if (!module) {
    Say("no dll");
    return 1;
  }
  auto start = reinterpret_cast<DWORD (*)()>(GetProcAddress(module, "ProbeStart"));
  auto stop = reinterpret_cast<LONG (*)()>(GetProcAddress(module, "ProbeStop"));
  if (!start || !stop) return 2;
  const DWORD timer_thread = start();
  Say(ThreadIdsOfThisProcess().count(timer_thread) ? "timer thread running" : "no timer thread");
  Say(stop() >= 1 ? "timer ran" : "timer never ran");
  Say(FreeLibrary(module) ? "freed" : "not freed");
  Say(GetModuleHandleA("runtime_singleton_dll.dll") ? "still loaded" : "unloaded");
  Say("threads left " + std::to_string(NewThreads(before, ThreadIdsOfThisProcess())));
  return 0;
}

// Unloads the library while two of its worker threads run; its static objects collect them under the loader
// lock, where a thread that has left its procedure cannot finish its exit.
int UnloadRunning() {
  const std::string dll = SingletonDllPath();
  const std::set<DWORD> before = ThreadIdsOfThisProcess();
  HMODULE module = LoadLibraryA(dll.c_str());
  auto leave = module ? reinterpret_cast<int (*)()>(GetProcAddress(module, "ProbeLeaveWorkers")) : nullptr;
  if (!leave) return 2;
  if (!leave()) Say("workers not running");
  const DWORD start = GetTickCount();
  Say(FreeLibrary(module) ? "freed" : "not freed");
  const DWORD elapsed = GetTickCount() - start;
  Say(elapsed < 1000 ? "within a second" : "took " + std::to_string(elapsed) + " ms");
  Say("threads left " + std::to_string(NewThreads(before, ThreadIdsOfThisProcess())));
  return 0;
}

// Prints every trace record as "<type in hex> <text>".
class PrintingSink : public runtime_library::ns_log::ILibLogSink {
 public:
  int32_t Write(const char* text, uint32_t type, int32_t) override {
    char head[16];
    std::snprintf(head, sizeof(head), "%x ", static_cast<unsigned>(type));
    Say(head + std::string(text));
    return 1;
  }
};

void FirstThrow() {
  static PrintingSink sink;
  runtime_library::ns_log::SetLibLogSink(&sink);
  try {
    SetLastError(ERROR_ACCESS_DENIED);
    throw 1;
  }
  RUNTIME_CATCH_ALL("probe::FirstThrow")
  runtime_library::ns_log::SetLibLogSink(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string scenario = argc > 1 ? argv[1] : "";
  if (scenario == "longevity") Longevity();
  else if (scenario == "dead-reference") DeadReference();
  else if (scenario == "recreate") Recreate();
  else if (scenario == "unload") return Unload();
  else if (scenario == "unload-running") return UnloadRunning();
  else if (scenario == "first-throw") FirstThrow();
  else if (scenario == "factory") Factory();
  else if (scenario == "destroy-at-exit") DestroyAtExit();
  else return 3;
  return 0;
}
