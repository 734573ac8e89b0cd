// The login addresses of the partner routes, built from a partner's channel, the launcher's route parameters
// and the fixed partner pages of the configuration header. Pure code.
#pragma once

#include <string>

#include "login/config/channel_cfg.h"
#include "login/config/route_parameters.h"

namespace Veldra {

// enc() below is UrlEncode; values other than the ones named are put in as they are.
enum class AddressForm {
  kNone,       // the route opens no partner page ("oa", "yy", and the request-token routes "xl", "kx")
  kAppKey,     // login_url ?app_key= client_id &redirect_url= enc(redirect_url)   ("xy", "gd", "mf", "ww")
  kAuthLogin,  // login_url ?method=authLogin&app_key= client_id &redirect_uri= enc(redirect_url)   ("cq")
  k360,        // login_url /?response_type=code&client_id= client_id &redirect_uri= enc(approval page)
               //   &state=to360oauth
  kKuaiwan,    // login_url ?partner_id= <partner id> &app_id= client_id
  k2133,       // login_url client_id /thirdparty/ <area part> <platform part>
  kStd,        // login_url <server part> <extra part>
  kRenren,     // the fixed renren address (the channel is not read)
  kVgame,      // the fixed local test page (the channel is not read)
};

// The address of `form`. "21": the area part is "?area=" + LoginServer + "&" when LoginServer is neither empty
// nor "0", else "?"; the platform part "plt=" + PlatForm, or "plt=unknown_plt" when PlatForm is empty.
// "std": the server part "?sid=" + LoginServer under the same rule, else nothing; the extra part "&" +
// OtherPost when OtherPost is not empty, else nothing. kNone gives "".
std::string BuildPartnerAddress(AddressForm form, const ChannelCfg& channel, const RouteParameters& parameters);

// The renren route's address: the login page with "?renew=true&redirect_uri=" + enc(grant page with its own
// query: client_id, redirect_uri = enc(success page), response_type=code, display=page, secure=true, m, pp=1)
// + "&post_form_id=" + the form identifier. The success page thus arrives encoded twice.
std::string RenrenLoginAddress();

}  // namespace Veldra
