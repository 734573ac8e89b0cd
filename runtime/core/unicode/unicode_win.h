// Conversion between the system ANSI code page and UTF-16, as the string, log and HTTP code use it.
#pragma once

#include <cstdio>
#include <string>

#include "common/windows_lean.h"
#include "runtime/core/exception/catch_block_win.h"

namespace runtime_core {
namespace unicode {

// No data; the template arguments (all 0 in this system) only shape the operation names in the traces.
// Threads: any. Edge: a count of 0 (or less) converts the whole source and a count beyond it is cut at the
// source's end; the storage is sized by what is converted, so a source of any length converts whole.
template <int iArg0, int iArg1, int iArg2, int iArg3>
class CUnicodeWin32 {
 public:
  // Replaces `out` with the UTF-16 units of the first `count` bytes of `source` (no terminator) and returns
  // the units, terminator included, that the whole NUL-terminated source needs. After a caught failure
  // (traced as the library does) it returns the needed size computed first, and `out` is unchanged.
  static int M2W(const std::string& source, std::wstring& out, int count = 0) {
    int needed = 0;
    try {
      needed = MultiByteToWideChar(CP_ACP, 0, source.c_str(), -1, nullptr, 0);
      const int length = ConvertedLength(static_cast<int>(source.size()), count);
      std::wstring converted;
      if (length > 0) {
        const int units = MultiByteToWideChar(CP_ACP, 0, source.data(), length, nullptr, 0);
        if (units > 0) {
          converted.resize(static_cast<size_t>(units));
          const int produced = MultiByteToWideChar(CP_ACP, 0, source.data(), length, &converted[0], units);
          converted.resize(produced > 0 ? static_cast<size_t>(produced) : 0);
        }
      }
      out.swap(converted);
    }
    RUNTIME_CATCH_ALL(Names().m2w)
    return needed;
  }

  // Replaces `out` with the ANSI bytes of the first `count` units of `source` and returns the bytes,
  // terminator included, that the whole NUL-terminated source needs; failures as for M2W.
  static int W2M(const std::wstring& source, std::string& out, int count = 0) {
    int needed = 0;
    try {
      needed = WideCharToMultiByte(CP_ACP, 0, source.c_str(), -1, nullptr, 0, nullptr, nullptr);
      const int length = ConvertedLength(static_cast<int>(source.size()), count);
      std::string converted;
      if (length > 0) {
        const int bytes = WideCharToMultiByte(CP_ACP, 0, source.data(), length, nullptr, 0, nullptr, nullptr);
        if (bytes > 0) {
          converted.resize(static_cast<size_t>(bytes));
          const int produced =
              WideCharToMultiByte(CP_ACP, 0, source.data(), length, &converted[0], bytes, nullptr, nullptr);
          converted.resize(produced > 0 ? static_cast<size_t>(produced) : 0);
        }
      }
      out.swap(converted);
    }
    RUNTIME_CATCH_ALL(Names().w2m)
    return needed;
  }

  // The qualified operation names the traces carry, "runtime_core::unicode::CUnicodeWin32<0,0,0,0>::M2W"
  // and "...::W2M"; formatted once, without allocating, so a catch block can always name them.
  struct OperationNames {
    char m2w[96];
    char w2m[96];
    OperationNames() {
      std::snprintf(m2w, sizeof(m2w), "runtime_core::unicode::CUnicodeWin32<%d,%d,%d,%d>::M2W", iArg0, iArg1,
                    iArg2, iArg3);
      std::snprintf(w2m, sizeof(w2m), "runtime_core::unicode::CUnicodeWin32<%d,%d,%d,%d>::W2M", iArg0, iArg1,
                    iArg2, iArg3);
    }
  };
  static const OperationNames& Names() {
    static const OperationNames names;
    return names;
  }

 private:
  static int ConvertedLength(int size, int count) { return (count > 0 && count < size) ? count : size; }
};

}  // namespace unicode
}  // namespace runtime_core
