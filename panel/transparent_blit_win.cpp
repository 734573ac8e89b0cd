// The mask-and-invert drawing of a bitmap with a transparent colour.
#include "panel/transparent_blit_win.h"

namespace panel {

void DrawTransparentBitmap(HDC dc, HBITMAP bitmap, int x, int y, COLORREF transparent) {
  BITMAP info{};
  if (!bitmap || GetObjectA(bitmap, sizeof info, &info) != sizeof info) return;
  const int w = info.bmWidth;
  const int h = info.bmHeight;

  HDC source = CreateCompatibleDC(dc);
  HDC image = CreateCompatibleDC(dc);
  HDC mask = CreateCompatibleDC(dc);
  HDC copy = CreateCompatibleDC(dc);
  HBITMAP image_bits = CreateCompatibleBitmap(dc, w, h);
  HBITMAP mask_bits = CreateBitmap(w, h, 1, 1, nullptr);
  HBITMAP copy_bits = CreateCompatibleBitmap(dc, w, h);
  HGDIOBJ old_source = SelectObject(source, bitmap);
  HGDIOBJ old_image = SelectObject(image, image_bits);
  HGDIOBJ old_mask = SelectObject(mask, mask_bits);
  HGDIOBJ old_copy = SelectObject(copy, copy_bits);

  // Mask: 1 where the bitmap has the transparent colour.
  BitBlt(image, 0, 0, w, h, source, 0, 0, SRCCOPY);
  SetBkColor(image, transparent);
  BitBlt(mask, 0, 0, w, h, image, 0, 0, SRCCOPY);
  // The destination with black where the bitmap shows.
  BitBlt(copy, 0, 0, w, h, dc, x, y, SRCCOPY);
  SetBkColor(copy, RGB(255, 255, 255));
  SetTextColor(copy, RGB(0, 0, 0));
  BitBlt(copy, 0, 0, w, h, mask, 0, 0, SRCAND);
  // The bitmap with black where it is transparent, XORed in.
  SetBkColor(image, RGB(0, 0, 0));
  SetTextColor(image, RGB(255, 255, 255));
  BitBlt(image, 0, 0, w, h, mask, 0, 0, SRCAND);
  BitBlt(copy, 0, 0, w, h, image, 0, 0, SRCINVERT);
  BitBlt(dc, x, y, w, h, copy, 0, 0, SRCCOPY);

  SelectObject(copy, old_copy);
  SelectObject(mask, old_mask);
  SelectObject(image, old_image);
  SelectObject(source, old_source);
  DeleteObject(copy_bits);
  DeleteObject(mask_bits);
  DeleteObject(image_bits);
  DeleteDC(copy);
  DeleteDC(mask);
  DeleteDC(image);
  DeleteDC(source);
}

}  // namespace panel
