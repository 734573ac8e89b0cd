// The tests' hold on the voice SDK stand-in: its test exports, found in the copy the module loaded (or loads).
#pragma once

#include <string>
#include <vector>

#include "common/windows_lean.h"

namespace login_testing {

// Threads: any.
class FakePip {
 public:
  // The stand-in already in this process under the SDK's file name; not bound when there is none.
  static FakePip InProcess();
  // Copies the stand-in into `folder` as "pipFactory.dll" and loads it from there (it then stays loaded, as the
  // module leaves the SDK loaded): every later LoadLibrary of the bare name finds this copy.
  static FakePip LoadFrom(const std::string& folder);

  bool bound() const { return configure_ != nullptr; }
  // A function the SDK does not hand out ("" none), InitInterface's answer, and an event RenderGUI fires from a
  // thread of its own while it waits for the callback (0 none). Clears the log.
  void Configure(const std::string& missing, int init_result, int render_event) const;
  std::vector<std::string> Log() const;
  // The callback's answer for `event`, called on a new thread; -999 when it did not return within `limit_ms`.
  int Fire(int event, const char* argument, int limit_ms = 5000) const;
  int FireNumber(int event, intptr_t number, int limit_ms = 5000) const;
  // How long RenderGUI's event took, -1 when it did not end within 5 s.
  int RenderFireMs() const;

 private:
  explicit FakePip(HMODULE module);

  void(__cdecl* configure_)(const char*, int, int) = nullptr;
  int(__cdecl* read_log_)(char*, int) = nullptr;
  int(__cdecl* fire_)(int, char*, int) = nullptr;
  int(__cdecl* render_fire_ms_)() = nullptr;
};

// The names YYPIP_GetInterface is asked for, in the binding's fetch order.
const std::vector<std::string>& PipFetchOrder();

}  // namespace login_testing
