// 24-bit BMP files, written byte by byte.
#include "panel/testing/bitmap_file.h"

namespace panel_testing {
namespace {

// Builds a BMP image in memory: the two writers append integers low byte first, and BitmapFile
// uses them for a 54-byte header before asking the callback for the pixels.
void PutU16(std::string* out, uint32_t v) {
  out->push_back(static_cast<char>(v & 0xFF));
  out->push_back(static_cast<char>(v >> 8 & 0xFF));
}
void PutU32(std::string* out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

}  // namespace

std::string BitmapFile(int width, int height, const PixelColor& color) {
  // Each row is padded to a multiple of four bytes: a width of 5 gives 15 + 3 = 18, which the mask
  // cuts to 16.
  const uint32_t row_bytes = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
  const uint32_t pixel_bytes = row_bytes * static_cast<uint32_t>(height);
  std::string file;
  file += "BM";
  PutU32(&file, 54 + pixel_bytes);
  PutU32(&file, 0);
  PutU32(&file, 54);
  PutU32(&file, 40);
  PutU32(&file, static_cast<uint32_t>(width));
  PutU32(&file, static_cast<uint32_t>(height));
  PutU16(&file, 1);
  PutU16(&file, 24);
  PutU32(&file, 0);  // BI_RGB
  PutU32(&file, pixel_bytes);
  PutU32(&file, 2835);
  PutU32(&file, 2835);
  PutU32(&file, 0);
  PutU32(&file, 0);
  // A positive height in the header means the bottom row is stored first, so the callback sees the
  // largest y first.
  for (int y = height - 1; y >= 0; --y) {
    uint32_t written = 0;
    for (int x = 0; x < width; ++x) {
      const uint32_t c = color(x, y);
      file.push_back(static_cast<char>(c >> 16 & 0xFF));  // blue
      file.push_back(static_cast<char>(c >> 8 & 0xFF));   // green
      file.push_back(static_cast<char>(c & 0xFF));        // red
      written += 3;
    }
    for (; written < row_bytes; ++written) file.push_back('\0');
  }
  return file;
}

}  // namespace panel_testing
