// The host-call guard: a frame-based handler of our own on the thread's structured-exception chain (fs:[0]),
// since the compiler offers no __try and catch (...) sees no other runtime's exceptions. Inner frames are
// asked first, as with __try; when a thrown exception reaches our record, the handler unwinds the frames
// above it and resumes the guard at the point saved before the call.
#include "webctrl/host_call_guard_win.h"

#include <cstdint>

#include "common/windows_lean.h"

namespace webctrl {
namespace {

// The chain's record layout: the next record, then the handler. The resume point follows it.
struct GuardRecord {
  GuardRecord* next;
  void* handler;
  uint32_t resume[6];  // ebx, esi, edi, ebp, esp and eip of the resume point
};

// A resume point, as setjmp keeps one: HostCallSave records the registers the calling convention preserves,
// the stack and the return address and returns 0; HostCallResume puts them back and makes it return 1.
extern "C" int HostCallSave(uint32_t* point) __attribute__((returns_twice));
extern "C" [[noreturn]] void HostCallResume(const uint32_t* point);
asm(".text\n"
    ".globl _HostCallSave\n"
    "_HostCallSave:\n"
    "  movl 4(%esp), %eax\n"
    "  movl %ebx, 0(%eax)\n"
    "  movl %esi, 4(%eax)\n"
    "  movl %edi, 8(%eax)\n"
    "  movl %ebp, 12(%eax)\n"
    "  leal 4(%esp), %ecx\n"
    "  movl %ecx, 16(%eax)\n"
    "  movl (%esp), %ecx\n"
    "  movl %ecx, 20(%eax)\n"
    "  xorl %eax, %eax\n"
    "  ret\n"
    ".globl _HostCallResume\n"
    "_HostCallResume:\n"
    "  movl 4(%esp), %eax\n"
    "  cld\n"
    "  movl 0(%eax), %ebx\n"
    "  movl 4(%eax), %esi\n"
    "  movl 8(%eax), %edi\n"
    "  movl 12(%eax), %ebp\n"
    "  movl 16(%eax), %esp\n"
    "  movl 20(%eax), %ecx\n"
    "  movl $1, %eax\n"
    "  jmp *%ecx\n");

GuardRecord* ChainHead() {
  GuardRecord* head;
  asm volatile("movl %%fs:0, %0" : "=r"(head));
  return head;
}

void SetChainHead(GuardRecord* head) { asm volatile("movl %0, %%fs:0" : : "r"(head) : "memory"); }

extern "C" EXCEPTION_DISPOSITION __cdecl HostCallHandler(EXCEPTION_RECORD* record, void* frame, CONTEXT*, void*) {
  constexpr DWORD kUnwinding = 0x02 | 0x04;  // EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND
  constexpr DWORD kSoftwareCode = 0x20000000;
  if ((record->ExceptionFlags & kUnwinding) != 0 || (record->ExceptionCode & kSoftwareCode) == 0) {
    return ExceptionContinueSearch;
  }
  // Leaves the chain head at our record, every record above it having had its unwind call.
  RtlUnwind(frame, nullptr, record, nullptr);
  HostCallResume(static_cast<GuardRecord*>(frame)->resume);
}

// Out of line: the resume point must be a frame that is still live while the call runs.
__attribute__((noinline)) bool CallOnChain(GuardRecord* guard, void (*call)(void*), void* context) {
  if (HostCallSave(guard->resume) != 0) return false;
  SetChainHead(guard);
  try {
    call(context);
  } catch (...) {
    return false;
  }
  return true;
}

}  // namespace

bool RunHostCall(void (*call)(void* context), void* context) {
  GuardRecord guard = {};
  guard.next = ChainHead();
  guard.handler = reinterpret_cast<void*>(&HostCallHandler);
  const bool finished = CallOnChain(&guard, call, context);
  SetChainHead(guard.next);
  return finished;
}

}  // namespace webctrl
