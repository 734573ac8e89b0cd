// Calls an entry point through a raw address with 32-bit stack arguments and reports how much of the stack the
// callee removed, so a test can pin each slot's and export's calling convention.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace login_testing {

struct StackCallResult {
  uint32_t eax = 0;     // the result register (mask it for bool or 8-bit results)
  uint32_t popped = 0;  // bytes of arguments the callee removed: 4 per argument for standard call, 0 for C
};

// `args` are pushed right to left, so the first one is the callee's first stack argument.
StackCallResult StackCall(const void* function, std::initializer_list<uint32_t> args);

// The address in slot `slot` of the virtual table of `object`.
inline const void* VirtualSlot(const void* object, int slot) {
  return (*static_cast<void* const* const*>(object))[slot];
}

// A slot of a standard-call interface: the object is the first stack argument.
StackCallResult CallSlot(void* object, int slot, std::initializer_list<uint32_t> args);

template <typename T>
uint32_t Arg(T* pointer) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pointer));
}

}  // namespace login_testing
