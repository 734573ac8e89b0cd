// Bitmap files for the tests' skins: 24-bit BMP bytes from a colour per pixel.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace panel_testing {

// A COLORREF (0x00BBGGRR) for each pixel, x to the right and y downwards from the top-left corner.
using PixelColor = std::function<uint32_t(int x, int y)>;

// The bytes of a bottom-up 24-bit BMP file of width x height pixels.
std::string BitmapFile(int width, int height, const PixelColor& color);

inline constexpr uint32_t kMagenta = 0xFF00FF;  // the panel's default transparent colour

}  // namespace panel_testing
