// The panel module: its slots, its reference count and its teardown.
#include "panel/zrwq_ie_client_module_win.h"

#include <new>
#include <string>

#include <objbase.h>

#include "panel/layout_file_win.h"

namespace panel {
namespace {

// Holds the process's one module and forwards the host's calls to a panel window and a service
// client. The host calls Create for the window and InitService for the player, in either order,
// and then ShowPanel, which gets an address from the service and passes it to the panel. Either
// part can be absent, so the slots test for the panel and make the service when it is first
// needed.
CZRWQIEClient* g_module = nullptr;

}  // namespace

IZRWQIEClient* CZRWQIEClient::GetModule(SdkEntryPoints sdk) {
  if (!g_module) {
    g_module = new (std::nothrow) CZRWQIEClient(sdk);
    // Only the call that creates the module counts a reference; later calls return the same
    // pointer at the same count, and their sdk argument is ignored.
    if (g_module) g_module->AddRef();
  }
  return g_module;
}

CZRWQIEClient::CZRWQIEClient(SdkEntryPoints sdk) : sdk_(sdk) {
  // S_FALSE, for a thread already initialised in this mode, also counts as success and must be
  // balanced by CoUninitialize just like S_OK.
  com_initialised_ = SUCCEEDED(CoInitialize(nullptr));
}

CZRWQIEClient::~CZRWQIEClient() {
  // Reset by hand because members are otherwise destroyed after this body, which would be after
  // CoUninitialize.
  panel_.reset();
  service_.reset();
  if (com_initialised_) CoUninitialize();
  if (g_module == this) g_module = nullptr;
}

CWQServiceClient& CZRWQIEClient::Service() {
  if (!service_) service_ = std::make_unique<CWQServiceClient>(sdk_);
  return *service_;
}

bool CZRWQIEClient::PanelWindowRect(RECT* rect) {
  return panel_ && panel_->GetHwnd() && GetWindowRect(panel_->GetHwnd(), rect);
}

int __stdcall CZRWQIEClient::Create(HWND parent, int windowMode, const char* layoutPath) {
  try {
    CPanelConfig& layout = CPanelConfig::Instance();
    // Read before the old panel is dropped, so a layout that fails to load returns -1 and leaves
    // that panel in place.
    if (!LoadLayoutFile(&layout, layoutPath ? layoutPath : kDefaultLayoutPath)) return -1;
    window_mode_ = windowMode;
    panel_.reset();
    panel_ = std::make_unique<CZRWQPanel>(layout);
    const LayoutRect& r = layout.panel;
    if (!panel_->CreateEx(0, windowMode == 1 ? WS_CHILD : WS_POPUP, kPanelTitle, r.x, r.y, r.width, r.height,
                          parent)) {
      return -3;
    }
    parent_ = parent;
    return 0;
  } catch (...) {
    return -3;
  }
}

int __stdcall CZRWQIEClient::InitService(int gameType, int area, int userType, const char* user, const char* role,
                                         NotifyCallback cb) {
  try {
    return Service().Init(gameType, area, userType, user, role, cb) ? 0 : -2;
  } catch (...) {
    return -2;
  }
}

bool __stdcall CZRWQIEClient::ShowPanel(int urlType, int server, bool show) {
  try {
    std::string address;
    // A missing address does not fail the call: the text stays empty, the panel's Show skips the
    // navigation and the window still appears.
    if (show && !Service().GetUrl(urlType, server, &address)) address.clear();
    if (!panel_) return false;
    RECT outer{}, inner{};
    if (parent_ && GetWindowRect(parent_, &outer) && PanelWindowRect(&inner) &&
        (inner.top < outer.top || inner.bottom > outer.bottom || inner.left < outer.left ||
         inner.right > outer.right)) {
      // A panel that sticks out of its parent on any side is centred by size: a parent of 1000 by
      // 800 and a panel of 600 by 400 give (200, 200).
      SetPos(((outer.right - outer.left) - (inner.right - inner.left)) / 2,
             ((outer.bottom - outer.top) - (inner.bottom - inner.top)) / 2);
    }
    ShowCursor(TRUE);
    panel_->Show(show, address.c_str());
    return true;
  } catch (...) {
    return false;
  }
}

bool __stdcall CZRWQIEClient::IsVisible() {
  try {
    return panel_ && panel_->IsVisible();
  } catch (...) {
    return false;
  }
}

bool __stdcall CZRWQIEClient::SetDraggable(bool a, bool b) {
  try {
    if (!panel_) return false;
    panel_->SetDragFlags(a, b);
    draggable_ = a;
    return true;
  } catch (...) {
    return false;
  }
}

bool __stdcall CZRWQIEClient::IsDraggable() { return draggable_; }

bool __stdcall CZRWQIEClient::SetPos(int x, int y) {
  try {
    if (!panel_ || !panel_->GetHwnd() || !IsWindow(panel_->GetHwnd())) return false;
    return SetWindowPos(panel_->GetHwnd(), nullptr, x, y, 0, 0, SWP_NOSIZE) == 1;
  } catch (...) {
    return false;
  }
}

bool __stdcall CZRWQIEClient::GetPos(int* x, int* y) {
  try {
    RECT rect{};
    if (!x || !y || !PanelWindowRect(&rect)) return false;
    *x = rect.left;
    *y = rect.top;
    return true;
  } catch (...) {
    return false;
  }
}

bool __stdcall CZRWQIEClient::Reserved(int, int) { return false; }

bool __stdcall CZRWQIEClient::GetSize(int* width, int* height) {
  try {
    RECT rect{};
    if (!width || !height || !PanelWindowRect(&rect)) return false;
    *width = rect.right - rect.left;
    *height = rect.bottom - rect.top;
    return true;
  } catch (...) {
    return false;
  }
}

int __stdcall CZRWQIEClient::GetWindowMode() { return window_mode_; }

int __stdcall CZRWQIEClient::Release() {
  try {
    const int remaining = --refs_;
    if (remaining != 0) return remaining;
    delete this;
  } catch (...) {
  }
  return 0;
}

void* CZRWQIEClient::DeletingDestructor(unsigned int flags) {
  try {
    this->~CZRWQIEClient();
    // Bit 0 decides about the memory alone: flags 0 only run the destructor, 1 or 3 also free the
    // object. The reference count is not consulted.
    if (flags & 1) ::operator delete(this);
  } catch (...) {
  }
  return this;
}

int CZRWQIEClient::AddRef() { return ++refs_; }

int CZRWQIEClient::GetRefCount() { return refs_; }

}  // namespace panel
