// The runs of a skin bitmap that are not the key colour.
#include "panel/skin_runs.h"

namespace panel {

std::vector<RunRect> SkinRuns(const uint32_t* pixels, size_t stride, int32_t width, int32_t height,
                              uint32_t key_pixel, int32_t dx, int32_t dy) {
  std::vector<RunRect> runs;
  const uint32_t key = key_pixel & 0xFFFFFFu;
  for (int32_t y = 0; y < height; ++y) {
    const uint32_t* row = pixels + static_cast<size_t>(y) * stride;
    int32_t x = 0;
    while (x < width) {
      while (x < width && (row[x] & 0xFFFFFFu) == key) ++x;
      const int32_t start = x;
      while (x < width && (row[x] & 0xFFFFFFu) != key) ++x;
      if (x > start) runs.push_back(RunRect{start + dx, y + dy, x + dx, y + dy + 1});
    }
  }
  return runs;
}

}  // namespace panel
