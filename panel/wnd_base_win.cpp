// The window wrapper: creation and subclassing, the message dispatch, the skin bitmap and its region.
#include "panel/wnd_base_win.h"

#include <algorithm>
#include <vector>

#include "panel/skin_runs.h"

namespace panel {
namespace {

// Ties a window to a CWndBase object. CreateEx makes the window, stores the object in
// GWLP_USERDATA and installs SharedWindowProc, which finds the object again and hands messages to
// its WindowProc. That sorts them to the On handlers, whose versions here pass them to the
// window's former procedure, except that OnEraseBkgnd paints the skin when there is one. The same
// bitmap can shape the window through BuildSkinRegion. Window and object may end in either order:
// WM_NCDESTROY detaches the object, while the destructor unhooks and destroys a window that still
// exists.
CWndBase* ObjectOf(HWND window) { return reinterpret_cast<CWndBase*>(GetWindowLongPtrA(window, GWLP_USERDATA)); }

// The bitmap's pixels as a top-down 32-bit image; empty when they cannot be read.
std::vector<uint32_t> ReadPixels(HBITMAP bitmap, const BITMAP& info) {
  std::vector<uint32_t> pixels(static_cast<size_t>(info.bmWidth) * static_cast<size_t>(info.bmHeight));
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = info.bmWidth;
  format.bmiHeader.biHeight = -info.bmHeight;  // top-down
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  HDC screen = GetDC(nullptr);
  // Rows of 32-bit pixels need no padding, so the vector has exactly the size GetDIBits fills. The
  // bitmap must not be selected into a device context during this call.
  const int rows = GetDIBits(screen, bitmap, 0, static_cast<UINT>(info.bmHeight), pixels.data(), &format,
                             DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  // A partial read counts as a failure, so callers get either the whole image or nothing.
  if (rows != info.bmHeight) pixels.clear();
  return pixels;
}

// One region made of `runs` in a single call; null when it cannot be made.
HRGN RegionOfRuns(const std::vector<RunRect>& runs) {
  // The buffer is the header followed directly by the rectangles: three runs take 32 + 3 * 16 = 80
  // bytes.
  std::vector<uint8_t> data(sizeof(RGNDATAHEADER) + runs.size() * sizeof(RECT));
  auto* header = reinterpret_cast<RGNDATAHEADER*>(data.data());
  header->dwSize = sizeof(RGNDATAHEADER);
  header->iType = RDH_RECTANGLES;
  header->nCount = static_cast<DWORD>(runs.size());
  header->nRgnSize = static_cast<DWORD>(runs.size() * sizeof(RECT));
  RECT bound{0, 0, 0, 0};
  auto* rects = reinterpret_cast<RECT*>(data.data() + sizeof(RGNDATAHEADER));
  for (size_t i = 0; i < runs.size(); ++i) {
    rects[i] = RECT{runs[i].left, runs[i].top, runs[i].right, runs[i].bottom};
    // The bound starts from the first rectangle; started from zeros, its left and top could never
    // rise above 0.
    if (i == 0) {
      bound = rects[i];
    } else {
      bound.left = std::min(bound.left, rects[i].left);
      bound.top = std::min(bound.top, rects[i].top);
      bound.right = std::max(bound.right, rects[i].right);
      bound.bottom = std::max(bound.bottom, rects[i].bottom);
    }
  }
  header->rcBound = bound;
  // The region is built from a copy of the data, so the buffer may go; the caller owns the handle.
  return ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()), reinterpret_cast<RGNDATA*>(data.data()));
}

}  // namespace

LRESULT CALLBACK SharedWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  CWndBase* self = ObjectOf(window);
  // After Detach this procedure is still installed, so a message that comes later finds no object
  // and gets the default handling.
  if (!self) return DefWindowProcA(window, message, wparam, lparam);
  if (message == WM_NCDESTROY) {
    // The object sees this message first and then drops its handle. The former procedure runs
    // last, from the saved pointer, whatever WindowProc returned.
    const WNDPROC previous = self->previous_proc_;
    self->WindowProc(message, wparam, lparam);
    self->Detach();
    return CallWindowProcA(previous, window, message, wparam, lparam);
  }
  const LRESULT result = self->WindowProc(message, wparam, lparam);
  // kNotHandled is a marker, not a result: a handler that returned that value itself would send
  // the message on to the former procedure.
  if (result != CWndBase::kNotHandled) return result;
  return CallWindowProcA(self->previous_proc_, window, message, wparam, lparam);
}

CWndBase::~CWndBase() {
  DeleteBitmap();
  skin_region_ = false;
  // A window can be destroyed only on the thread that created it, so an object that still has one
  // must end on that thread.
  if (hwnd_ && IsWindow(hwnd_)) {
    // Unhooked first: the derived parts of this object are gone, so the window's last messages go to the
    // procedure it had before us.
    const HWND window = hwnd_;
    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_proc_));
    SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    hwnd_ = nullptr;
    DestroyWindow(window);
  }
}

void CWndBase::Detach() {
  if (hwnd_) SetWindowLongPtrA(hwnd_, GWLP_USERDATA, 0);
  hwnd_ = nullptr;
}

bool CWndBase::Create(const RECT& rect, DWORD style, const char* class_name, const char* title, HWND parent,
                      int id) {
  // The rectangle holds edges, not a size: {40, 30, 240, 180} becomes position (40, 30) and size
  // 200 x 150.
  return Create(style, class_name, title, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                parent, id);
}

bool CWndBase::Create(DWORD style, const char* class_name, const char* title, int x, int y, int width, int height,
                      HWND parent, int id) {
  return CreateEx(0, style, class_name, title, x, y, width, height, parent, id);
}

bool CWndBase::CreateEx(DWORD ex_style, DWORD style, const char* class_name, const char* title, const RECT& rect,
                        HWND parent, int id) {
  return CreateEx(ex_style, style, class_name, title, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent, id);
}

bool CWndBase::CreateEx(DWORD ex_style, DWORD style, const char* class_name, const char* title, int x, int y,
                        int width, int height, HWND parent, int id) {
  x_ = x;
  y_ = y;
  width_ = width;
  height_ = height;
  id_ = id;
  parent_ = parent;
  // The id travels in the menu parameter: for a child window it is the control id, for others
  // Windows reads it as a menu handle. Messages sent during this call, WM_CREATE among them, go to
  // the class's own procedure, because the hook follows later.
  const HWND window = CreateWindowExA(ex_style, class_name, title, style, x, y, width, height, parent,
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr),
                                      nullptr);
  if (!window) return false;
  hwnd_ = window;
  // The object is stored before the procedure is swapped, so SharedWindowProc can find it from its
  // first message on.
  SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  previous_proc_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SharedWindowProc)));
  return true;
}

bool CWndBase::SetText(const char* text) { return SetWindowTextA(hwnd_, text) == 1; }

int CWndBase::GetText(char* out, int size) { return GetWindowTextA(hwnd_, out, size); }

void CWndBase::Show(bool show) { ShowWindow(hwnd_, show ? SW_SHOW : SW_HIDE); }

void CWndBase::Enable(bool enable) { EnableWindow(hwnd_, enable ? TRUE : FALSE); }

// Also false when a parent window is hidden, even if this window itself was shown.
bool CWndBase::IsVisible() { return IsWindowVisible(hwnd_) == 1; }

// The window does not take over the font, so the caller must keep it alive while it is in use and
// delete it afterwards.
void CWndBase::SetFont(HFONT font, bool redraw) {
  SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw ? 1 : 0);
}

void CWndBase::SetFocus() { ::SetFocus(hwnd_); }

void CWndBase::DeleteBitmap() {
  if (bitmap_) DeleteObject(bitmap_);
  bitmap_ = nullptr;
  has_bitmap_ = false;
}

bool CWndBase::LoadBitmap(const char* path) {
  // The old bitmap goes before the new one is read, so a failed load leaves the object with no
  // bitmap. The region flag is cleared too, so call SetSkinRegion after loading.
  DeleteBitmap();
  skin_region_ = false;
  bitmap_ = static_cast<HBITMAP>(LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  has_bitmap_ = bitmap_ != nullptr;
  return has_bitmap_;
}

// Takes ownership: the handle is deleted when it is replaced or when this object ends.
void CWndBase::SetBitmap(HBITMAP bitmap) {
  DeleteBitmap();
  skin_region_ = false;
  bitmap_ = bitmap;
  has_bitmap_ = bitmap != nullptr;
}

void CWndBase::SetSkinRegion(bool on) {
  // Switching off only clears the flag and leaves the window's present region alone. Switching on
  // needs a bitmap, and without one the flag falls back to false.
  skin_region_ = on;
  if (!on) return;
  if (has_bitmap_) {
    BuildSkinRegion();
  } else {
    skin_region_ = false;
  }
}

void CWndBase::BuildSkinRegion() {
  if (!hwnd_) return;
  RECT window_rect{};
  GetWindowRect(hwnd_, &window_rect);
  // Window regions are measured from the window's own top-left corner, not the screen's, hence the
  // rectangle at (0, 0).
  HRGN region = CreateRectRgn(0, 0, window_rect.right - window_rect.left, window_rect.bottom - window_rect.top);
  if (skin_region_) {
    // The client area in window coordinates; the XOR leaves the frame of a window that has one.
    RECT client{};
    GetClientRect(hwnd_, &client);
    POINT origin{0, 0};
    ClientToScreen(hwnd_, &origin);
    // From screen to window coordinates: a client area starting at (108, 131) in a window at (100,
    // 100) gives (8, 31).
    origin.x -= window_rect.left;
    origin.y -= window_rect.top;
    HRGN client_region = CreateRectRgn(origin.x, origin.y, origin.x + client.right, origin.y + client.bottom);
    // The client area lies inside the full rectangle, so XOR cuts it out; a window without a frame
    // is left with an empty region until the skin's runs are added.
    CombineRgn(region, region, client_region, RGN_XOR);
    DeleteObject(client_region);

    BITMAP info{};
    if (GetObjectA(bitmap_, sizeof info, &info) == sizeof info && info.bmWidth > 0 && info.bmHeight > 0) {
      const std::vector<uint32_t> pixels = ReadPixels(bitmap_, info);
      if (!pixels.empty()) {
        // Runs are limited to the part of the bitmap that fits the client area: 200 pixels over a
        // client width of 180 count as 180. The full width is passed as well, because the pixels
        // are stored in rows of that length.
        const std::vector<RunRect> runs =
            SkinRuns(pixels.data(), static_cast<size_t>(info.bmWidth), std::min<LONG>(info.bmWidth, client.right),
                     std::min<LONG>(info.bmHeight, client.bottom), PixelOfColor(transparent_color_), origin.x,
                     origin.y);
        if (!runs.empty()) {
          if (HRGN skin = RegionOfRuns(runs)) {
            CombineRgn(region, region, skin, RGN_OR);
            DeleteObject(skin);
          }
        }
      }
    }
  }
  // The window owns the region from here on.
  if (!SetWindowRgn(hwnd_, region, TRUE)) DeleteObject(region);
}

// Returns 0 once the object is detached, so a handler may call this even after its window has
// gone.
LRESULT CWndBase::CallPrevious(UINT message, WPARAM wparam, LPARAM lparam) {
  if (!hwnd_) return 0;
  if (!previous_proc_) return DefWindowProcA(hwnd_, message, wparam, lparam);
  return CallWindowProcA(previous_proc_, hwnd_, message, wparam, lparam);
}

LRESULT CWndBase::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  const UINT keys = static_cast<UINT>(wparam);
  switch (message) {
    case WM_ACTIVATE:
      // The low word is the activation state and a non-zero high word means minimised: 0x10001
      // gives state 1 and true.
      OnActivate(LOWORD(wparam), lparam, wparam > 0xFFFF);
      return 0;
    case WM_ERASEBKGND:
      return OnEraseBkgnd(reinterpret_cast<HDC>(wparam));
    case WM_CHAR:
      OnChar(static_cast<UINT>(wparam), LOWORD(lparam), lparam);
      return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      // These messages have consecutive numbers, so the difference names the kind, from 0 for a
      // message box to 6 for a static control; OnCtlColor adds it back.
      return OnCtlColor(wparam, lparam, static_cast<int>(message - WM_CTLCOLORMSGBOX));
    case WM_MOUSEMOVE:
      // The mouse handlers return nothing and the answer is 0 either way, so an override that does
      // not call the base version keeps the message from the former procedure.
      OnMouseMove(keys, MouseX(lparam), MouseY(lparam));
      return 0;
    case WM_LBUTTONDOWN:
      OnLButtonDown(keys, MouseX(lparam), MouseY(lparam));
      return 0;
    case WM_LBUTTONUP:
      OnLButtonUp(keys, MouseX(lparam), MouseY(lparam));
      return 0;
    case WM_RBUTTONDOWN:
      OnRButtonDown(keys, MouseX(lparam), MouseY(lparam));
      return 0;
    case WM_MOUSEHOVER:
      OnMouseHover(keys, MouseX(lparam), MouseY(lparam));
      return 0;
    case WM_MOUSELEAVE:
      // WM_MOUSELEAVE carries no key state or position, so an override must not rely on these
      // arguments.
      OnMouseLeave(keys, MouseX(lparam), MouseY(lparam));
      return 0;
    default:
      return kNotHandled;
  }
}

LRESULT CWndBase::OnEraseBkgnd(HDC dc) {
  if (!has_bitmap_) return CallPrevious(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  BITMAP info{};
  GetObjectA(bitmap_, sizeof info, &info);
  RECT client{};
  GetClientRect(hwnd_, &client);
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, bitmap_);
  // Copied unscaled from the top-left corner, over the smaller of bitmap and client area in each
  // direction.
  BitBlt(dc, 0, 0, std::min<LONG>(info.bmWidth, client.right), std::min<LONG>(info.bmHeight, client.bottom), memory,
         0, 0, SRCCOPY);
  // The bitmap is taken out of the memory context again, since GDI does not delete a bitmap that
  // is still selected.
  SelectObject(memory, old);
  DeleteDC(memory);
  // Non-zero tells Windows that the background has been erased.
  return 1;
}

LRESULT CWndBase::OnCtlColor(WPARAM wparam, LPARAM lparam, int kind) {
  return CallPrevious(WM_CTLCOLORMSGBOX + static_cast<UINT>(kind), wparam, lparam);
}

void CWndBase::OnRButtonDown(UINT keys, int x, int y) { CallPrevious(WM_RBUTTONDOWN, keys, MouseLParam(x, y)); }
void CWndBase::OnMouseMove(UINT keys, int x, int y) { CallPrevious(WM_MOUSEMOVE, keys, MouseLParam(x, y)); }
void CWndBase::OnMouseHover(UINT keys, int x, int y) { CallPrevious(WM_MOUSEHOVER, keys, MouseLParam(x, y)); }
void CWndBase::OnMouseLeave(UINT keys, int x, int y) { CallPrevious(WM_MOUSELEAVE, keys, MouseLParam(x, y)); }
void CWndBase::OnLButtonDown(UINT keys, int x, int y) { CallPrevious(WM_LBUTTONDOWN, keys, MouseLParam(x, y)); }
void CWndBase::OnLButtonUp(UINT keys, int x, int y) { CallPrevious(WM_LBUTTONUP, keys, MouseLParam(x, y)); }

// The repeat count needs no repacking, because lparam is passed on whole and still contains it.
void CWndBase::OnChar(UINT character, UINT /*repeat*/, LPARAM lparam) { CallPrevious(WM_CHAR, character, lparam); }

void CWndBase::OnActivate(UINT state, LPARAM lparam, bool minimised) {
  // Rebuilds wparam from its parts; the high word becomes 1 for any minimised state.
  CallPrevious(WM_ACTIVATE, state | (minimised ? 0x10000u : 0u), lparam);
}

}  // namespace panel
