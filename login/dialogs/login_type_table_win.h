// The login-type table: from a login type ("xl", "oa", ...) to the chooser's starter of that route. The start-up
// runs a preselected or remembered route through it.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "common/windows_lean.h"
#include "login/dialogs/more_login_dlg_win.h"

namespace Veldra {

using LoginStarter = HRESULT (CMoreLoginDlg::*)(void* element);

// Process-wide, empty at load, filled by IVeldra::Init. Types compare bytewise. UI thread only.
extern std::map<std::string, LoginStarter, std::less<>> g_loginTypeHandlers;

// Fills the table with exactly the fourteen types the start-up can run: xl, xy, kx, rr, oa, ww, 21, std, 36,
// mf, yy, cq, kw, vg ("gd" is reachable from the chooser page only).
void FillLoginTypeTable();

bool IsLoginType(std::string_view type);

// Runs the starter of `type` on `chooser` with a null element; false when either is unknown.
bool RunLoginStarter(std::string_view type, CMoreLoginDlg* chooser);

}  // namespace Veldra
