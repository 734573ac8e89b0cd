// Veldra::CVeldra: the login client's one module object, handed to the game client by GetVeldraModule. It reads
// the settings, creates the dialogs over the host window, runs the start-up route, forwards to the voice SDK
// and starts tracking requests.
#pragma once

#include <memory>
#include <string>

#include "common/windows_lean.h"
#include "login/config/service_cfg.h"
#include "login/dialogs/login_pass_dlg_win.h"
#include "login/dialogs/more_login_dlg_win.h"
#include "login/dialogs/oauth_dlg_win.h"
#include "login/dialogs/wait_hit_dlg_win.h"
#include "login/module/veldra_interface_win.h"
#include "login/voice/pip_sdk_win.h"

namespace Veldra {

// Threads: every slot and accessor runs on the host's user-interface thread, which owns the dialogs, except
// SnapshotForCallback (any thread; the voice SDK's callback).
// Ownership: one instance per process, made by GetOrCreate and ended by Release; the dialogs and the voice
// binding are owned from Init to Uninit, the wait dialog and the channels for the object's life.
// Lifecycle: Release ends a module that is still initialised with Uninit first; a second Init ends the first.
// COM and the common controls are set up for the host's thread by Init and COM is balanced by Uninit.
class CVeldra final : public IVeldra {
 public:
  using CServiceCfg = Veldra::CServiceCfg;

  // The process-wide object, made on the first call; null only when it cannot be allocated.
  static CVeldra* GetOrCreate();
  // The object as it stands; null when there is none. Never creates one: timers, hooks, worker threads and
  // callbacks use this, so that nothing after Release brings a module back.
  static CVeldra* Existing();
  // Ends and frees the object (Uninit first when it is still initialised); nothing when there is none.
  static void Release();
  // For the voice SDK's callback on its own thread: copies of the sink and of the wait dialog's window, taken
  // under the module's lock. False when there is no module.
  static bool SnapshotForCallback(IVeldraSink** sink, HWND* wait_dialog);

  // IVeldra, slots 0 to 14.
  bool __stdcall Init(HWND host, int32_t ui_arg) override;
  void __stdcall Uninit() override;
  int32_t __stdcall SetPos(int32_t which, int32_t x, int32_t y) override;
  bool __stdcall SetSink(IVeldraSink* sink) override;
  void __stdcall Show(int32_t which, int32_t show_command) override;
  void __stdcall GetSize(int32_t which, int32_t* cx, int32_t* cy) override;
  bool __stdcall Track(const char* account, const char* game_id) override;
  void __stdcall RenderGUI() override;
  void __stdcall GameWndMessage(int32_t a, int32_t b, int32_t c) override;
  void __stdcall SetLoginKey(const char*& key) override;
  void __stdcall SetLoginResult(int8_t result) override;
  void __stdcall ShowOpenId(bool show) override;
  void __stdcall DestoryUI() override;
  void __stdcall SetMsgShow(bool show) override;
  int32_t __stdcall JoinChannel(int32_t channel) override;

  // Slots 15 to 21, same convention.
  virtual void __stdcall Navigate(const char* url);
  virtual void __stdcall HideOauthDlg();
  virtual void __stdcall HideLoginPassDlg();
  virtual void __stdcall ShowLoginPassDlg();
  virtual void __stdcall ShowOauthDlg();
  virtual void __stdcall HideMoreLoginDlg();
  virtual void __stdcall ShowMoreLoginDlg();

  // The wait dialog: with both coordinates non-zero, SW_SHOW first moves it (keeping its size) so that its
  // centre is (x, y), and any command repaints it; with either coordinate 0 the command becomes SW_HIDE.
  void ShowWaitDlg(int32_t x, int32_t y, int32_t show_command);

  IVeldraSink* GetSink() const { return sink_; }
  HWND GetHostWndPtr() const { return host_; }
  COauthDlg* oauth_dlg() const { return oauth_dlg_.get(); }
  CLoginPassDlg* login_pass_dlg() const { return login_pass_dlg_.get(); }
  CMoreLoginDlg* more_login_dlg() const { return more_login_dlg_.get(); }
  CWaitHitDlg& wait_dlg() { return wait_dlg_; }
  const CServiceCfg& channels() const { return channels_; }
  CPipSdk* pip() const { return pip_.get(); }

 private:
  CVeldra() = default;
  ~CVeldra() = default;

  bool InitSteps(HWND host, int32_t ui_arg);
  void CreateDialogs(HWND host);
  // Binds and starts the voice SDK; false when it cannot be bound even after its updater ran.
  bool StartVoice(const std::string& settings_path, HWND host, int32_t ui_arg);
  void SetWaitWindow(HWND window);
  ui::ModelessDialog* DialogAt(int32_t which) const;
  CPipSdk* LoadedPip() const;

  std::string history_login_type_ = "oa";
  int32_t use_last_login_ = 0;
  std::string exclusive_login_type_ = "oa";
  int32_t exclusive_ = 0;
  int32_t special_login_ = 0;
  std::string game_;
  CWaitHitDlg wait_dlg_;
  CServiceCfg channels_;
  HWND host_ = nullptr;
  std::unique_ptr<CPipSdk> pip_;
  IVeldraSink* sink_ = nullptr;  // written under the module lock (the voice callback reads it)
  std::unique_ptr<COauthDlg> oauth_dlg_;
  std::unique_ptr<CLoginPassDlg> login_pass_dlg_;
  std::unique_ptr<CMoreLoginDlg> more_login_dlg_;
  HWND wait_window_ = nullptr;  // wait_dlg_'s window, written under the module lock
  bool initialised_ = false;
};

}  // namespace Veldra
