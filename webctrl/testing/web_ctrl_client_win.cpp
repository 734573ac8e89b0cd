// The raw-slot client of the web control: the measured call, the slot wrappers, the sink and the loader.
#include "webctrl/testing/web_ctrl_client_win.h"

#include <gtest/gtest.h>


namespace webctrl_testing {

// cdecl: fn, self, args, count, imbalance. Pushes args[count-1] .. args[0], puts self in ECX, calls fn and
// compares the stack pointer after the call with the one before the pushes.
asm(R"(
  .text
  .globl _MeasuredThisCall
_MeasuredThisCall:
  pushl %ebp
  movl %esp, %ebp
  pushl %ebx
  pushl %esi
  pushl %edi
  movl 16(%ebp), %esi
  movl 20(%ebp), %ecx
  movl %esp, %edi
1:
  testl %ecx, %ecx
  jz 2f
  decl %ecx
  pushl (%esi,%ecx,4)
  jmp 1b
2:
  movl 12(%ebp), %ecx
  call *8(%ebp)
  movl %esp, %ecx
  subl %edi, %ecx
  movl 24(%ebp), %edx
  movl %ecx, (%edx)
  movl %edi, %esp
  popl %edi
  popl %esi
  popl %ebx
  popl %ebp
  ret
)");

uint32_t CallSlot(void* object, int slot, std::initializer_list<uint32_t> args) {
  std::vector<uint32_t> all{Arg(object)};
  all.insert(all.end(), args.begin(), args.end());
  void* const* table = *static_cast<void* const* const*>(object);
  int32_t imbalance = 0;
  const uint32_t eax = MeasuredCall(table[slot], all.data(), static_cast<uint32_t>(all.size()), &imbalance);
  EXPECT_EQ(0, imbalance) << "slot " << slot << " with " << args.size() << " arguments";
  return eax;
}

std::string Doc::Text(uint32_t eax) {
  char* text = Ptr<char>(eax);
  if (!text) return "(null)";
  std::string copy(text);
  CallSlot(p_, kFreeString, {Arg(text)});
  return copy;
}

std::string Doc::Title() { return Text(CallSlot(p_, kGetTitle)); }

std::string Doc::ElementHtml(const char* id) { return Text(CallSlot(p_, kGetElementHtml, {Arg(id)})); }

void TestSink::Record(int slot, void* control, IDispatch* frame, const char* url, int status, bool cancel_in) {
  events.push_back(RecordedEvent{slot, control, frame, url ? url : "(null)", status, cancel_in});
  if (destroy_on_slot == slot) {
    destroy_on_slot = -1;
    Ctrl(control).Destroy();
  }
  // A host built with the common C++ runtime throws as a structured exception with this code.
  if (throw_in_calls) RaiseException(kCppExceptionCode, EXCEPTION_NONCONTINUABLE, 0, nullptr);
}

void __stdcall TestSink::OnBeforeNavigate2(void* control, IDispatch* frame, const char* url) {
  Record(0, control, frame, url, 0, false);
}

void __stdcall TestSink::OnDocumentComplete(void* control, IDispatch* frame, const char* url) {
  Record(1, control, frame, url, 0, false);
}

void __stdcall TestSink::OnNavigateComplete2(void* control, IDispatch* frame, const char* url) {
  Record(2, control, frame, url, 0, false);
}

void __stdcall TestSink::OnNavigateError(void* control, IDispatch* frame, const char* url, int status,
                                         bool* cancel) {
  const bool in = *cancel;
  *cancel = set_cancel;
  Record(3, control, frame, url, status, in);
}

LoadedWebCtrl::LoadedWebCtrl() {
  module_ = LoadLibraryA(kLibraryFile);
  if (module_) create_ = reinterpret_cast<const void*>(GetProcAddress(module_, "ZRCreateWebCtrl"));
}

LoadedWebCtrl::~LoadedWebCtrl() { Free(); }

void LoadedWebCtrl::Free() {
  if (module_) FreeLibrary(module_);
  module_ = nullptr;
  create_ = nullptr;
}

Ctrl LoadedWebCtrl::Create(const uint16_t* required, HWND parent, int x, int y, int w, int h) {
  const uint32_t args[] = {Arg(required), Arg(parent), Arg(x), Arg(y), Arg(w), Arg(h)};
  int32_t imbalance = 0;
  const uint32_t eax = MeasuredCall(create_, args, 6, &imbalance);
  EXPECT_EQ(0, imbalance) << "ZRCreateWebCtrl";
  return Ctrl(Ptr<void>(eax));
}

}  // namespace webctrl_testing
