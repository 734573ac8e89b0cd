// Overwrites memory that held key or message material with zeros in a way the optimiser may not drop.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Veldra {

inline void SecureWipe(void* data, size_t size) {
  volatile uint8_t* p = static_cast<volatile uint8_t*>(data);
  while (size--) *p++ = 0;
}

}  // namespace Veldra
