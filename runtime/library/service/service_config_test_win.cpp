// The service configuration against real ini files beside a test DLL that stands for the SDK library: each
// key's reading and default, the change masks a callback receives, the watch thread's deliveries and its
// period, and destruction while a callback blocks.
#include "runtime/library/service/service_config_agent_win.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "common/windows_lean.h"
#include "runtime/library/file/module_path_win.h"
#include "runtime/testing/background_call_win.h"
#include "runtime/testing/module_copy_win.h"
#include "runtime/testing/waiting_lib_log_sink.h"
#include "testing/temp_dir.h"

namespace {

using namespace runtime_library::config;
using runtime_library::ns_file::SetHostExecutableFolder;
using runtime_library::ns_file::SetLibraryModule;
using runtime_testing::LoadedCopy;

typedef CServiceConfigAgent<> Agent;
typedef CServiceLogEx<> LogSection;
typedef CServiceDBEx<> DBSection;

// Records each change mask; can hold one call until released, keeping the calling thread's handle.
class RecordingCallback : public IServiceConfigCallBack {
 public:
  ~RecordingCallback() {
    if (thread_) CloseHandle(thread_);
  }
  // Runs wholly under `mu_`, so the action of ActInCall must not call a method of this object that
  // takes the same lock. The call's number is the size of `masks_` after the push, so calls count
  // from 1.
  int32_t OnConfigChanged(uint32_t mask) override {
    std::unique_lock<std::mutex> lock(mu_);
    masks_.push_back(mask);
    times_.push_back(GetTickCount());
    if (static_cast<int>(masks_.size()) == act_call_ && action_) action_();
    if (!thread_) {
      // GetCurrentThread gives a pseudo handle that means the caller wherever it is used; only a
      // duplicate lets the test thread wait on this one.
      DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &thread_, 0, FALSE,
                      DUPLICATE_SAME_ACCESS);
    }
    // Notified before the hold below, so a test waiting for call n wakes while that call is still
    // blocked.
    changed_.notify_all();
    if (static_cast<int>(masks_.size()) == hold_call_) {
      // The wait gives up `mu_`, so the test can still read the masks and call Release. The 10 s
      // limit lets a test that never releases fail instead of hanging.
      changed_.wait_for(lock, std::chrono::seconds(10), [this] { return released_; });
    }
    return 1;
  }
  // Calls of the watch thread only: the first call comes from SetCallBack on the test thread.
  void KeepWatchThread() {
    // With the handle dropped, the next call records its own thread, which is the watch thread
    // once SetCallBack has returned.
    std::lock_guard<std::mutex> lock(mu_);
    if (thread_) CloseHandle(thread_);
    thread_ = nullptr;
  }
  // Set it before the edit that leads to call n, since the watch thread may deliver as soon as the
  // file has changed.
  void HoldCall(int n) { hold_call_ = n; }
  // Runs `action` inside call n, on the calling thread.
  void ActInCall(int n, std::function<void()> action) {
    std::lock_guard<std::mutex> lock(mu_);
    act_call_ = n;
    action_ = std::move(action);
  }
  std::vector<DWORD> Times() {
    std::lock_guard<std::mutex> lock(mu_);
    return times_;
  }
  void Release() {
    std::lock_guard<std::mutex> lock(mu_);
    released_ = true;
    changed_.notify_all();
  }
  bool WaitForCalls(size_t n, int timeout_ms) {
    std::unique_lock<std::mutex> lock(mu_);
    // The predicate counts the calls already made, so a delivery that came before this wait is not
    // missed. False means that fewer than n came in time.
    return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return masks_.size() >= n; });
  }
  std::vector<uint32_t> Masks() {
    std::lock_guard<std::mutex> lock(mu_);
    return masks_;
  }
  // Null until a call has recorded its thread, so read it after WaitForCalls has seen one. The
  // callback keeps ownership: duplicate the handle to use it longer.
  HANDLE thread() const { return thread_; }

 private:
  std::mutex mu_;
  // Serves both waits, the test's for calls and the held call's for its release, hence notify_all
  // on each change.
  std::condition_variable changed_;
  std::vector<uint32_t> masks_;
  std::vector<DWORD> times_;
  HANDLE thread_ = nullptr;
  // 0 matches no call, as the first one is number 1; the same holds for `act_call_`.
  int hold_call_ = 0;
  int act_call_ = 0;
  std::function<void()> action_;
  bool released_ = false;
};

// A copy of a test DLL in a fresh folder stands for the SDK library: the sections read "svc.ini" beside it.
class ServiceConfig : public ::testing::Test {
 protected:
  // Relies on the member order: `dir_` is built first, so its path is ready for the copy, and it
  // is destroyed last, after `dll_`.
  ServiceConfig() : dll_("runtime_ini_module_dll.dll", dir_.path().string() + "\\svc.dll") {
    SetLibraryModule(dll_.module());
  }
  ~ServiceConfig() override {
    // Both settings outlive the fixture, so they are cleared here, while `dll_` still exists, and
    // the next test starts without them.
    SetLibraryModule(nullptr);
    SetHostExecutableFolder("");
  }
  void WriteIni(const std::string& text) { dir_.Write("svc.ini", text); }

  testing_support::TempDir dir_;
  LoadedCopy dll_;
};

// A value of the sections, as text.
std::string Value(LogSection& log, DBSection& db, const std::string& name) {
  // Only the getter asked for runs, though the whole table is built on each call. An unknown name
  // makes at() throw, so a mistyped key fails its case instead of comparing an empty text.
  const std::map<std::string, std::function<std::string()>> values = {
      {"Available", [&] { return std::to_string(log.IsAvailable()); }},
      {"ConfigSyncSpan", [&] { return std::to_string(log.GetConfigSyncSpan()); }},
      {"SleepSpan", [&] { return std::to_string(log.GetSleep()); }},
      {"MaxOperatorThread", [&] { return std::to_string(log.GetMaxOperatorThread()); }},
      {"Path", [&] { return log.CopyLogPath(); }},
      {"LogFolder", [&] { return log.GetLogPath(); }},
      {"ShowType", [&] { return log.CopyShowType(); }},
      {"Mode", [&] { return log.CopyMode(); }},
      {"MaxCacheCount", [&] { return std::to_string(log.GetMaxElemCount()); }},
      {"OptimizeSync", [&] { return std::to_string(log.GetOptimizeSync()); }},
      {"CloseFileSpan", [&] { return std::to_string(log.GetCloseFileSpan()); }},
      {"QueueCount", [&] { return std::to_string(log.GetQueueCount()); }},
      {"FIFO", [&] { return std::to_string(log.GetFIFO()); }},
      {"ServiceSpan", [&] { return std::to_string(log.GetServiceSpan()); }},
      {"SaveEveryTime", [&] { return std::to_string(log.GetSaveEveryTime()); }},
      {"PushWait", [&] { return std::to_string(log.GetPushWait()); }},
      {"QueueType", [&] { return log.CopyQueueTypeID(); }},
      {"DB.MaxCacheCount", [&] { return std::to_string(db.GetMaxElemCount()); }},
      {"DB.SqlFitler", [&] { return std::to_string(db.GetSqlFitler()); }},
      {"DB.Errors",
       [&] {
         // The texts come as a set, so they are joined in sorted order whatever their key numbers,
         // each one ended by a semicolon.
         std::string joined;
         for (const std::string& text : db.CopyErrorNeedReConnect()) joined += text + ";";
         return joined;
       }},
  };
  return values.at(name)();
}

TEST_F(ServiceConfig, ReadsEveryKeyWithItsTypeAndDefault) {
  SetHostExecutableFolder("C:\\Host\\");
  struct Case {
    const char* name;
    const char* lines;  // of the section named by the key (DB. for "Service.DB.Sql")
    const char* key;
    const char* value;
  };
  // Null lines leave the section out of the file, so the expected value is the default. Spans
  // differ in unit: ConfigSyncSpan=2 is held as 2000 ms, while CloseFileSpan stays in seconds.
  const Case cases[] = {
      {"Available by default", nullptr, "Available", "0"},
      {"Available 2 is not available", "Available=2", "Available", "0"},
      {"Available 1", "Available=1", "Available", "1"},
      {"ConfigSyncSpan by default, in ms", nullptr, "ConfigSyncSpan", "5000"},
      {"ConfigSyncSpan in seconds", "ConfigSyncSpan=2", "ConfigSyncSpan", "2000"},
      {"SleepSpan by default", nullptr, "SleepSpan", "50"},
      {"SleepSpan", "SleepSpan=7", "SleepSpan", "7"},
      {"MaxOperatorThread by default", nullptr, "MaxOperatorThread", "2"},
      {"Path by default", nullptr, "Path", ""},
      {"Path as written", "Path=D:\\logs\\", "Path", "D:\\logs\\"},
      {"no Path: Log beside the host", nullptr, "LogFolder", "C:\\Host\\Log\\"},
      {"a one-character Path: Log beside the host", "Path=X", "LogFolder", "C:\\Host\\Log\\"},
      {"a Path is the folder as written", "Path=D:\\logs", "LogFolder", "D:\\logs"},
      {"ShowType by default", nullptr, "ShowType", "FILE"},
      {"ShowType as written", "ShowType=FILE|CONSOLE", "ShowType", "FILE|CONSOLE"},
      {"Mode by default", nullptr, "Mode", "Sync"},
      {"MaxCacheCount by default", nullptr, "MaxCacheCount", "1000"},
      {"MaxCacheCount read as the platform reads integers", "MaxCacheCount= 12abc", "MaxCacheCount", "12"},
      {"OptimizeSync by default", nullptr, "OptimizeSync", "1"},
      {"OptimizeSync read as a decimal", "OptimizeSync= 7x", "OptimizeSync", "7"},
      {"CloseFileSpan by default, in seconds", nullptr, "CloseFileSpan", "60"},
      {"QueueCount by default", nullptr, "QueueCount", "1"},
      {"FIFO by default", nullptr, "FIFO", "1"},
      {"FIFO=yes reads as 0", "FIFO=yes", "FIFO", "0"},
      {"ServiceSpan by default, in ms", nullptr, "ServiceSpan", "5000"},
      {"ServiceSpan in seconds", "ServiceSpan=3", "ServiceSpan", "3000"},
      {"SaveEveryTime by default", nullptr, "SaveEveryTime", "0"},
      {"PushWait by default", nullptr, "PushWait", "1"},
      {"PushWait negative", "PushWait=-1", "PushWait", "-1"},
      {"QueueType by default", nullptr, "QueueType", "QUEUE"},
      {"QueueType as written", "QueueType=QUEUE_GATHER", "QueueType", "QUEUE_GATHER"},
      {"database MaxCacheCount by default", nullptr, "DB.MaxCacheCount", "1000"},
      {"database SqlFitler by default", nullptr, "DB.SqlFitler", "1"},
      {"database SqlFitler", "SqlFitler=0", "DB.SqlFitler", "0"},
      {"error texts up to the first short one", "Error0=abc\r\nError1=de\r\nError2=x\r\nError3=fg", "DB.Errors",
       "abc;de;"},
      {"no Error0: no error text", "Error1=abc", "DB.Errors", ""},
      {"a one-character Error0: no error text", "Error0=x\r\nError1=abc", "DB.Errors", ""},
      {"a text twice is kept once", "Error0=abc\r\nError1=abc", "DB.Errors", "abc;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    const bool db = std::string(c.key).rfind("DB.", 0) == 0;
    // A decoy section: a reader that ignored section names would return 1 for Available and 7 for
    // FIFO instead of the defaults 0 and 1.
    std::string ini = "[Service.Other]\r\nAvailable=1\r\nFIFO=7\r\n";
    if (c.lines) ini += std::string(db ? "[Service.DB.Sql]\r\n" : "[Service.DebugConfig]\r\n") + c.lines + "\r\n";
    WriteIni(ini);
    // Built anew for each case, after the file is written: no inspection is asked for here, so the
    // values are those read at construction.
    LogSection log;
    DBSection db_section;
    EXPECT_EQ(c.value, Value(log, db_section, c.key));
  }
}

TEST_F(ServiceConfig, AMaskCarriesEveryBitFirstThenOnlyWhatChanged) {
  WriteIni("[Service.DebugConfig]\r\nAvailable=1\r\nPath=C:\\a\\\r\n");
  LogSection log;
  RecordingCallback callback;
  EXPECT_EQ(1, log.SetCallBack(&callback));
  struct Step {
    const char* name;
    const char* ini;  // null: inspect the same file again
    // The list is cumulative, so a step that repeats the list of the step before it expects no
    // call.
    std::vector<uint32_t> masks;  // every mask so far
  };
  // Each file differs from the one before it just by what the step tests. In the fifth, Mode goes
  // from its default Sync to Async and FIFO from 1 to 0, which gives two bits; the Available line
  // it drops reads as 0, the value already held.
  const Step steps[] = {
      {"the first delivery carries all twelve bits", nullptr, {kChangeAllLogKeys}},
      {"no change, no call", nullptr, {kChangeAllLogKeys}},
      {"a value that only the common keys hold sets no bit",
       "[Service.DebugConfig]\r\nAvailable=0\r\nPath=C:\\a\\\r\nSleepSpan=9\r\n", {kChangeAllLogKeys}},
      {"one edited value gives exactly its bit",
       "[Service.DebugConfig]\r\nAvailable=0\r\nPath=C:\\b\\\r\nSleepSpan=9\r\n", {kChangeAllLogKeys, kChangeLogPath}},
      {"two edited values give their two bits",
       "[Service.DebugConfig]\r\nPath=C:\\b\\\r\nSleepSpan=9\r\nMode=Async\r\nFIFO=0\r\n",
       {kChangeAllLogKeys, kChangeLogPath, kChangeMode | kChangeFIFO}},
      {"FIFO=yes reads as the 0 held already: no call",
       "[Service.DebugConfig]\r\nPath=C:\\b\\\r\nSleepSpan=9\r\nMode=Async\r\nFIFO=yes\r\n",
       {kChangeAllLogKeys, kChangeLogPath, kChangeMode | kChangeFIFO}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    if (step.ini) WriteIni(step.ini);
    // SetCallBack has already inspected once, and the first step checks that delivery alone;
    // another inspection would blur which of the two made the call.
    if (&step != &steps[0]) {
      EXPECT_EQ(1, log.InspectConfig());
    }
    EXPECT_EQ(step.masks, callback.Masks());
  }
  // The common keys are stored by each inspection even though they set no bit, so SleepSpan=9
  // arrived without a call.
  EXPECT_EQ(9u, log.GetSleep());
  EXPECT_EQ(0, log.IsAvailable());
}

TEST_F(ServiceConfig, UntilACallbackIsThereEveryValueCountsAsChanged) {
  WriteIni("[Service.DebugConfig]\r\nAvailable=1\r\n");
  LogSection log;
  // With no mask delivered yet, Store marks even an equal value as changed, so the second
  // inspection does not use up the bits of the first.
  EXPECT_EQ(1, log.InspectConfig());
  EXPECT_EQ(1, log.InspectConfig());
  RecordingCallback callback;
  log.SetCallBack(&callback);
  // One call with the full mask: the two inspections made without a callback leave no deliveries
  // queued.
  EXPECT_EQ(std::vector<uint32_t>{kChangeAllLogKeys}, callback.Masks());
}

TEST_F(ServiceConfig, TheWatchThreadDeliversEditsOncePerSpanOfAtLeastOneSecond) {
  struct Case {
    const char* name;
    const char* span;
  };
  const Case cases[] = {
      {"a span of 1 s", "1"},
      {"a span of 0 is held at 1 s", "0"},
      {"a negative span is held at 1 s", "-3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string inspect = std::string("[Service.Inspect]\r\nConfigSyncSpan=") + c.span + "\r\n";
    WriteIni(inspect + "[Service.DebugConfig]\r\nAvailable=1\r\n");
    // The file has to be there first: the agent reads its span once, at construction, and keeps
    // that period for good.
    std::unique_ptr<Agent> agent(new Agent);
    RecordingCallback callback;
    // This makes call 1 on the test thread; calls 2 and 3 below come from the watch thread.
    agent->GetLogConfig()->SetCallBack(&callback);
    // Edited again inside the first delivery of the watch thread: the next inspection sees it.
    callback.ActInCall(2, [&] { WriteIni(inspect + "[Service.DebugConfig]\r\nAvailable=1\r\nShowType=X\r\n"); });
    WriteIni(inspect + "[Service.DebugConfig]\r\nAvailable=1\r\nShowType=FILE|CONSOLE\r\n");
    const DWORD start = GetTickCount();
    ASSERT_TRUE(callback.WaitForCalls(2, 3000)) << "the edit was not delivered";
    // Well under the default span of 5 s, so a span that was not read, or not raised to 1 s, can't
    // pass by chance.
    EXPECT_LT(GetTickCount() - start, 2500u);
    ASSERT_TRUE(callback.WaitForCalls(3, 3000)) << "the second edit was not delivered";
    // Reset by hand because `callback`, declared later, would otherwise be destroyed before the
    // agent whose thread calls it. It also makes the list of masks final before the comparison.
    agent.reset();
    EXPECT_EQ((std::vector<uint32_t>{kChangeAllLogKeys, kChangeShowType, kChangeShowType}), callback.Masks());
    const std::vector<DWORD> times = callback.Times();
    // Both times are from the watch thread. The second edit was written inside call 2, so a thread
    // that did not wait would deliver it at once; 900 instead of 1000 leaves room for the coarse
    // tick count.
    EXPECT_GE(times[2] - times[1], 900u) << "the watch thread did not wait its period";
  }
}

TEST_F(ServiceConfig, DestroyingEndsTheWatchAtOnceEvenWhileACallbackBlocks) {
  struct Case {
    const char* name;
    const char* span;
    bool hold;  // a delivery of the watch thread is blocked in the callback when destruction starts
  };
  const Case cases[] = {
      {"an idle watch thread with the default span of 5 s", "5", false},
      {"a callback blocked on the watch thread: no later call", "1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string inspect = std::string("[Service.Inspect]\r\nConfigSyncSpan=") + c.span + "\r\n";
    WriteIni(inspect + "[Service.DebugConfig]\r\nAvailable=1\r\n");
    runtime_testing::WaitingLibLogSink sink;
    std::unique_ptr<Agent> agent(new Agent);
    RecordingCallback callback;
    agent->GetLogConfig()->SetCallBack(&callback);
    std::vector<uint32_t> masks{kChangeAllLogKeys};
    HANDLE watch = nullptr;
    if (c.hold) {
      // Call 1 recorded the test thread; dropping that handle lets call 2 record the watch thread.
      callback.KeepWatchThread();
      callback.HoldCall(2);
      WriteIni(inspect + "[Service.DebugConfig]\r\nAvailable=1\r\nMode=Async\r\n");
      ASSERT_TRUE(callback.WaitForCalls(2, 3000)) << "the watch thread did not deliver";
      masks.push_back(kChangeMode);
      WriteIni(inspect + "[Service.DebugConfig]\r\nAvailable=1\r\nMode=Sync\r\n");  // a later pass would deliver
      // A separate handle, since the callback closes its own and the thread is examined after the
      // agent has gone.
      DuplicateHandle(GetCurrentProcess(), callback.thread(), GetCurrentProcess(), &watch, 0, FALSE,
                      DUPLICATE_SAME_ACCESS);
      // The collection has begun: now the callback may return.
      sink.SetHook([&callback](const std::string& text) {
        // The agent stops deliveries before it collects its thread, so the callback returns only
        // when the pending edit to Mode=Sync can no longer be delivered.
        if (text == "CollectThread begin") callback.Release();
      });
    } else {
      // No call comes from the watch thread in this case, so its handle is taken from the agent,
      // which must hold exactly one.
      ASSERT_EQ(1u, agent->GetWatchThreads().GetHandles().size());
      DuplicateHandle(GetCurrentProcess(), agent->GetWatchThreads().GetHandles()[0], GetCurrentProcess(), &watch, 0,
                      FALSE, DUPLICATE_SAME_ACCESS);
    }
    const DWORD start = GetTickCount();
    agent.reset();
    // Far less than the 5 s span of the idle case: the thread has to be woken from its wait, not
    // left to sleep it out.
    EXPECT_LT(GetTickCount() - start, 1500u);
    // The hook refers to `callback`, which is destroyed before `sink`, so it must not stay set.
    sink.SetHook(nullptr);
    EXPECT_EQ(masks, callback.Masks()) << "no later call";
    ASSERT_NE(nullptr, watch);
    DWORD code = 0;
    // Waited for first, because a thread still running reports STILL_ACTIVE instead of its own
    // exit code.
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(watch, 5000));
    GetExitCodeThread(watch, &code);
    CloseHandle(watch);
    EXPECT_EQ(Agent::kWatchThreadEnded, code) << "the watch thread was terminated";
  }
}

TEST_F(ServiceConfig, TheAgentOwnsBothSectionsAndOneInstanceServesTheProcess) {
  WriteIni("[Service.DebugConfig]\r\nAvailable=1\r\n[Service.DB.Sql]\r\nError0=lost\r\n");
  Agent agent;
  EXPECT_EQ("Service.Inspect", agent.GetSectionName());
  EXPECT_EQ("Service.DebugConfig", agent.GetLogConfig()->GetSectionName());
  EXPECT_EQ("Service.DB.Sql", agent.GetDBConfig()->GetSectionName());
  EXPECT_EQ(1, agent.GetLogConfig()->IsAvailable());
  EXPECT_EQ(std::set<std::string>{"lost"}, agent.GetDBConfig()->CopyErrorNeedReConnect());
  // 0 comes from the agent's override, which inspects both sections; a section's own inspection
  // returns 1.
  EXPECT_EQ(0, agent.InspectConfig());
  // Separate from the local `agent` above: Instance builds its own object, with its own watch
  // thread.
  Agent* instance = Agent::Instance();
  ASSERT_NE(nullptr, instance);
  EXPECT_EQ(instance, Agent::Instance());
  ASSERT_EQ(1u, instance->GetWatchThreads().GetHandles().size());
  HANDLE watch = nullptr;
  // Duplicated before Destroy, so that the thread can still be examined when the agent and its
  // handle list are gone.
  DuplicateHandle(GetCurrentProcess(), instance->GetWatchThreads().GetHandles()[0], GetCurrentProcess(), &watch, 0,
                  FALSE, DUPLICATE_SAME_ACCESS);
  Agent::Destroy();
  // Peek and not Instance, which would build a new agent just by being asked.
  EXPECT_EQ(nullptr, Agent::Peek()) << "destroyed on request, before any unload";
  // A timeout of 0 accepts only a thread that has already ended when Destroy returns.
  EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(watch, 0)) << "its watch thread is collected";
  CloseHandle(watch);
  // Nothing is built at this point, so this checks that a repeated Destroy does no harm.
  Agent::Destroy();
  ASSERT_NE(nullptr, Agent::Instance()) << "asked for again, it is built anew";
  // Ends the rebuilt agent's watch thread before the fixture clears the library module; left
  // alone, it would run on into later tests.
  Agent::Destroy();
}

TEST_F(ServiceConfig, ANewCallbackReceivesEveryBitFirst) {
  WriteIni("[Service.DebugConfig]\r\nAvailable=1\r\n");
  LogSection log;
  RecordingCallback first;
  log.SetCallBack(&first);
  RecordingCallback second;
  // A different pointer resets the delivered flag, so the unchanged values all count as changed
  // again, for this callback alone.
  log.SetCallBack(&second);
  EXPECT_EQ(std::vector<uint32_t>{kChangeAllLogKeys}, first.Masks());
  EXPECT_EQ(std::vector<uint32_t>{kChangeAllLogKeys}, second.Masks()) << "a new callback knows no value yet";
  // The same pointer leaves the flag set; the inspection finds equal values and makes no call.
  log.SetCallBack(&second);
  EXPECT_EQ(std::vector<uint32_t>{kChangeAllLogKeys}, second.Masks()) << "the same callback again: no change";
}

TEST_F(ServiceConfig, ClearingTheCallbackWaitsForADeliveryUnderWayAndEndsTheDeliveries) {
  const std::string inspect = "[Service.Inspect]\r\nConfigSyncSpan=1\r\n";
  WriteIni(inspect + "[Service.DebugConfig]\r\nAvailable=1\r\n");
  Agent agent;
  RecordingCallback callback;
  agent.GetLogConfig()->SetCallBack(&callback);
  RecordingCallback other;
  agent.GetLogConfig()->ClearCallBack(&other);  // not the one registered: nothing changes
  // Call 1 was made by SetCallBack, so the call held is the watch thread's first delivery, which
  // keeps the section's inspection lock while it blocks.
  callback.HoldCall(2);
  WriteIni(inspect + "[Service.DebugConfig]\r\nAvailable=1\r\nMode=Async\r\n");
  ASSERT_TRUE(callback.WaitForCalls(2, 3000)) << "the watch thread did not deliver";
  {
    // On a thread of its own because ClearCallBack waits for that lock; called here, it would
    // block the test before it could reach Release.
    runtime_testing::BackgroundCall clearing([&] { agent.GetLogConfig()->ClearCallBack(&callback); });
    EXPECT_FALSE(clearing.WaitDone(300)) << "cleared while a delivery was under way";
    callback.Release();
    EXPECT_TRUE(clearing.WaitDone(3000));
  }
  WriteIni(inspect + "[Service.DebugConfig]\r\nAvailable=1\r\nMode=Sync\r\n");
  // Inspected directly instead of waiting for a span: Mode has changed back, so only the cleared
  // pointer keeps the mask from being delivered.
  agent.InspectConfig();
  EXPECT_EQ((std::vector<uint32_t>{kChangeAllLogKeys, kChangeMode}), callback.Masks()) << "no call once cleared";
}

}  // namespace
