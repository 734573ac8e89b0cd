// The raw call with its stack measurement.
#include "login/testing/stack_call_win.h"

#include <vector>

// uint32_t LoginStackCall(const void* function, const uint32_t* args, uint32_t count, uint32_t* popped)
// (C call). Pushes args[count-1] .. args[0], calls, and stores how far the stack pointer moved back during the
// call; the callee-saved ebx/esi/edi carry the two stack marks across it.
asm(R"(
    .text
    .globl _LoginStackCall
_LoginStackCall:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl 12(%ebp), %esi
    movl 16(%ebp), %ecx
    movl %esp, %edi
1:
    testl %ecx, %ecx
    jz 2f
    decl %ecx
    pushl (%esi,%ecx,4)
    jmp 1b
2:
    movl %esp, %ebx
    call *8(%ebp)
    movl %esp, %ecx
    subl %ebx, %ecx
    movl 20(%ebp), %edx
    movl %ecx, (%edx)
    movl %edi, %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
)");

extern "C" uint32_t LoginStackCall(const void* function, const uint32_t* args, uint32_t count, uint32_t* popped);

namespace login_testing {

StackCallResult StackCall(const void* function, std::initializer_list<uint32_t> args) {
  const std::vector<uint32_t> list(args);
  StackCallResult result;
  result.eax = LoginStackCall(function, list.data(), static_cast<uint32_t>(list.size()), &result.popped);
  return result;
}

StackCallResult CallSlot(void* object, int slot, std::initializer_list<uint32_t> args) {
  std::vector<uint32_t> list;
  list.push_back(Arg(object));
  list.insert(list.end(), args.begin(), args.end());
  StackCallResult result;
  result.eax = LoginStackCall(VirtualSlot(object, slot), list.data(), static_cast<uint32_t>(list.size()),
                              &result.popped);
  return result;
}

}  // namespace login_testing
