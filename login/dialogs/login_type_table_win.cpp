// The fourteen login types and their starters.
#include "login/dialogs/login_type_table_win.h"

namespace Veldra {

// Maps login types to member functions of the chooser and calls them through those pointers. Until
// FillLoginTypeTable has run the table is empty, so no type is known and no starter runs.
std::map<std::string, LoginStarter, std::less<>> g_loginTypeHandlers;

// Assigns by key, so filling again overwrites the entries and adds no duplicates.
void FillLoginTypeTable() {
  g_loginTypeHandlers["xl"] = &CMoreLoginDlg::OnLoginSina;
  g_loginTypeHandlers["xy"] = &CMoreLoginDlg::OnLoginXunyou;
  g_loginTypeHandlers["kx"] = &CMoreLoginDlg::OnLoginKaixin;
  g_loginTypeHandlers["rr"] = &CMoreLoginDlg::OnLoginRenren;
  g_loginTypeHandlers["oa"] = &CMoreLoginDlg::OnLoginOA;
  g_loginTypeHandlers["ww"] = &CMoreLoginDlg::OnLogin17173;
  g_loginTypeHandlers["21"] = &CMoreLoginDlg::OnLogin2133;
  g_loginTypeHandlers["std"] = &CMoreLoginDlg::OnLoginStd;
  g_loginTypeHandlers["36"] = &CMoreLoginDlg::OnLogin360;
  g_loginTypeHandlers["mf"] = &CMoreLoginDlg::OnLoginMofiee;
  g_loginTypeHandlers["yy"] = &CMoreLoginDlg::OnLoginYY;
  g_loginTypeHandlers["cq"] = &CMoreLoginDlg::OnLoginCqdx;
  g_loginTypeHandlers["kw"] = &CMoreLoginDlg::OnLoginKuaiwan;
  g_loginTypeHandlers["vg"] = &CMoreLoginDlg::OnLoginVgame;
}

bool IsLoginType(std::string_view type) { return g_loginTypeHandlers.find(type) != g_loginTypeHandlers.end(); }

// True says only that the starter was called: its HRESULT is dropped. "gd" has no entry and gives
// false.
bool RunLoginStarter(std::string_view type, CMoreLoginDlg* chooser) {
  const auto entry = g_loginTypeHandlers.find(type);
  if (entry == g_loginTypeHandlers.end() || !chooser) return false;
  (chooser->*(entry->second))(nullptr);
  return true;
}

}  // namespace Veldra
