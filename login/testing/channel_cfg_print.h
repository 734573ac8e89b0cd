// Whole-record comparison and printing of ChannelCfg for test expectations.
#pragma once

#include <ostream>

#include "login/config/channel_cfg.h"

namespace Veldra {

inline bool operator==(const ChannelCfg& a, const ChannelCfg& b) {
  return a.name == b.name && a.client_id == b.client_id && a.login_url == b.login_url &&
         a.redirect_url == b.redirect_url && a.client_id_secret == b.client_id_secret && a.plt == b.plt;
}

// Long values are shown by their start only.
inline void PrintTo(const ChannelCfg& c, std::ostream* os) {
  *os << "{name=" << c.name.substr(0, 40) << " client_id=" << c.client_id.substr(0, 40)
      << " login_url=" << c.login_url.substr(0, 60) << " redirect_url=" << c.redirect_url.substr(0, 60)
      << " secret=" << c.client_id_secret.substr(0, 40) << " plt=" << c.plt.substr(0, 40) << "}";
}

}  // namespace Veldra
