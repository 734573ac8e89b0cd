// The please-wait window and its picture.
#include "login/dialogs/wait_hit_dlg_win.h"

#include "login/ui/resource_ids.h"
#include "login/veldra_config.h"

namespace Veldra {
namespace {

// The size used when the picture cannot be loaded or measured.
constexpr int kBlankWidth = 253;
constexpr int kBlankHeight = 61;

}  // namespace

CWaitHitDlg::CWaitHitDlg() : ui::ModelessDialog(IDD_WAIT_HIT_DLG) {}

// Destroys the window while this class's part still exists, so that OnDestroy can release the
// bitmap.
CWaitHitDlg::~CWaitHitDlg() { Destroy(); }

bool CWaitHitDlg::OnInitDialog() {
  bitmap_ = static_cast<HBITMAP>(
      LoadImageA(nullptr, config::kWaitPicture, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE | LR_CREATEDIBSECTION));
  BITMAP info = {};
  if (bitmap_ && GetObjectA(bitmap_, sizeof info, &info) == sizeof info) {
    Resize(info.bmWidth, info.bmHeight);
  } else {
    Resize(kBlankWidth, kBlankHeight);
  }
  return true;
}

void CWaitHitDlg::OnDestroy() {
  if (bitmap_) DeleteObject(bitmap_);
  // Cleared so that a later paint message or second call does not use the deleted handle.
  bitmap_ = nullptr;
}

bool CWaitHitDlg::OnMessage(UINT message, WPARAM /*wparam*/, LPARAM /*lparam*/, INT_PTR* result) {
  // Without a picture the paint message is left to the default handling.
  if (message != WM_PAINT || !bitmap_) return false;
  Paint();
  *result = TRUE;
  return true;
}

void CWaitHitDlg::Paint() {
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(hwnd(), &paint);
  if (!dc) return;
  RECT client = {};
  GetClientRect(hwnd(), &client);
  BITMAP info = {};
  GetObjectA(bitmap_, sizeof info, &info);
  const HDC memory = CreateCompatibleDC(dc);
  const HGDIOBJ previous = SelectObject(memory, bitmap_);
  // Stretches the whole picture over the client area, whatever size the window has.
  StretchBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
  // The bitmap must leave the memory context first; one still selected cannot be deleted in
  // OnDestroy.
  SelectObject(memory, previous);
  DeleteDC(memory);
  EndPaint(hwnd(), &paint);
}

}  // namespace Veldra
