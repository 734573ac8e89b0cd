// The shape of a skinned window: the runs of a bitmap's rows whose pixels differ from the key colour, as
// one-pixel-high rectangles. Pure: the pixels come as a top-down 32-bit image, the way GetDIBits hands
// them over (one uint32_t per pixel, 0x00RRGGBB; the top byte is ignored).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace panel {

struct RunRect {
  int32_t left;
  int32_t top;
  int32_t right;   // exclusive
  int32_t bottom;  // exclusive
};

// A COLORREF (0x00BBGGRR) as the image's pixels hold that colour.
inline uint32_t PixelOfColor(uint32_t colorref) {
  return (colorref & 0xFFu) << 16 | (colorref & 0xFF00u) | (colorref >> 16 & 0xFFu);
}

// For each row y below `height`, the maximal runs within the first `width` pixels that are not
// `key_pixel`, left to right, each as (start + dx, y + dy) to (end + dx, y + dy + 1). `stride` is the image's
// row length in pixels (at least `width`).
std::vector<RunRect> SkinRuns(const uint32_t* pixels, size_t stride, int32_t width, int32_t height,
                              uint32_t key_pixel, int32_t dx, int32_t dy);

}  // namespace panel
