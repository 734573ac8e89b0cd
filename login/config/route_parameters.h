// The route parameters a launcher writes into the settings file for the "21" and "std" routes.
#pragma once

#include <string>

namespace Veldra {

// [LoginMode] LoginServer, PlatForm and OtherPost; each empty when missing.
struct RouteParameters {
  std::string login_server;
  std::string plat_form;
  std::string other_post;
};

}  // namespace Veldra
