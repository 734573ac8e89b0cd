// COauthDlg: the partner browser dialog (template 5000) in which partners' login pages are shown. It floats at
// an offset from the host window, fits itself to the loaded page, shows itself once a real page has loaded,
// and hands a partner's authorisation code with its login type to the host. While it exists it owns the
// thread's message hook that gives keyboard input of the hosted browser to the dialog manager.
#pragma once

#include <string>

#include "common/windows_lean.h"
#include "login/dialogs/docking_win.h"
#include "login/routes/auth_code.h"
#include "login/ui/html_dialog_win.h"

namespace Veldra {

class CMoreLoginDlg;

// Dialog index 0; created hidden by IVeldra::Init.
// Threads: the UI thread; the hook runs there too.
// Ownership: the chooser is borrowed from the module and outlives the dialog's window.
// Edges: one hook per process: creating a second browser dialog while one exists installs none. Without a
// module (or a host window) the dialog neither docks nor centres, and reports to no one. A navigation of the
// browser that fails (an address over 15 characters) and an attempt of the page to close the window end in
// the own-account route; the error page itself stays.
class COauthDlg : public ui::HtmlDialog {
 public:
  COauthDlg();
  ~COauthDlg() override;

  void SetChooser(CMoreLoginDlg* chooser) { chooser_ = chooser; }
  CMoreLoginDlg* chooser() const { return chooser_; }
  void SetOffset(int x, int y) { offset_ = {x, y}; }
  DockOffset offset() const { return offset_; }

  // The window size last fitted to the page when both are non-zero, else the window rectangle's size.
  void GetSize(int* cx, int* cy) const;

  // The code handed to the host. The request-token flows leave the token and its secret here, joined by ":",
  // before the partner's page opens; a code taken from an address on NavigateComplete2 replaces it.
  const std::string& code() const { return code_; }
  void SetCode(std::string code) { code_ = std::move(code); }

  // The route whose codes the dialog accepts, and where (ActiveRouteFor). Every starter sets it when its route
  // starts; a route started another way (the strip's partner button) sets it too. None at first.
  void SetActiveRoute(ActiveRoute route) { active_route_ = std::move(route); }
  const ActiveRoute& active_route() const { return active_route_; }

  // The first half of a partner login (CMoreLoginDlg::BeginPartnerLogin): with `recentre`, the centre of the
  // window is remembered when a page was shown, and the navigation-failed flag is cleared; then the shown
  // flag is cleared and the dialog hidden and shrunk to 10 by 10 pixels where it stands.
  void PrepareForPartnerPage(bool recentre);
  // The remembered centre (screen coordinates; 0, 0 until a shown page was left).
  POINT centre() const { return centre_; }
  // Set when a page was sized, centred and shown; cleared by PrepareForPartnerPage.
  bool shown() const { return shown_; }
  // Set by a failed navigation; while set, a completed page does not show the dialog. Cleared by
  // PrepareForPartnerPage with recentring.
  bool navigation_failed() const { return navigation_failed_; }

  // Whether this process's browser-dialog hook is installed.
  static bool HookInstalled();

 protected:
  bool OnInitDialog() override;
  void OnTimer(UINT_PTR id) override;
  void OnDestroy() override;
  // Enter does nothing here.
  void OnOK() override {}
  // "ButtonOK" and "ButtonCancel" are bound to handlers that do nothing.
  std::vector<ElementBinding> ElementBindings() override;

  void OnBeforeNavigate2(IDispatch* frame, const char* url) override;
  void OnNavigateComplete2(IDispatch* frame, const char* url) override;
  void OnDocumentComplete(IDispatch* frame, const char* url) override;
  void OnNavigateError(IDispatch* frame, const char* url, int32_t status, bool* cancel) override;
  bool OnWindowClosing(bool is_child_window, bool* cancel) override;

 private:
  static LRESULT CALLBACK GetMessageHook(int code, WPARAM wparam, LPARAM lparam);

  // Window size less client size.
  SIZE FrameThickness() const;
  // Timer 501: sizes the window to the page when the page's size changed since the last fit.
  void FitToPage();
  // The page's size (ReadPageSize); false when a size cannot be read.
  bool ReadPage(IHTMLDocument2* document, SIZE* page) const;
  // The page's size plus the frame becomes the fitted size and the window's size.
  void ApplyFit(SIZE page);
  void CentreOverHost();
  // The document element's text; empty without a document.
  std::u16string PageText(IHTMLDocument2* document) const;
  void TakeCode(PageEvent event, IDispatch* frame, const char* url, bool store);
  void RunOwnAccountRoute();

  CMoreLoginDlg* chooser_ = nullptr;  // borrowed from the module
  DockOffset offset_;
  bool owns_hook_ = false;
  std::string code_;
  ActiveRoute active_route_;
  int fitted_width_ = 0;
  int fitted_height_ = 0;
  SIZE fitted_page_ = {-1, -1};  // the page size of the last fit
  POINT centre_ = {0, 0};
  bool navigation_failed_ = false;
  bool shown_ = false;
};

}  // namespace Veldra
