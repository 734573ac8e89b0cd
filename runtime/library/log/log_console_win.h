// The console engine of the log service: each record it is given becomes one console line.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "runtime/library/console/console_win.h"
#include "runtime/library/log/last_resort_record_win.h"
#include "runtime/library/log/log_base_win.h"
#include "runtime/library/log/log_names.h"

namespace runtime_library {
namespace ns_log {

// Threads: any; lines and the release of the console are serialised by the key "m_tConsole".
// Ownership: owns its console, opened by the first line (console_win.h says which handle it writes to).
// Edge: while the configuration is not available, Write and WriteBin release the console instead of
// writing. WriteStr always writes at once or as configured, as the console line of type 1.
template <class SM = runtime_core::sync::SyncModelWin, class PoolKinds = LogPoolKinds>
class CLogConsole : public CLogBase<SM, PoolKinds> {
  typedef CLogBase<SM, PoolKinds> Base;

 public:
  typedef typename Base::GuardType GuardType;

  CLogConsole(int32_t bUseService, int32_t bAsync) : Base(bUseService, bAsync) {
    CLogConsole::RegisterConsoleLock();
    m_pConsoleLock = m_SyncModel.GetSync_Object("m_tConsole");
  }
  ~CLogConsole() override { this->DeletePool(); }

  int32_t WriteStr(const std::string& text, uint32_t, int32_t) override {
    return this->Write(text.c_str(), kLogTypeConsole, kLogWriteAsConfigured);
  }
  int32_t WriteBin(const unsigned char* buffer, int32_t length, uint32_t type, int32_t mode) override {
    if (LogConfigAvailable()) return Base::WriteBin(buffer, length, type, mode);
    ReleaseConsole();
    return 0;
  }
  int32_t Write(const char* text, uint32_t type, int32_t mode) override {
    if (LogConfigAvailable()) return Base::Write(text, type, mode);
    ReleaseConsole();
    return 0;
  }
  // The record as one console line (its own line end left to the console). Returns 1; 0 on a failure.
  int32_t WriteByType(const std::string& record, uint32_t) override {
    try {
      GuardType guard(m_pConsoleLock);
      guard.Lock();
      m_Console.WriteLine(WithoutLineEnd(record).c_str());
      return 1;
    } catch (const std::exception&) {
    } catch (...) {
      WriteLastResortRecord(kLastResortWriteLine, "runtime_library::ns_log::CLogConsole<SyncModel,PoolBase>::WriteByType", __LINE__);
    }
    return 0;
  }
  int32_t WriteByKey(const std::string& record, const std::string& key) override {
    return WriteByType(record, LogTypeOfKey(key));
  }

  // Registers "m_tConsole" (index 0).
  virtual int32_t RegisterConsoleLock() {
    m_SyncModel.RegisterObjectKey("m_tConsole", 0);
    return 1;
  }
  // The buffer as hexadecimal text, straight to the console; `unused` is not read. Returns 1.
  virtual int32_t DoWrite(const unsigned char* buffer, int32_t length, int32_t unused) {
    (void)unused;
    try {
      GuardType guard(m_pConsoleLock);
      guard.Lock();
      m_Console.WriteLine(ns_string::BinToHex(buffer, length, 0).c_str());
    } catch (const std::exception&) {
    } catch (...) {
      WriteLastResortRecord(kLastResortWriteLine, "runtime_library::ns_log::CLogConsole<SyncModel,PoolBase>::DoWrite", __LINE__);
    }
    return 1;
  }

  // Frees the console this engine opened (a line after opens one again).
  void ReleaseConsole() {
    GuardType guard(m_pConsoleLock);
    guard.Lock();
    m_Console.Close();
  }
  ns_console::CConsoleEngine& GetConsole() { return m_Console; }

 private:
  static std::string WithoutLineEnd(const std::string& record) {
    size_t end = record.size();
    if (end >= 2 && record.compare(end - 2, 2, "\r\n") == 0) end -= 2;
    return record.substr(0, end);
  }

  SM m_SyncModel;
  typename SM::LockType* m_pConsoleLock = nullptr;
  ns_console::CConsoleEngine m_Console;
};

}  // namespace ns_log
}  // namespace runtime_library
