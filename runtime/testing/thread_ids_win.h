// Test support: the ids of this process's threads, to tell which threads a library left behind.
#pragma once

#include <set>

#include "common/windows_lean.h"
#include <tlhelp32.h>

namespace runtime_testing {

inline std::set<DWORD> ThreadIdsOfThisProcess() {
  std::set<DWORD> ids;
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  THREADENTRY32 entry = {};
  entry.dwSize = sizeof(entry);
  for (BOOL ok = Thread32First(snapshot, &entry); ok; ok = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) ids.insert(entry.th32ThreadID);
  }
  CloseHandle(snapshot);
  return ids;
}

// How many of `now` were not in `before`.
inline size_t NewThreads(const std::set<DWORD>& before, const std::set<DWORD>& now) {
  size_t count = 0;
  for (const DWORD id : now) count += before.count(id) ? 0 : 1;
  return count;
}

}  // namespace runtime_testing
