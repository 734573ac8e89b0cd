// WQSDKDLL.dll as a host outside this project sees it: the library copied into a folder of the test's own
// (with the configuration file the test writes beside it) and loaded from there, its exports looked up by
// ordinal, and the client's slots called through raw vtable indices (never through the library's header),
// each call checked for a balanced stack.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/windows_lean.h"
#include "testing/temp_dir.h"

namespace sdk_testing {

// A standard-call slot: the object first on the stack. Returns EAX; a gtest failure names the slot when the
// callee did not remove exactly its arguments.
uint32_t CallStdSlot(void* client, int slot, const std::vector<uint32_t>& args);
// A member-call slot: the object in ECX, the arguments on the stack.
uint32_t CallMemberSlot(void* client, int slot, const std::vector<uint32_t>& args);
// A member-call slot that returns a standard string by value: the result's address first on the stack.
std::string CallStringSlot(void* client, int slot, const char* text);

template <typename T>
uint32_t Arg(T* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }
inline uint32_t Arg(int v) { return static_cast<uint32_t>(v); }
inline bool Bool(uint32_t eax) { return (eax & 0xFF) != 0; }

class LoadedSdk {
 public:
  // Copies bin/WQSDKDLL.dll into `dir`, writes `ini` beside it as WQSDKDLL.ini (none when empty) and loads it.
  LoadedSdk(const testing_support::TempDir& dir, const std::string& ini);
  ~LoadedSdk();  // FreeLibrary, unless Unload ran
  LoadedSdk(const LoadedSdk&) = delete;
  LoadedSdk& operator=(const LoadedSdk&) = delete;

  HMODULE module() const { return module_; }
  const std::string& path() const { return path_; }
  // The exports by ordinal.
  void* Create();
  void Free(void* client);
  void Version(uint16_t* major, uint16_t* minor, uint16_t* third, uint16_t* fourth);
  const void* create() const { return create_; }
  const void* free() const { return free_; }
  const void* version() const { return version_; }
  void Unload();

 private:
  std::string path_;
  HMODULE module_ = nullptr;
  const void* create_ = nullptr;
  const void* free_ = nullptr;
  const void* version_ = nullptr;
};

}  // namespace sdk_testing
