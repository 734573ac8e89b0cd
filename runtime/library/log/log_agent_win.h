// The log agent: the one writer of the process, which forwards each write to the file engine and, for
// records of type bit 1, to the console engine, as the log section of the service configuration sets them.
#pragma once

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <memory>
#include <string>

#include "runtime/library/log/call_gate.h"
#include "runtime/library/log/log_base_win.h"
#include "runtime/library/log/log_console_win.h"
#include "runtime/library/log/log_engine_win.h"
#include "runtime/library/log/log_file_optimize_win.h"
#include "runtime/library/service/service_log_ex_win.h"

namespace runtime_library {
namespace ns_log {

// Output flags: 1 always, 2 the file engine on, 4 the console engine on.
enum : uint32_t { kLogOutputBase = 1, kLogOutputFile = 2, kLogOutputConsole = 4 };

// Threads: writes from any thread; OnConfigChanged on the thread that inspects the section (the one that
// builds the agent, then the configuration's watch thread). The output flags are built aside and stored
// once, so a write during a delivery sees the old flags or the new, never none.
// Ownership: owns both engines. The caller ensures no write starts after destruction begins; writes under
// way are waited for (at most 2,000 ms).
// Teardown, in this order: writes are gated off, the agent leaves the section's callback (waiting for a
// delivery under way), both pools stop, the close thread is collected, every file is closed (the debug
// file last), then the engines go.
// Edge: while the configuration is not available every write returns 0 at once.
template <class SM = runtime_core::sync::SyncModelWin, class PoolKinds = LogPoolKinds>
class CLogAgent : public CLogBase<SM, PoolKinds> {
  typedef CLogBase<SM, PoolKinds> Base;

 public:
  typedef CLogEngine<CLogFileOptimize<SM, PoolKinds>> FileEngineType;
  typedef CLogEngine<CLogConsole<SM, PoolKinds>> ConsoleEngineType;
  typedef typename Base::GuardType GuardType;

  // Builds the engines (each with its pool when bUseService) and, when the log section is there, registers
  // with it: its first delivery, every setting as changed, configures both engines before this returns.
  CLogAgent(int32_t bUseService, int32_t bAsync)
      : Base(0, bAsync),
        m_pFile(new FileEngineType(bUseService, bAsync)),
        m_pConsole(new ConsoleEngineType(bUseService, bAsync)) {
    m_pConfig = g_pLogConfig.load();
    if (m_pConfig != nullptr) m_pConfig->SetCallBack(this);
  }
  ~CLogAgent() override {
    m_Gate.Close(kTeardownWaitMs);
    if (m_pConfig != nullptr) m_pConfig->ClearCallBack(this);
    m_pFile->DeletePool();
    m_pConsole->DeletePool();
    m_pFile->StopCloseThread();
    m_pFile->ForceCloseAll();
    m_pFile.reset();
    m_pConsole.reset();
  }

  int32_t WriteFileBin(const unsigned char* buffer, int32_t length, const char* name, int32_t bInLogFolder,
                       int32_t mode) override {
    int32_t result = 0;
    CallGateScope scope(m_Gate);
    if (!scope.passed() || !LogConfigAvailable()) return 0;
    try {
      const uint32_t flags = m_dwOutputFlags.load();
      if (flags & kLogOutputFile) result = m_pFile->WriteFileBin(buffer, length, name, bInLogFolder, mode);
      if (flags & kLogOutputConsole) {
        result = m_pConsole->Write(ns_string::BinToHex(buffer, length, 0).c_str(), kLogTypeConsole, mode);
      }
    } catch (...) {
    }
    return result;
  }
  int32_t WriteFile(const char* text, const char* name, int32_t bInLogFolder, int32_t mode) override {
    int32_t result = 0;
    CallGateScope scope(m_Gate);
    if (!scope.passed() || !LogConfigAvailable()) return 0;
    try {
      const uint32_t flags = m_dwOutputFlags.load();
      if (flags & kLogOutputFile) result = m_pFile->WriteFile(text, name, bInLogFolder, mode);
      if (flags & kLogOutputConsole) result = m_pConsole->Write(text, kLogTypeConsole, mode);
    } catch (...) {
    }
    return result;
  }
  // printf-style into 10,240 bytes, then the agent's WriteFile. A null format gives 0.
  int32_t WriteFileF(const char* name, int32_t bInLogFolder, int32_t mode, const char* format, ...) override {
    va_list args;
    va_start(args, format);
    std::string text;
    const bool formatted = FormatLogArgs(&text, format, args);
    va_end(args);
    return formatted ? WriteFile(text.c_str(), name, bInLogFolder, mode) : 0;
  }
  int32_t WriteStr(const std::string& text, uint32_t type, int32_t mode) override {
    return Forward(type, [&](ILog& engine) { return engine.WriteStr(text, type, mode); });
  }
  int32_t WriteBin(const unsigned char* buffer, int32_t length, uint32_t type, int32_t mode) override {
    return Forward(type, [&](ILog& engine) { return engine.WriteBin(buffer, length, type, mode); });
  }
  int32_t Write(const char* text, uint32_t type, int32_t mode) override {
    return Forward(type, [&](ILog& engine) { return engine.Write(text, type, mode); });
  }
  int32_t SetAsync(int32_t bAsync) override {
    m_pFile->SetAsync(bAsync);
    m_pConsole->SetAsync(bAsync);
    return Base::SetAsync(bAsync);
  }

  // The section's changes (bits of service_log_ex_win.h), then the output kinds and modes as ShowType and
  // Mode now pair them. The console is released only when it is turned off. Returns 1.
  int32_t OnConfigChanged(uint32_t dwChangeMask) override {
    LogConfigType* section = m_pConfig;
    if (section == nullptr) return 1;
    try {
      auto* file_pool = m_pFile->GetPool();
      auto* console_pool = m_pConsole->GetPool();
      if (dwChangeMask & config::kChangeLogPath) m_pFile->SetLogFolder(section->GetLogPath());
      if (dwChangeMask & config::kChangeShowType) SetText(&m_strShowType, section->CopyShowType());
      if (dwChangeMask & config::kChangeMode) SetText(&m_strMode, section->CopyMode());
      if (dwChangeMask & config::kChangeMaxCacheCount) {
        if (file_pool) file_pool->SetMaxElement(section->GetMaxElemCount());
        if (console_pool) console_pool->SetMaxElement(section->GetMaxElemCount());
      }
      if (dwChangeMask & config::kChangeOptimizeSync) {
        if (file_pool) file_pool->SetOptimizeSync(section->GetOptimizeSync());
        if (console_pool) console_pool->SetOptimizeSync(section->GetOptimizeSync());
      }
      if (dwChangeMask & config::kChangeCloseFileSpan) m_pFile->SetIdleLimit(section->GetCloseFileSpan());
      if (file_pool) {
        if (dwChangeMask & config::kChangeQueueCount) file_pool->SetQueueCount(section->GetQueueCount());
        if (dwChangeMask & config::kChangeFIFO) file_pool->SetFIFO(section->GetFIFO());
        if (dwChangeMask & config::kChangePushWait) file_pool->SetPushWait(section->GetPushWait());
      }
      if (dwChangeMask & config::kChangeServiceSpan) m_pFile->SetClosePeriod(section->GetServiceSpan());
      if (dwChangeMask & config::kChangeSaveEveryTime) m_pFile->SetFlushEveryWrite(section->GetSaveEveryTime());

      uint32_t flags = kLogOutputBase;
      for (const LogShowPart& part : PairLogShowModes(CopyText(&m_strShowType), CopyText(&m_strMode))) {
        SetShowType(part.show, part.mode, &flags);
      }
      const uint32_t previous = m_dwOutputFlags.exchange(flags);
      if ((previous & kLogOutputConsole) && !(flags & kLogOutputConsole)) m_pConsole->ReleaseConsole();
    }
    RUNTIME_CATCH_ALL("runtime_library::ns_log::CLogAgent<SyncModel,PoolBase>::OnConfigChanged")
    return 1;
  }

  // "CONSOLE" turns the console engine on into `flags`, "FILE" the file engine; the engine becomes
  // asynchronous exactly when the mode is "Async". Any other kind is passed over. Returns 1.
  int32_t SetShowType(const std::string& show, const std::string& mode, uint32_t* flags) {
    const int32_t async = mode == "Async" ? 1 : 0;
    if (show == "CONSOLE") {
      *flags |= kLogOutputConsole;
      m_pConsole->SetAsync(async);
    } else if (show == "FILE") {
      *flags |= kLogOutputFile;
      m_pFile->SetAsync(async);
    }
    return 1;
  }

  uint32_t GetOutputFlags() const { return m_dwOutputFlags.load(); }
  FileEngineType* GetFileEngine() const { return m_pFile.get(); }
  ConsoleEngineType* GetConsoleEngine() const { return m_pConsole.get(); }

 private:
  static constexpr uint32_t kTeardownWaitMs = 2000;

  // Through the gate and the availability check: the file engine when on, then the console engine when on
  // and the type has bit 1. The last engine's result, 0 when none ran; a failure keeps what was reached.
  template <class Call>
  int32_t Forward(uint32_t type, const Call& call) {
    int32_t result = 0;
    CallGateScope scope(m_Gate);
    if (!scope.passed() || !LogConfigAvailable()) return 0;
    try {
      const uint32_t flags = m_dwOutputFlags.load();
      if (flags & kLogOutputFile) result = call(*m_pFile);
      if ((flags & kLogOutputConsole) && (type & kLogTypeConsole)) result = call(*m_pConsole);
    } catch (...) {
    }
    return result;
  }

  void SetText(std::string* text, const std::string& value) {
    GuardType guard(&m_TextLock);
    guard.Lock();
    *text = value;
  }
  std::string CopyText(const std::string* text) {
    GuardType guard(&m_TextLock);
    guard.Lock();
    return *text;
  }

  std::unique_ptr<FileEngineType> m_pFile;
  std::unique_ptr<ConsoleEngineType> m_pConsole;
  std::atomic<uint32_t> m_dwOutputFlags{kLogOutputBase};
  LogConfigType* m_pConfig = nullptr;  // the section registered with, cleared from it at teardown
  std::string m_strShowType = "FILE|CONSOLE";  // guarded by m_TextLock
  std::string m_strMode = "Sync|Sync";         // guarded by m_TextLock
  typename SM::LockType m_TextLock;
  CallGate m_Gate;
};

}  // namespace ns_log
}  // namespace runtime_library
