// One partner service's entry of the channel file "Oauth.xml".
#pragma once

#include <string>

namespace Veldra {

// Byte strings in the ANSI code page; absent optional values are empty.
struct ChannelCfg {
  std::string name;
  std::string client_id;
  std::string login_url;
  std::string redirect_url;
  std::string client_id_secret;
  std::string plt;
};

}  // namespace Veldra
