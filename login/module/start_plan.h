// The last decision of the module's start-up: with its dialogs created, whether the partner chooser shows and
// which login route starts by itself. Pure code.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Veldra {

struct StartPlan {
  bool show_chooser = false;
  std::string route;  // the login type whose starter runs; empty: none
};

struct StartChoice {
  int32_t exclusive = 0;               // [LoginMode] exclusive
  std::string exclusive_login_type;    // [LoginMode] LoginType
  int32_t use_last_login = 0;          // [History] UseLastLogin
  std::string history_login_type;      // [History] LoginType
};

// Exclusive: the chooser stays hidden and the exclusive type starts when it is a known type. Otherwise the
// chooser shows, and the remembered type starts when remembering is on, the type is not exactly "oa" and it
// is known. `is_login_type` says whether a type is a key of the login-type table.
StartPlan PlanStart(const StartChoice& choice, const std::function<bool(std::string_view)>& is_login_type);

}  // namespace Veldra
