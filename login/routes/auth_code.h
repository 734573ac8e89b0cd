// Taking a partner's authorisation code out of the browser: from the address a partner sends the browser
// back to, or, for the partners that show a verifier on their own page, from that page's text. Pure code.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Veldra {

// The route the browser dialog serves now, and where it takes a code: on the page accept_page (scheme,
// authority and path; see OnPage), else on the domain accept_domain (see OnDomain). Both empty: nowhere.
struct ActiveRoute {
  std::string type;  // the route's login type ("xy", "ww", "21", ...); empty: none started
  std::string accept_page;
  std::string accept_domain;
};

// The browser event that hands the address over: the two take codes of different partners.
enum class PageEvent { kNavigateComplete, kDocumentComplete };

// Converts UTF-16 page text to the ANSI code page (the platform's conversion; tests give their own).
using ToCodePage = std::string (*)(std::u16string_view text);

struct PageState {
  std::string_view address;        // as the browser reports it, in the ANSI code page
  bool top_level = false;          // the event came from the dialog's own browser, not a frame in its page
  std::u16string_view page_text;   // the document element's text (innerText); empty when none was read
  std::string_view stored_code;    // the dialog's code: a request token and its secret, joined by ":"
};

struct AuthCode {
  std::string code;
  std::string type;  // the login type the host is given with it
};

// The code `state` carries for `route` on `event`, or none. A code is taken only from the top-level browser,
// for the active route, on the route's accepted page or domain; markers are searched in a lower-cased copy
// of the address and only as query parameters (after the "?" or an "&", never in the fragment), and the
// code is cut from the address as it came, so its letter case stays.
//
// kNavigateComplete:
//   "ww"  37wanwan domain, code=: the value up to the next "&"                    type "17"
//   "mf"  mofiee domain, code=: the value up to "&origin="                         type "mf"
// kDocumentComplete:
//   "std" userid=, appid=, channel=, timestamp=, standard=, oauthcode= and sign= all there and standard's value
//         "1" or "true": everything after the first "?"                            type "std"
//   "xl"  "sina" in the address; the page text's six characters after its marker: stored + ":" + them    "xl"
//   "rr"  renren domain, code=: the value to the end                               type "rr"
//   "kw"  kuaiwan domain, sign=: from "sign=" to the end                           type "kw"
//   "21"  2133 domain and one of: 37authcode= with "@37wan"; 93authcode= with "@9377"; sign=; 2133code= with
//         public= set to the fixed public value; then from the first of sign= ("21"), 37authcode= ("37"),
//         93authcode= ("93"), 2133code= ("21all"), code= ("21") to the end
//   "xy"  "xunyou", code=: the value to the end                                    type "xy"
//   "gd"  "ct173", code=: the value up to the next "&"                             type "gd"
//   "cq"  "aaa", code=: the value up to the next "&"                               type "cq"
//   "kx"  kaixin001 domain; the page text's eight characters after its marker: stored + ":" + them  "kx"
//   "36"  360 domain, code=: the value up to the next "&"                          type "36"
// A page marker that is missing gives no code; fewer characters are taken where the text ends sooner.
std::optional<AuthCode> ExtractAuthCode(PageEvent event, const PageState& state, const ActiveRoute& route,
                                        ToCodePage to_code_page);

}  // namespace Veldra
