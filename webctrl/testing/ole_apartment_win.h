// The test thread's single-threaded OLE apartment for the length of one scope.
#pragma once

#include "common/windows_lean.h"
#include <ole2.h>

namespace browser_double {

class OleApartment {
 public:
  OleApartment() : result_(OleInitialize(nullptr)) {}
  ~OleApartment() {
    if (SUCCEEDED(result_)) OleUninitialize();
  }
  OleApartment(const OleApartment&) = delete;
  OleApartment& operator=(const OleApartment&) = delete;
  HRESULT result() const { return result_; }

 private:
  HRESULT result_;
};

}  // namespace browser_double
