// Draws a bitmap leaving out the pixels of one colour, with the classic mask-and-invert blits.
#pragma once

#include "common/windows_lean.h"

namespace panel {

// Draws `bitmap` at (x, y) on `dc`; the pixels of `transparent` leave the destination as it was. A monochrome
// mask made against the colour as background, the mask ANDed onto a copy of the destination, the bitmap
// with the colour blacked out XORed onto the copy, the copy put back. `bitmap` is not changed.
void DrawTransparentBitmap(HDC dc, HBITMAP bitmap, int x, int y, COLORREF transparent);

}  // namespace panel
