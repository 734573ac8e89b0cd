// The raw-slot host of WQSDKDLL.dll.
#include "sdk/testing/wqsdk_host_win.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "testing/debug_capture_win.h"
#include "webctrl/testing/web_ctrl_client_win.h"

namespace sdk_testing {
namespace {

// The object's first word is the address of its function table, so one dereference gives the table
// and the index picks the entry, counted from 0.
const void* SlotOf(void* client, int slot) { return (*static_cast<void* const* const*>(client))[slot]; }

}  // namespace

uint32_t CallStdSlot(void* client, int slot, const std::vector<uint32_t>& args) {
  // The object counts as an ordinary first argument here, so two arguments make three stack words
  // for the callee to remove.
  std::vector<uint32_t> all{Arg(client)};
  all.insert(all.end(), args.begin(), args.end());
  int32_t imbalance = 0;
  const uint32_t eax = webctrl_testing::MeasuredCall(SlotOf(client, slot), all.data(),
                                                     static_cast<uint32_t>(all.size()), &imbalance);
  EXPECT_EQ(0, imbalance) << "standard-call slot " << slot << " with " << args.size() << " arguments";
  return eax;
}

uint32_t CallMemberSlot(void* client, int slot, const std::vector<uint32_t>& args) {
  std::vector<uint32_t> all(args.begin(), args.end());
  int32_t imbalance = 0;
  // The object travels apart from the argument list, so the size passed counts the stack words
  // alone.
  const uint32_t eax = webctrl_testing::MeasuredThisCall(SlotOf(client, slot), client, all.data(),
                                                         static_cast<uint32_t>(all.size()), &imbalance);
  EXPECT_EQ(0, imbalance) << "member-call slot " << slot << " with " << args.size() << " arguments";
  return eax;
}

std::string CallStringSlot(void* client, int slot, const char* text) {
  // Raw bytes, because the callee constructs the string in them; a string already constructed here
  // would be overwritten without being destroyed.
  alignas(std::string) unsigned char storage[sizeof(std::string)];
  const uint32_t args[2] = {Arg(storage), Arg(text)};
  int32_t imbalance = 0;
  const uint32_t eax =
      webctrl_testing::MeasuredThisCall(SlotOf(client, slot), client, args, 2, &imbalance);
  EXPECT_EQ(0, imbalance) << "string slot " << slot;
  EXPECT_EQ(Arg(storage), eax) << "string slot " << slot << " returns the result's address";
  auto* result = std::launder(reinterpret_cast<std::string*>(storage));
  std::string copy = *result;
  // No destructor runs by itself for raw storage, so the string is destroyed by hand once it has
  // been copied. Both modules must agree on the string's layout and heap.
  result->~basic_string();
  return copy;
}

LoadedSdk::LoadedSdk(const testing_support::TempDir& dir, const std::string& ini) {
  path_ = (dir.path() / "WQSDKDLL.dll").string();
  // Written before the load, so that the settings are in place when the library's own start-up
  // code runs.
  if (!ini.empty()) dir.Write("WQSDKDLL.ini", ini);
  // A failed copy or load leaves module_ and the three export pointers null, which module() lets a
  // test check.
  if (!CopyFileA(testing_support::BesideTestBinary("WQSDKDLL.dll").c_str(), path_.c_str(), FALSE)) return;
  module_ = LoadLibraryA(path_.c_str());
  if (module_ == nullptr) return;
  // MAKEINTRESOURCEA passes the number 1 in place of a name, so the lookup goes by ordinal. An
  // ordinal that is not exported gives null.
  create_ = reinterpret_cast<const void*>(GetProcAddress(module_, MAKEINTRESOURCEA(1)));
  free_ = reinterpret_cast<const void*>(GetProcAddress(module_, MAKEINTRESOURCEA(2)));
  version_ = reinterpret_cast<const void*>(GetProcAddress(module_, MAKEINTRESOURCEA(3)));
}

LoadedSdk::~LoadedSdk() { Unload(); }

void LoadedSdk::Unload() {
  if (module_ != nullptr) FreeLibrary(module_);
  // Clearing the handle makes a second call harmless, such as the destructor's after an explicit
  // Unload. The export pointers go too, as they point into the library's image.
  module_ = nullptr;
  create_ = free_ = version_ = nullptr;
}

void* LoadedSdk::Create() {
  int32_t imbalance = 0;
  // The pointer is used without a check, so the library must have loaded and not been unloaded
  // since.
  const uint32_t eax = webctrl_testing::MeasuredCall(create_, nullptr, 0, &imbalance);
  EXPECT_EQ(0, imbalance) << "CreateWQClient";
  return reinterpret_cast<void*>(static_cast<uintptr_t>(eax));
}

void LoadedSdk::Free(void* client) {
  const uint32_t args[1] = {Arg(client)};
  int32_t imbalance = 0;
  webctrl_testing::MeasuredCall(free_, args, 1, &imbalance);
  EXPECT_EQ(0, imbalance) << "FreeWQClient";
}

void LoadedSdk::Version(uint16_t* major, uint16_t* minor, uint16_t* third, uint16_t* fourth) {
  // The callee gets four addresses, one stack word each, and a balanced call removes all four.
  const uint32_t args[4] = {Arg(major), Arg(minor), Arg(third), Arg(fourth)};
  int32_t imbalance = 0;
  webctrl_testing::MeasuredCall(version_, args, 4, &imbalance);
  EXPECT_EQ(0, imbalance) << "GetDllVersion";
}

}  // namespace sdk_testing
