// CSeException: a platform fault (a structured exception of the operating system: an access violation, a
// division by zero, ...) turned into a C++ exception by the plug-in's guards, with the fault address and a
// text for the fault code.
#pragma once

#include <cstdint>

class CSeException {
 public:
  CSeException(uint32_t code, uint32_t address) : code_(code), address_(address) {}

  uint32_t GetCode() const { return code_; }
  uint32_t GetAddress() const { return address_; }
  // The fault code's symbolic name ("EXCEPTION_ACCESS_VIOLATION"), or "UNKNOWN_EXCEPTION" for any other code.
  const char* GetText() const;

 private:
  uint32_t code_;
  uint32_t address_;
};
