// Shared by the login client's fuzz targets: the input cut into fields at zero bytes, and the check that ends
// the run when an invariant breaks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace login_fuzz {

inline void Check(bool condition) {
  if (!condition) std::abort();
}

// The bytes between zero bytes, at most `parts` fields (the last one keeps any further zero bytes); with a
// limit, exactly `parts` fields, the missing ones empty.
inline std::vector<std::string> SplitFields(const uint8_t* data, size_t size,
                                            size_t parts = std::numeric_limits<size_t>::max()) {
  std::vector<std::string> out(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0 && out.size() < parts) {
      out.emplace_back();
    } else {
      out.back().push_back(static_cast<char>(data[i]));
    }
  }
  if (parts != std::numeric_limits<size_t>::max()) out.resize(parts);
  return out;
}

}  // namespace login_fuzz
