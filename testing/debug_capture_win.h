// Runs a program as a debuggee and collects the raw bytes of everything it writes with OutputDebugString,
// together with its exit code. (Wine's +debugstr channel escapes the bytes; a debugger receives them raw.)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct DebugCapture {
  bool started = false;    // CreateProcess succeeded
  bool timed_out = false;  // the program outlived the limit and was terminated
  uint32_t exit_code = 0;
  std::vector<std::string> outputs;  // each OutputDebugString's bytes, without the terminating NUL
};

// `exe` is a full path; `arguments` is appended to the quoted program name; `working_dir` becomes the
// program's current directory (empty: the caller's). Every wait is bounded by `timeout_ms`.
DebugCapture RunCapturingDebugOutput(const std::string& exe, const std::string& arguments,
                                     const std::string& working_dir, uint32_t timeout_ms = 30000);

// Full path of a file that lies beside the running test binary (deliverables and test doubles do).
std::string BesideTestBinary(const std::string& file_name);

}  // namespace testing_support
