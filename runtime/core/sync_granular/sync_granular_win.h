// Named-key visit locks: an object registers names for the parts of its state that need a lock, maps each to
// a small index, and every index owns one lock (names that share an index share the lock). A second kind of
// entry maps a name to a manual-reset event.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

#include "common/windows_lean.h"
#include "runtime/core/design_patten/memory_allocation/smart_ptr_guarded_win.h"
#include "runtime/core/exception/exception.h"
#include "runtime/core/exception/std_exceptions.h"
#include "runtime/core/sync_mode/sync_mode_help_win.h"
#include "runtime/core/sync_mode/sync_win_cs_win.h"
#include "runtime/core/sync_mode/sync_win_event_win.h"
#include "runtime/library/string/bounded_format.h"

namespace runtime_core {
namespace ns_sync_granular {

template <class ObjectLock, class GlobalLock, uint32_t dwTimeLimit>
struct CSyncGranularType {
  typedef ObjectLock ObjectLockType;
  typedef GlobalLock GlobalLockType;
  typedef ns_sync_mode::CSyncModeHelp<ObjectLock> ObjectGuardType;
  typedef ns_sync_mode::CSyncModeHelp<GlobalLock> GlobalGuardType;
  static constexpr uint32_t kTimeLimit = dwTimeLimit;
};

// First face: the registries.
class ISyncGranular {
 public:
  virtual int RegisterObjectKey(const std::string& strName, int32_t iIndex) = 0;
  virtual int RegisterGlobalKey(const std::string& strName, int32_t iIndex) = 0;
  virtual int GetObjectKeyCount() = 0;
  virtual int GetGlobalKeyCount() = 0;

 protected:
  ~ISyncGranular() = default;
};

// Second face: the visits and the lock lookups.
template <class T>
class ISyncGranular_T {
 public:
  typedef typename T::ObjectLockType ObjectLockType;
  typedef typename T::GlobalLockType GlobalLockType;
  typedef typename T::ObjectGuardType ObjectGuardType;
  typedef typename T::GlobalGuardType GlobalGuardType;

  virtual int WaitForVisitO(const std::string& strName, ObjectGuardType& guard, int bWait) = 0;
  virtual int WaitForVisitG(const std::string& strName, GlobalGuardType& guard, int bWait) = 0;
  virtual ObjectLockType* GetSync_Object(const std::string& strName) = 0;
  virtual GlobalLockType* GetSync_Global(const std::string& strName) = 0;

 protected:
  ~ISyncGranular_T() = default;
};

// Do-nothing defaults and the model's two default locks.
template <class ObjectLock, class GlobalLock, uint32_t dwTimeLimit>
class CSyncGranularFake : public ISyncGranular,
                          public ISyncGranular_T<CSyncGranularType<ObjectLock, GlobalLock, dwTimeLimit>> {
  typedef ISyncGranular_T<CSyncGranularType<ObjectLock, GlobalLock, dwTimeLimit>> Face;

 public:
  typedef typename Face::ObjectGuardType ObjectGuardType;
  typedef typename Face::GlobalGuardType GlobalGuardType;

  int RegisterObjectKey(const std::string&, int32_t) override { return 1; }
  int RegisterGlobalKey(const std::string&, int32_t) override { return 1; }
  int GetObjectKeyCount() override { return 0; }
  int GetGlobalKeyCount() override { return 0; }
  int WaitForVisitO(const std::string&, ObjectGuardType&, int) override { return 1; }
  int WaitForVisitG(const std::string&, GlobalGuardType&, int) override { return 1; }
  ObjectLock* GetSync_Object(const std::string&) override { return m_spDefaultObject.Get(); }
  GlobalLock* GetSync_Global(const std::string&) override { return m_spDefaultGlobal.Get(); }

 protected:
  ~CSyncGranularFake() = default;

  design_patten::memory_allocation::SmartPtrGuarded<ObjectLock> m_spDefaultObject;
  design_patten::memory_allocation::SmartPtrGuarded<GlobalLock> m_spDefaultGlobal;
};

// The registries and the real visits.
// Threads: registration runs before the owner is shared and takes no lock; afterwards any number of
// threads look up and visit at once, each visit locking only its key's lock. A copy shares every lock.
template <class ObjectLock, class GlobalLock, uint32_t dwTimeLimit>
class CSyncGranularMember : public CSyncGranularFake<ObjectLock, GlobalLock, dwTimeLimit> {
  typedef CSyncGranularFake<ObjectLock, GlobalLock, dwTimeLimit> Base;

 public:
  typedef typename Base::ObjectGuardType ObjectGuardType;
  typedef typename Base::GlobalGuardType GlobalGuardType;
  typedef design_patten::memory_allocation::SmartPtrGuarded<ObjectLock> ObjectLockPtr;
  typedef design_patten::memory_allocation::SmartPtrGuarded<GlobalLock> GlobalLockPtr;

  // name -> index (the last registration wins); a new index gets a lock created at once. 0 when a
  // standard exception (memory exhausted) interrupted it.
  int RegisterObjectKey(const std::string& strName, int32_t iIndex) override {
    return Register(m_mapObjectKey, m_mapObjectValue, strName, iIndex);
  }
  int RegisterGlobalKey(const std::string& strName, int32_t iIndex) override {
    return Register(m_mapGlobalKey, m_mapGlobalValue, strName, iIndex);
  }
  int GetObjectKeyCount() override { return static_cast<int>(m_mapObjectKey.size()); }
  int GetGlobalKeyCount() override { return static_cast<int>(m_mapGlobalKey.size()); }

  // Installs the key's lock in `guard` and takes it through LockEx(bWait): with bWait the guard holds it to
  // its scope's end; without, the visit only waits until the lock is free. Attempts repeat while the running
  // total of elapsed milliseconds stays below the time limit; then 0 and the guard holds nothing.
  // An unregistered name or index throws a standard exception (not a library exception).
  int WaitForVisitO(const std::string& strName, ObjectGuardType& guard, int bWait) override {
    ObjectLock* lock = FindForVisit(m_mapObjectKey, m_mapObjectValue, strName,
                                    "CGranularMember::WaitForVisitO 运行失败 m_mapObjectKey里找不到 [%s]",
                                    Names().waitForVisitO, __LINE__);
    guard.SetLock(lock);
    return RetryVisit(guard, bWait);
  }
  int WaitForVisitG(const std::string& strName, GlobalGuardType& guard, int bWait) override {
    GlobalLock* lock = FindForVisit(m_mapGlobalKey, m_mapGlobalValue, strName,
                                    "CGranularMember::WaitForVisitO 运行失败 m_mapGlobalKey里找不到 [%s]",
                                    Names().waitForVisitG, __LINE__);
    guard.SetLock(lock);
    return RetryVisit(guard, bWait);
  }

  // The key's lock, for callers that cache it; the model keeps ownership. ExceptionError when the name or
  // its index is not registered.
  ObjectLock* GetSync_Object(const std::string& strName) override {
    return FindForCaller(m_mapObjectKey, m_mapObjectValue, strName,
                         "CGranularMember::GetSync_Object 运行失败 m_mapObjectKey里找不到 [%s]",
                         Names().getSyncObject.c_str(), __LINE__);
  }
  GlobalLock* GetSync_Global(const std::string& strName) override {
    return FindForCaller(m_mapGlobalKey, m_mapGlobalValue, strName,
                         "CGranularMember::GetSync_Global 运行失败 m_mapGlobalKey里找不到 [%s]",
                         Names().getSyncGlobal.c_str(), __LINE__);
  }

  // "runtime_core::ns_sync_granular::CSyncGranularMember<class ...CSyncWinCS<1,4000>,class ...,3000>".
  static std::string SpelledName() {
    return "runtime_core::ns_sync_granular::CSyncGranularMember<" + ObjectLock::SpelledName() + "," +
           GlobalLock::SpelledName() + "," + std::to_string(dwTimeLimit) + ">";
  }

 protected:
  ~CSyncGranularMember() = default;

  static constexpr size_t kReasonBuffer = 4096;
  typedef std::map<std::string, int32_t> KeyMap;

  // Name to index; the reason text (formatted with the name) when the name is missing.
  template <class Thrower>
  static int32_t FindIndex(const KeyMap& keys, const std::string& strName, const char* missingFormat,
                           Thrower thrower) {
    const auto key = keys.find(strName);
    if (key == keys.end()) {
      thrower(runtime_library::ns_string::BoundedFormat(kReasonBuffer, missingFormat, strName.c_str()));
    }
    return key->second;
  }
  // Index to lock (or event).
  template <class Table, class Thrower>
  static typename Table::mapped_type::ElementType* FindValue(const Table& table, int32_t iIndex,
                                                             const std::string& strName, Thrower thrower) {
    const auto value = table.find(iIndex);
    if (value == table.end()) {
      thrower(runtime_library::ns_string::BoundedFormat(
          kReasonBuffer, "CGranularMember::WaitForVisitO 运行失败 m_mapObjectValue里找不到[%d][%s]",
          static_cast<int>(iIndex), strName.c_str()));
    }
    return value->second.Get();
  }
  template <class Table>
  static typename Table::mapped_type::ElementType* FindForCaller(const KeyMap& keys, const Table& table,
                                                                 const std::string& strName,
                                                                 const char* missingFormat, const char* function,
                                                                 int line) {
    const auto thrower = [function, line](const std::string& reason) {
      throw ns_exception::ExceptionError(ns_exception::FormatErrorText(reason, function, line));
    };
    return FindValue(table, FindIndex(keys, strName, missingFormat, thrower), strName, thrower);
  }

  struct OperationNames {
    std::string waitForVisitO, waitForVisitG, getSyncObject, getSyncGlobal;
    OperationNames()
        : waitForVisitO(SpelledName() + "::WaitForVisitO"),
          waitForVisitG(SpelledName() + "::WaitForVisitG"),
          getSyncObject(SpelledName() + "::GetSync_Object"),
          getSyncGlobal(SpelledName() + "::GetSync_Global") {}
  };
  static const OperationNames& Names() {
    static const OperationNames names;
    return names;
  }

  KeyMap m_mapObjectKey;
  std::unordered_map<int32_t, ObjectLockPtr> m_mapObjectValue;
  KeyMap m_mapGlobalKey;
  std::unordered_map<int32_t, GlobalLockPtr> m_mapGlobalValue;

 private:
  template <class Table>
  static int Register(KeyMap& keys, Table& table, const std::string& strName, int32_t iIndex) {
    try {
      keys[strName] = iIndex;
      if (table.find(iIndex) == table.end()) table.emplace(iIndex, typename Table::mapped_type());
      return 1;
    } catch (const std::exception&) {
      return 0;
    }
  }

  template <class Table>
  static typename Table::mapped_type::ElementType* FindForVisit(const KeyMap& keys, const Table& table,
                                                                const std::string& strName,
                                                                const char* missingFormat,
                                                                const std::string& function, int line) {
    const auto thrower = [&function, line](const std::string& reason) {
      throw ns_exception::StdException(ns_exception::FormatErrorText(reason, function.c_str(), line));
    };
    return FindValue(table, FindIndex(keys, strName, missingFormat, thrower), strName, thrower);
  }

  // Elapsed whole milliseconds since `start` on the performance counter, in 64-bit arithmetic.
  static int64_t ElapsedMs(const LARGE_INTEGER& start, const LARGE_INTEGER& frequency) {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return frequency.QuadPart > 0 ? (now.QuadPart - start.QuadPart) * 1000 / frequency.QuadPart : 0;
  }

  // The total adds the whole time since the start after each failed attempt, with no pause between.
  template <class Guard>
  static int RetryVisit(Guard& guard, int bWait) {
    LARGE_INTEGER frequency;
    LARGE_INTEGER start;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    int64_t total = 0;
    for (;;) {
      const int result = guard.LockEx(bWait);
      if (result) return result;
      total += ElapsedMs(start, frequency);
      if (total >= static_cast<int64_t>(dwTimeLimit)) return 0;
    }
  }
};

// Adds the event table: names that map to a manual-reset, not-signalled event without time limit.
template <class ObjectLock, class GlobalLock, uint32_t dwTimeLimit>
class CSyncGranularMemberEx : public CSyncGranularMember<ObjectLock, GlobalLock, dwTimeLimit> {
  typedef CSyncGranularMember<ObjectLock, GlobalLock, dwTimeLimit> Base;

 public:
  typedef ns_sync_mode::CSyncWinEvent<1, 0, 4294967295u> EventType;
  // Events are held through the class that owns the virtual destructor, so the last release deletes them
  // whole (and closes their handle).
  typedef ns_sync_mode::CSyncModeFake<ns_sync_mode::CSyncModeType<EventType, HANDLE, LPSECURITY_ATTRIBUTES>>
      EventBaseType;
  typedef design_patten::memory_allocation::SmartPtrGuarded<EventBaseType> EventPtr;

  // name -> index in the shared name map; a new index gets an event created at once. 0 on a standard
  // exception.
  int RegisterObjectKeyEx(const std::string& strName, int32_t iIndex) {
    try {
      this->m_mapObjectKey[strName] = iIndex;
      if (m_mapObjectEvent.find(iIndex) == m_mapObjectEvent.end()) {
        m_mapObjectEvent.emplace(iIndex, EventPtr(NewEvent()));
      }
      return 1;
    } catch (const std::exception&) {
      return 0;
    }
  }

  // The key's event (null if the stored object were not that event class); the model keeps ownership.
  // ExceptionError when the name or its index has no event.
  EventType* GetSyncEx_Object(const std::string& strName) {
    EventBaseType* event = Base::FindForCaller(this->m_mapObjectKey, m_mapObjectEvent, strName,
                                               "CGranularMemberEx::GetSyncEx_Object 运行失败 m_mapObjectKey里找不到 [%s]",
                                               ExNames().getSyncExObject.c_str(), __LINE__);
    return dynamic_cast<EventType*>(event);
  }

  static std::string SpelledNameEx() {
    return "runtime_core::ns_sync_granular::CSyncGranularMemberEx<" + ObjectLock::SpelledName() + "," +
           GlobalLock::SpelledName() + "," + std::to_string(dwTimeLimit) + ">";
  }

 protected:
  ~CSyncGranularMemberEx() = default;

 private:
  static EventBaseType* NewEvent() { return new EventType(1); }
  struct ExOperationNames {
    std::string getSyncExObject;
    ExOperationNames() : getSyncExObject(SpelledNameEx() + "::GetSyncEx_Object") {}
  };
  static const ExOperationNames& ExNames() {
    static const ExOperationNames names;
    return names;
  }

  std::unordered_map<int32_t, EventPtr> m_mapObjectEvent;
};

}  // namespace ns_sync_granular
}  // namespace runtime_core
