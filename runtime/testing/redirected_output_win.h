// Test support: a host whose standard output is redirected. While the object lives, the process's
// standard output handle is the write end of a pipe the object reads.
#pragma once

#include <string>

#include "common/windows_lean.h"

namespace runtime_testing {

class RedirectedOutput {
 public:
  RedirectedOutput() : saved_(GetStdHandle(STD_OUTPUT_HANDLE)) {
    if (CreatePipe(&read_end_, &write_end_, nullptr, 1 << 16)) SetStdHandle(STD_OUTPUT_HANDLE, write_end_);
  }
  ~RedirectedOutput() {
    SetStdHandle(STD_OUTPUT_HANDLE, saved_);
    if (write_end_) CloseHandle(write_end_);
    if (read_end_) CloseHandle(read_end_);
  }
  RedirectedOutput(const RedirectedOutput&) = delete;
  RedirectedOutput& operator=(const RedirectedOutput&) = delete;

  HANDLE write_end() const { return write_end_; }
  // Writes `text` to the output handle and reads it back from the pipe: the output still works.
  bool StillCarries(const std::string& text) {
    DWORD written = 0;
    if (!WriteFile(write_end_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) return false;
    std::string back(text.size(), '\0');
    DWORD read = 0;
    return ReadFile(read_end_, &back[0], static_cast<DWORD>(back.size()), &read, nullptr) && back == text;
  }

 private:
  HANDLE saved_;
  HANDLE read_end_ = nullptr;
  HANDLE write_end_ = nullptr;
};

}  // namespace runtime_testing
