// Loading VeldraClient.dll for the tests.
#include "login/testing/veldra_library_win.h"

#include "testing/debug_capture_win.h"

namespace login_testing {

// Loads the client module and keeps the addresses of its exports, which stay null if the load or a
// lookup fails. The calls go through the measured stack call, so each one also checks how many
// argument bytes the callee removed.
VeldraLibrary::VeldraLibrary() {
  module_ = LoadLibraryA(testing_support::BesideTestBinary("VeldraClient.dll").c_str());
  if (!module_) return;
  pre_translate_ = reinterpret_cast<const void*>(GetProcAddress(module_, MAKEINTRESOURCEA(1)));
  get_module_ = reinterpret_cast<const void*>(GetProcAddress(module_, MAKEINTRESOURCEA(2)));
  release_handle_ = reinterpret_cast<const void*>(GetProcAddress(module_, MAKEINTRESOURCEA(3)));
}

VeldraLibrary::~VeldraLibrary() {
  if (!module_) return;
  if (release_handle_) StackCall(release_handle_, {});
  FreeLibrary(module_);
}

void* VeldraLibrary::GetModule() const {
  const StackCallResult result = StackCall(get_module_, {});
  EXPECT_EQ(0u, result.popped) << "GetVeldraModule is a C call";
  return reinterpret_cast<void*>(static_cast<uintptr_t>(result.eax));
}

void VeldraLibrary::ReleaseHandle() const {
  EXPECT_EQ(0u, StackCall(release_handle_, {}).popped) << "ReleaseHandle is a C call";
}

// Clearing the handle keeps the destructor from calling ReleaseHandle or freeing a second time.
bool VeldraLibrary::Free() {
  if (!module_) return false;
  const bool freed = FreeLibrary(module_) != FALSE;
  module_ = nullptr;
  return freed;
}

// Fetches the object anew for each call. The object counts as an argument: with two in the list
// the callee must remove 4 * 3 = 12 bytes.
StackCallResult VeldraLibrary::Slot(int slot, std::initializer_list<uint32_t> args) const {
  void* object = GetModule();
  const StackCallResult result = CallSlot(object, slot, args);
  EXPECT_EQ(4u * (1 + args.size()), result.popped) << "slot " << slot << " is a standard call";
  return result;
}

}  // namespace login_testing
