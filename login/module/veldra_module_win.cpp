// The module object: start-up, teardown and the slots.
#include "login/module/veldra_module_win.h"

#include <new>

#include "login/config/active_game_source_win.h"
#include "login/config/login_settings_win.h"
#include "login/dialogs/login_type_table_win.h"
#include "login/module/login_result.h"
#include "login/module/start_plan.h"
#include "login/tracking/track_thread_win.h"
#include "login/ui/veldra_client_app_win.h"
#include "login/veldra_config.h"
#include "login/voice/pip_callback_win.h"
#include "login/voice/pip_updater_win.h"

namespace Veldra {
namespace {

// Guards g_module and the fields the voice callback copies (sink_, wait_window_). The user-interface thread
// writes them under the lock; it reads them without, as it is their only writer.
SRWLOCK g_lock = SRWLOCK_INIT;
// Null until GetOrCreate and again after Release. This raw pointer owns the module, and Release is
// the one place that deletes it.
CVeldra* g_module = nullptr;

// Holds g_lock for one scope. SRW locks are not recursive: taking this twice on one thread
// deadlocks, so SetSink and SetWaitWindow must not be called while it is held.
class ExclusiveLock {
 public:
  ExclusiveLock() { AcquireSRWLockExclusive(&g_lock); }
  ~ExclusiveLock() { ReleaseSRWLockExclusive(&g_lock); }
  ExclusiveLock(const ExclusiveLock&) = delete;
  ExclusiveLock& operator=(const ExclusiveLock&) = delete;
};

// The first call returns the size with the terminating NUL, the second the length without it: for
// "C:\game" 8, then 7, and resize drops the spare byte. If the directory grew longer between the
// calls, length >= size and "." is returned instead of a half-filled buffer.
std::string CurrentDirectory() {
  const DWORD size = GetCurrentDirectoryA(0, nullptr);
  if (size == 0) return ".";
  std::string directory(size, '\0');
  const DWORD length = GetCurrentDirectoryA(size, &directory[0]);
  if (length == 0 || length >= size) return ".";
  directory.resize(length);
  return directory;
}

const char* TextOrEmpty(const char* text) { return text ? text : ""; }

}  // namespace

// Looks the module up with Existing rather than GetOrCreate, so a dialog that asks after Release
// gets null and does not bring a module back.
HWND HostWindowForDialogs() {
  const CVeldra* module = CVeldra::Existing();
  return module ? module->GetHostWndPtr() : nullptr;
}

// The object is built outside the lock and published under it, so the voice callback sees either
// no module or a fully constructed one. Null means that the allocation failed.
CVeldra* CVeldra::GetOrCreate() {
  if (g_module) return g_module;
  CVeldra* created = new (std::nothrow) CVeldra();
  if (!created) return nullptr;
  ExclusiveLock lock;
  g_module = created;
  return created;
}

CVeldra* CVeldra::Existing() { return g_module; }

// Order matters: the wait handle is cleared before its window is destroyed, and g_module is
// cleared before the delete. SnapshotForCallback reads under the shared lock, so once the
// exclusive lock has been held no reader can still be inside the object.
void CVeldra::Release() {
  CVeldra* module = g_module;
  if (!module) return;
  if (module->initialised_) module->Uninit();
  module->SetWaitWindow(nullptr);
  module->wait_dlg_.Destroy();
  {
    ExclusiveLock lock;
    g_module = nullptr;
  }
  delete module;
}

// Copies both fields so that the callback can work with them after the lock is gone. On false the
// outputs are left untouched; on true either may still be null, as the wait window is before Init.
bool CVeldra::SnapshotForCallback(IVeldraSink** sink, HWND* wait_dialog) {
  AcquireSRWLockShared(&g_lock);
  const CVeldra* module = g_module;
  if (module) {
    *sink = module->sink_;
    *wait_dialog = module->wait_window_;
  }
  ReleaseSRWLockShared(&g_lock);
  return module != nullptr;
}

// False means that a step threw. By then initialised_ may already be set, so the dialogs made so
// far stay until Uninit, Release or another Init ends them.
bool __stdcall CVeldra::Init(HWND host, int32_t ui_arg) {
  try {
    return InitSteps(host, ui_arg);
  } catch (...) {
    return false;
  }
}

bool CVeldra::InitSteps(HWND host, int32_t ui_arg) {
  if (initialised_) Uninit();  // one set of dialogs, one message hook
  ui::CVeldraClientApp::Get().InitInstance();
  // Set before the steps that can throw, so that a start broken off halfway is still matched by
  // ExitInstance in Uninit.
  initialised_ = true;

  // Must come before the preselection and PlanStart, which both check types through IsLoginType.
  FillLoginTypeTable();
  const std::string settings = GetCfgIniPath();
  const CurGameSettings cur_game = ReadCurGame(settings);
  game_ = cur_game.game;
  special_login_ = cur_game.special_login;
  ApplyActiveGamePreselection(game_, settings, [](const std::string& type) { return IsLoginType(type); });
  const LoginChoiceSettings choice = ReadLoginChoice(settings);
  use_last_login_ = choice.use_last_login;
  history_login_type_ = choice.history_login_type;
  exclusive_ = choice.exclusive;
  exclusive_login_type_ = choice.exclusive_login_type;
  channels_.Load((CurrentDirectory() + "\\" + config::kChannelFileName).c_str());

  host_ = host;
  CreateDialogs(host);

  // Only bit 0 counts: 1 and 3 start the voice SDK, 2 does not. If it cannot be loaded, Init still
  // succeeds with the dialogs created, but the start plan is skipped.
  if ((special_login_ & 1) != 0 && !StartVoice(settings, host, ui_arg)) return true;

  const StartPlan plan = PlanStart({exclusive_, exclusive_login_type_, use_last_login_, history_login_type_},
                                   [](std::string_view type) { return IsLoginType(type); });
  if (more_login_dlg_) more_login_dlg_->Show(plan.show_chooser ? SW_SHOW : SW_HIDE);
  if (!plan.route.empty()) RunLoginStarter(plan.route, more_login_dlg_.get());
  return true;
}

// A dialog whose window cannot be created is dropped to null and the others carry on, so every
// user of these pointers must test them. Browser dialog and chooser are linked only when both
// exist.
void CVeldra::CreateDialogs(HWND host) {
  oauth_dlg_.reset(new COauthDlg());
  if (!oauth_dlg_->Create(host)) oauth_dlg_.reset();
  login_pass_dlg_.reset(new CLoginPassDlg());
  if (!login_pass_dlg_->Create(host)) login_pass_dlg_.reset();
  more_login_dlg_.reset(new CMoreLoginDlg());
  if (!more_login_dlg_->Create(host)) more_login_dlg_.reset();
  if (oauth_dlg_ && more_login_dlg_) {
    oauth_dlg_->SetChooser(more_login_dlg_.get());
    more_login_dlg_->SetOauthDlg(oauth_dlg_.get());
  }
  // The wait dialog lives as long as the module; a new Init makes its window again over the new host.
  SetWaitWindow(nullptr);
  wait_dlg_.Destroy();
  SetWaitWindow(wait_dlg_.Create(host) ? wait_dlg_.hwnd() : nullptr);
}

// If the first Load fails, the updater runs and a fresh object tries once more. A second failure
// leaves pip_ set but not loaded, which is why the slots go through LoadedPip.
bool CVeldra::StartVoice(const std::string& settings_path, HWND host, int32_t ui_arg) {
  const std::string id = ReadLoadInGameId(settings_path);
  const std::string package = CurrentDirectory() + "\\" + config::kPipPackage;
  pip_.reset(new CPipSdk());
  if (pip_->Load(PipEventCallbackForSdk())) {
    pip_->StartUpdate(package.c_str());
  } else {
    RunPipUpdater();
    pip_.reset(new CPipSdk());
    if (!pip_->Load(PipEventCallbackForSdk())) return false;
  }
  pip_->LoadInGame(id.c_str());
  pip_->CheckYYClient(package.c_str());
  pip_->SetMainWnd(host);
  pip_->CreateUI(ui_arg);
  pip_->SetCallBackFunc(PipEventCallbackForSdk());
  return true;
}

// Call with null before destroying the wait window, so that the voice callback cannot pick up a
// dead handle.
void CVeldra::SetWaitWindow(HWND window) {
  ExclusiveLock lock;
  wait_window_ = window;
}

// Can be called repeatedly: pointers are null and initialised_ false the second time. The sink,
// the host handle and the wait dialog are kept, so a later Init works without a new SetSink.
void __stdcall CVeldra::Uninit() {
  try {
    if (oauth_dlg_) oauth_dlg_->Destroy();
    oauth_dlg_.reset();
    if (login_pass_dlg_) login_pass_dlg_->Destroy();
    login_pass_dlg_.reset();
    if (more_login_dlg_) more_login_dlg_->Destroy();
    more_login_dlg_.reset();
    pip_.reset();
    if (initialised_) ui::CVeldraClientApp::Get().ExitInstance();
    initialised_ = false;
  } catch (...) {
  }
}

// Null stands for both an unknown index and a dialog that does not exist at the moment.
ui::ModelessDialog* CVeldra::DialogAt(int32_t which) const {
  switch (which) {
    case 0: return oauth_dlg_.get();
    case 1: return login_pass_dlg_.get();
    case 2: return more_login_dlg_.get();
    default: return nullptr;
  }
}

int32_t __stdcall CVeldra::SetPos(int32_t which, int32_t x, int32_t y) {
  switch (which) {
    case 0: if (oauth_dlg_) oauth_dlg_->SetOffset(x, y); break;
    case 1: if (login_pass_dlg_) login_pass_dlg_->SetOffset(x, y); break;
    case 2: if (more_login_dlg_) more_login_dlg_->SetOffset(x, y); break;
    default: break;
  }
  return 0;
}

// Only the pointer is stored, so the sink must outlive the module or its replacement by another
// sink.
bool __stdcall CVeldra::SetSink(IVeldraSink* sink) {
  if (!sink) return false;
  ExclusiveLock lock;
  sink_ = sink;
  return true;
}

void __stdcall CVeldra::Show(int32_t which, int32_t show_command) {
  try {
    if (ui::ModelessDialog* dialog = DialogAt(which)) dialog->Show(show_command);
  } catch (...) {
  }
}

// The browser dialog reports its size through its own GetSize, the other two their window size.
// Without a dialog, cx and cy are not written.
void __stdcall CVeldra::GetSize(int32_t which, int32_t* cx, int32_t* cy) {
  if (which == 0) {
    if (oauth_dlg_) oauth_dlg_->GetSize(cx, cy);
    return;
  }
  const ui::ModelessDialog* dialog = DialogAt(which);
  if (!dialog) return;
  const SIZE size = dialog->WindowSize();
  if (cx) *cx = size.cx;
  if (cy) *cy = size.cy;
}

bool __stdcall CVeldra::Track(const char* account, const char* game_id) {
  try {
    StartTrackThread(TextOrEmpty(account), TextOrEmpty(game_id), ReadTrackingAddress(GetCfgIniPath()));
  } catch (...) {
  }
  return true;
}

// The gate for all voice slots: null unless the SDK object exists and is loaded.
CPipSdk* CVeldra::LoadedPip() const { return pip_ && pip_->IsLoaded() ? pip_.get() : nullptr; }

void __stdcall CVeldra::RenderGUI() {
  if (CPipSdk* pip = LoadedPip()) pip->RenderGUI();
}

void __stdcall CVeldra::GameWndMessage(int32_t a, int32_t b, int32_t c) {
  if (CPipSdk* pip = LoadedPip()) pip->GameWndMessage(a, b, c);
}

void __stdcall CVeldra::SetLoginKey(const char*& key) {
  if (CPipSdk* pip = LoadedPip()) pip->SetLoginKey(TextOrEmpty(key));
}

// The value is signed: a host passing the byte 200 delivers -56, which counts as cancelled, not
// failed.
void __stdcall CVeldra::SetLoginResult(int8_t result) {
  CPipSdk* pip = LoadedPip();
  if (!pip) return;
  switch (ClassifyLoginResult(result)) {
    case LoginResult::kSucceeded: pip->LoginSucceed(); break;
    case LoginResult::kFailed: pip->LoginFailure(""); break;
    case LoginResult::kCancelled: pip->LoginCancel(""); break;
  }
}

// Centres a 280 by 170 box in the host window, measured from the window's own corner, not the
// screen's: 800 by 600 gives 260, 215. Without a host the rectangle stays zero and the result is
// -140, -85.
void __stdcall CVeldra::ShowOpenId(bool show) {
  CPipSdk* pip = LoadedPip();
  if (!pip) return;
  if (!show) {
    pip->ShowOpenId(0, 0, 0);
    return;
  }
  RECT rect = {};
  if (host_) GetWindowRect(host_, &rect);
  const int32_t width = rect.right - rect.left;
  const int32_t height = rect.bottom - rect.top;
  pip->ShowOpenId(1, (width - 280) / 2, (height - 170) / 2);
}

void __stdcall CVeldra::DestoryUI() {
  if (CPipSdk* pip = LoadedPip()) pip->DestoryUI();
}

void __stdcall CVeldra::SetMsgShow(bool show) {
  if (CPipSdk* pip = LoadedPip()) pip->SetMsgShow(show ? 1 : 0);
}

int32_t __stdcall CVeldra::JoinChannel(int32_t channel) {
  CPipSdk* pip = LoadedPip();
  if (!pip) return 0;
  // Sent before every join; its result is dropped and the caller gets that of the second call.
  pip->JoinChannel(0);
  return pip->JoinChannel(channel);
}

void __stdcall CVeldra::Navigate(const char* url) {
  try {
    if (oauth_dlg_ && url) oauth_dlg_->Navigate(url);
  } catch (...) {
  }
}

// x and y are the wanted centre: 400, 300 with a 200 by 100 dialog puts its corner at 300, 250. A
// zero in either one hides the dialog whatever show_command says, and only SW_SHOW moves it.
void CVeldra::ShowWaitDlg(int32_t x, int32_t y, int32_t show_command) {
  const HWND wait = wait_dlg_.hwnd();
  if (!wait) return;
  if (x != 0 && y != 0) {
    if (show_command == SW_SHOW) {
      const SIZE size = wait_dlg_.WindowSize();
      wait_dlg_.MoveTo(x - size.cx / 2, y - size.cy / 2);
    }
    InvalidateRect(wait, nullptr, TRUE);
  } else {
    show_command = SW_HIDE;
  }
  wait_dlg_.Show(show_command);
}

// These shortcuts go through Show, which ignores a missing dialog and swallows exceptions.
void __stdcall CVeldra::HideOauthDlg() { Show(0, SW_HIDE); }
void __stdcall CVeldra::HideLoginPassDlg() { Show(1, SW_HIDE); }
void __stdcall CVeldra::ShowLoginPassDlg() { Show(1, SW_SHOW); }
void __stdcall CVeldra::ShowOauthDlg() { Show(0, SW_SHOW); }
void __stdcall CVeldra::HideMoreLoginDlg() { Show(2, SW_HIDE); }
void __stdcall CVeldra::ShowMoreLoginDlg() { Show(2, SW_SHOW); }

}  // namespace Veldra
