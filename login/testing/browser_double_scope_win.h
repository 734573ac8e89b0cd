// For the login client's dialog tests: the test thread's OLE apartment with the browser double in place of the
// system's browser, and a count of the double's objects taken before, so a test can show that every reference
// came back.
#pragma once

#include <memory>

#include "common/windows_lean.h"
#include "webctrl/testing/browser_double_win.h"
#include "webctrl/testing/ole_apartment_win.h"

namespace login_testing {

// Threads: made, used and ended on the test's thread.
class BrowserDoubleScope {
 public:
  BrowserDoubleScope()
      : live_(browser_double::LiveObjects()), double_(std::make_unique<browser_double::BrowserDouble>()) {}
  BrowserDoubleScope(const BrowserDoubleScope&) = delete;
  BrowserDoubleScope& operator=(const BrowserDoubleScope&) = delete;

  // The apartment is there and the double registered.
  bool ready() const { return SUCCEEDED(apartment_.result()) && double_ && double_->registration() == S_OK; }
  browser_double::BrowserDouble& browsers() const { return *double_; }
  // Ends the double (every browser it kept); true when no object of it is left alive.
  bool EndAndCountBack() {
    double_.reset();
    return browser_double::LiveObjects() == live_;
  }

 private:
  browser_double::OleApartment apartment_;  // first in, last out: the double needs the apartment
  LONG live_;
  std::unique_ptr<browser_double::BrowserDouble> double_;
};

}  // namespace login_testing
