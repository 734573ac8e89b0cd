// CZRWQIEClient: the panel module behind IZRWQIEClient, one per process: the panel window, the service
// client and the COM apartment of the thread that first asked for the module.
//
// Threads: the host's user-interface thread only (the thread that got the module).
// Ownership: created by ZRWQIEClientGetModule with one reference; Release() at 0, or the host's call of the
// deleting destructor, destroys it in this order: the panel (its web control, then the web-control library),
// the service client (its SDK client back to FreeWQClient), then COM, and clears the process-wide pointer.
// Edges: every slot catches everything; slots that need the panel answer false without one. COM is
// uninitialised only when the constructor's CoInitialize succeeded, so a host's multithreaded apartment is
// left alone. A second Create replaces the first panel.
#pragma once

#include <memory>

#include "panel/wq_service_client_win.h"
#include "panel/zrwq_ie_client_win.h"
#include "panel/zrwq_panel_win.h"

namespace panel {

inline constexpr char kPanelTitle[] = "Pellune";

class CZRWQIEClient final : public IZRWQIEClient {
 public:
  // The process-wide module, created with one reference on the first call; null only when it cannot be
  // allocated.
  static IZRWQIEClient* GetModule(SdkEntryPoints sdk);

  int __stdcall Create(HWND parent, int windowMode, const char* layoutPath) override;
  int __stdcall InitService(int gameType, int area, int userType, const char* user, const char* role,
                            NotifyCallback cb) override;
  bool __stdcall ShowPanel(int urlType, int server, bool show) override;
  bool __stdcall IsVisible() override;
  bool __stdcall SetDraggable(bool a, bool b) override;
  bool __stdcall IsDraggable() override;
  bool __stdcall SetPos(int x, int y) override;
  bool __stdcall GetPos(int* x, int* y) override;
  bool __stdcall Reserved(int a, int b) override;
  bool __stdcall GetSize(int* width, int* height) override;
  int __stdcall GetWindowMode() override;
  int __stdcall Release() override;
  void* DeletingDestructor(unsigned int flags) override;
  int AddRef() override;
  int GetRefCount() override;

 private:
  explicit CZRWQIEClient(SdkEntryPoints sdk);
  ~CZRWQIEClient();
  // Created on first use.
  CWQServiceClient& Service();
  bool PanelWindowRect(RECT* rect);

  SdkEntryPoints sdk_;
  int refs_ = 0;
  std::unique_ptr<CZRWQPanel> panel_;
  HWND parent_ = nullptr;
  bool draggable_ = false;
  int window_mode_ = 1;
  std::unique_ptr<CWQServiceClient> service_;
  bool com_initialised_ = false;
};

}  // namespace panel
