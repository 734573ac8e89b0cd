// Platform layer of the guarded steps on the 32-bit Windows target. The compiler offers no __try here and
// catch (...) does not see hardware exceptions, so a guard registers a frame-based handler of its own on
// the thread's structured-exception chain (fs:[0]) for the time of the step. Inner frames are asked first,
// as with __try: a platform routine that handles its own faults keeps doing so. When a fault reaches our
// record, the handler unwinds the frames registered above it (each gets its unwind call), then resumes the
// guard at the point saved before the step, which reports the fault.
#include "mercenary/diag/guard.h"

#include "common/windows_lean.h"

namespace {

// The chain's record layout: the next record, then the handler. Our data follows it.
struct TrapRecord {
  TrapRecord* next;
  void* handler;
  uint32_t resume[6];  // ebx, esi, edi, ebp, esp and eip of the resume point
  uint32_t code;
  uint32_t address;
};

// A resume point of our own, as setjmp keeps one: SaveResume records the registers the calling convention
// preserves, the stack and the return address, and returns 0; Resume puts them back and makes SaveResume
// return 1. (The compiler's __builtin_setjmp does not restore the preserved registers of the caller.)
extern "C" int SaveResume(uint32_t* point) __attribute__((returns_twice));
extern "C" [[noreturn]] void Resume(const uint32_t* point);
asm(".text\n"
    ".globl _SaveResume\n"
    "_SaveResume:\n"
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
    ".globl _Resume\n"
    "_Resume:\n"
    "  movl 4(%esp), %eax\n"
    "  cld\n"   // the faulting code may have left the direction flag set
    "  emms\n"  // and x87 registers in use
    "  movl 0(%eax), %ebx\n"
    "  movl 4(%eax), %esi\n"
    "  movl 8(%eax), %edi\n"
    "  movl 12(%eax), %ebp\n"
    "  movl 16(%eax), %esp\n"
    "  movl 20(%eax), %ecx\n"
    "  movl $1, %eax\n"
    "  jmp *%ecx\n");

TrapRecord* ReadChainHead() {
  TrapRecord* head;
  asm volatile("movl %%fs:0, %0" : "=r"(head));
  return head;
}

void WriteChainHead(TrapRecord* head) { asm volatile("movl %0, %%fs:0" : : "r"(head) : "memory"); }

// Platform faults end the step; notifications (debugger texts, breakpoints, single steps) and the customer
// codes other runtimes raise for their own exceptions pass on to whoever owns them.
bool IsPlatformFault(DWORD code) {
  if (code == EXCEPTION_GUARD_PAGE || code == EXCEPTION_DATATYPE_MISALIGNMENT) return true;
  return (code & 0xC0000000u) == 0xC0000000u && (code & 0x20000000u) == 0;
}

extern "C" EXCEPTION_DISPOSITION __cdecl TrapHandler(EXCEPTION_RECORD* record, void* frame, CONTEXT*, void*) {
  constexpr DWORD kUnwinding = 0x02 | 0x04;  // EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND
  if ((record->ExceptionFlags & kUnwinding) != 0 || !IsPlatformFault(record->ExceptionCode)) {
    return ExceptionContinueSearch;
  }
  TrapRecord* trap = static_cast<TrapRecord*>(frame);
  trap->code = record->ExceptionCode;
  trap->address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(record->ExceptionAddress));
  // Leaves the chain head at our record, having called every record above it with the unwind flag.
  RtlUnwind(frame, nullptr, record, nullptr);
  Resume(trap->resume);
}

// Kept out of line: the resume point must be a frame that is still live while the step runs.
__attribute__((noinline)) bool RunOnChain(TrapRecord* trap, void (*step)(void*), void* context) {
  if (SaveResume(trap->resume) != 0) return true;
  WriteChainHead(trap);
  step(context);
  return false;
}

}  // namespace

bool MerTrapPlatformFaults(void (*step)(void* context), void* context, uint32_t* code, uint32_t* address) {
  TrapRecord trap = {};
  trap.next = ReadChainHead();
  trap.handler = reinterpret_cast<void*>(&TrapHandler);
  // The chain is put back on every way out, a C++ exception passing through included.
  struct Restore {
    TrapRecord* head;
    ~Restore() { WriteChainHead(head); }
  } restore{trap.next};
  if (!RunOnChain(&trap, step, context)) return false;
  *code = trap.code;
  *address = trap.address;
  return true;
}
