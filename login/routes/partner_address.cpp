// The partner login addresses.
#include "login/routes/partner_address.h"

#include "login/encoding/url_encode.h"
#include "login/veldra_config.h"

namespace Veldra {
namespace {

// A launcher's LoginServer counts unless it is empty or "0".
bool HasServer(const RouteParameters& parameters) {
  // The comparison is by text, so "00" still counts as a server.
  return !parameters.login_server.empty() && parameters.login_server != "0";
}

}  // namespace

std::string RenrenLoginAddress() {
  // The success page is encoded here as a value in the grant page's own query.
  const std::string grant = std::string(config::kRenrenGrantPage) + "?client_id=" + config::kRenrenClientId +
                            "&redirect_uri=" + UrlEncode(config::kRenrenSuccessPage) +
                            "&response_type=code&display=page&secure=true&m=" + config::kRenrenM + "&pp=1";
  // The whole grant address is encoded once more, because its "&" and "=" would otherwise read as
  // parameters of the login page.
  return std::string(config::kRenrenLoginPage) + "?renew=true&redirect_uri=" + UrlEncode(grant) +
         "&post_form_id=" + config::kRenrenFormId;
}

std::string BuildPartnerAddress(AddressForm form, const ChannelCfg& channel, const RouteParameters& parameters) {
  // Each enumerator returns from its own case; the return after the switch serves only a value
  // outside them.
  switch (form) {
    case AddressForm::kNone:
      return std::string();
    case AddressForm::kAppKey:
      return channel.login_url + "?app_key=" + channel.client_id + "&redirect_url=" + UrlEncode(channel.redirect_url);
    case AddressForm::kAuthLogin:
      return channel.login_url + "?method=authLogin&app_key=" + channel.client_id +
             "&redirect_uri=" + UrlEncode(channel.redirect_url);
    case AddressForm::k360:
      return channel.login_url + "/?response_type=code&client_id=" + channel.client_id +
             "&redirect_uri=" + UrlEncode(config::k360ApprovalPage) + "&state=to360oauth";
    case AddressForm::kKuaiwan:
      return channel.login_url + "?partner_id=" + config::kKuaiwanPartnerId + "&app_id=" + channel.client_id;
    case AddressForm::k2133: {
      // The area part brings its own "?" and "&", so the platform part can follow directly: server
      // "5" and platform "x" give "?area=5&plt=x", server "0" gives "?plt=x".
      const std::string area = HasServer(parameters) ? "?area=" + parameters.login_server + "&" : "?";
      const std::string platform =
          "plt=" + (parameters.plat_form.empty() ? std::string("unknown_plt") : parameters.plat_form);
      return channel.login_url + channel.client_id + "/thirdparty/" + area + platform;
    }
    case AddressForm::kStd: {
      const std::string server = HasServer(parameters) ? "?sid=" + parameters.login_server : std::string();
      const std::string extra = parameters.other_post.empty() ? std::string() : "&" + parameters.other_post;
      return channel.login_url + server + extra;
    }
    case AddressForm::kRenren:
      return RenrenLoginAddress();
    case AddressForm::kVgame:
      return config::kVgameTestPage;
  }
  return std::string();
}

}  // namespace Veldra
