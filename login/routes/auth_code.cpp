// The code extraction table.
#include "login/routes/auth_code.h"

#include "login/routes/page_address.h"
#include "login/veldra_config.h"

namespace Veldra {
namespace {

// Decides whether a browser event carries a partner's code and cuts that code out. ExtractAuthCode
// first refuses frames, an empty route and addresses outside the route's accepted page or domain,
// then picks one rule by event and route type. Most rules search the lower-cased address through
// Address and cut the original at the same offsets; the rules for pages that show a verifier join
// the stored code with page text instead. A refusal at any step is an empty optional.
constexpr size_t npos = std::string_view::npos;

// The partners' verifier pages say where their code follows.
constexpr char16_t kSinaMarker[] = u"获取到的授权码：";
constexpr size_t kSinaVerifierLength = 6;
constexpr char16_t kKaixinMarker[] = u"开心网你获取到的授权码是：";
constexpr size_t kKaixinVerifierLength = 8;

// One address under inspection: the original for cutting, its lower-cased copy for searching.
class Address {
 public:
  // Offsets found in lower_ are used on original_, so LowerAscii must keep each byte at its
  // position. The original is only a view and has to outlive this object.
  explicit Address(std::string_view original) : original_(original), lower_(LowerAscii(original)) {}

  // Looks in the whole address, not just the query. The text must be given in lower case, or it
  // cannot match the lowered copy.
  bool Contains(std::string_view lower_text) const { return lower_.find(lower_text) != npos; }
  // Where parameter `name` starts (its name), or npos.
  size_t Parameter(std::string_view name) const { return FindQueryParameter(lower_, name); }
  bool Has(std::string_view name) const { return Parameter(name) != npos; }
  // Where the value of parameter `name` starts, or npos.
  size_t Value(std::string_view name) const {
    const size_t at = Parameter(name);
    // The 1 steps over the "=": in "?code=Qw9" the name starts at 1, so the value starts at 1 + 4
    // + 1 = 6.
    return at == npos ? npos : at + name.size() + 1;
  }
  // The original text from `begin` up to the first `stop` after it (the whole rest without one).
  std::string CutUntil(size_t begin, std::string_view stop) const {
    // The stop text is also searched in the lowered copy, so it must be lower case.
    const size_t end = lower_.find(stop, begin);
    return std::string(original_.substr(begin, end == npos ? npos : end - begin));
  }
  std::string CutToEnd(size_t begin) const { return std::string(original_.substr(begin)); }
  // The lower-cased value of parameter `name` up to the next "&", or none.
  std::optional<std::string> LowerValue(std::string_view name) const {
    const size_t at = Value(name);
    if (at == npos) return std::nullopt;
    const size_t end = lower_.find('&', at);
    return lower_.substr(at, end == npos ? npos : end - at);
  }

 private:
  std::string_view original_;
  std::string lower_;
};

std::optional<AuthCode> Found(std::string code, const char* type) { return AuthCode{std::move(code), type}; }

// The value of "code" cut by `stop` (empty: to the end), when the address contains `word`.
std::optional<AuthCode> CodeParameter(const Address& address, std::string_view word, std::string_view stop,
                                      const char* type) {
  if (!address.Contains(word)) return std::nullopt;
  const size_t value = address.Value("code");
  if (value == npos) return std::nullopt;
  return Found(stop.empty() ? address.CutToEnd(value) : address.CutUntil(value, stop), type);
}

std::optional<AuthCode> StdCode(const Address& address, std::string_view original) {
  // Each name must be present as a query parameter, even though only the value of "standard" is
  // looked at.
  for (const char* name : {"userid", "appid", "channel", "timestamp", "standard", "oauthcode", "sign"}) {
    if (!address.Has(name)) return std::nullopt;
  }
  const std::optional<std::string> standard = address.LowerValue("standard");
  if (!standard || (*standard != "1" && *standard != "true")) return std::nullopt;
  // The names were found as query parameters, so there is a "?" to cut after; the rest is taken in
  // its original letter case.
  return Found(std::string(original.substr(original.find('?') + 1)), "std");
}

std::optional<AuthCode> Code2133(const Address& address) {
  if (!address.Contains(config::k2133Domain)) return std::nullopt;
  const std::optional<std::string> public_value = address.LowerValue("public");
  // sizeof counts the terminating zero, hence the - 1; this needs the constant to be a char array,
  // not a pointer. The value compared is lower-cased, so the constant must be lower case too.
  const bool public_matches =
      public_value && public_value->compare(0, sizeof config::k2133PublicValue - 1, config::k2133PublicValue) == 0;
  // "sign" is enough alone. The other names count only with their companion: a text anywhere in
  // the address, or the public value.
  const bool marked = (address.Has("37authcode") && address.Contains("@37wan")) ||
                      (address.Has("93authcode") && address.Contains("@9377")) || address.Has("sign") ||
                      (address.Has("2133code") && public_matches);
  if (!marked) return std::nullopt;
  struct Marker { const char* name; const char* type; };
  // The order decides when several names are present: "?37authcode=K&user=a@37wan&sign=S" gives
  // "sign=S" with type "21", not "37". The cut starts at the name, so the name stays in the code.
  for (const Marker& marker : {Marker{"sign", "21"}, Marker{"37authcode", "37"}, Marker{"93authcode", "93"},
                               Marker{"2133code", "21all"}, Marker{"code", "21"}}) {
    const size_t at = address.Parameter(marker.name);
    if (at != npos) return Found(address.CutToEnd(at), marker.type);
  }
  return std::nullopt;
}

// The stored code, ":" and up to `length` characters of the page text after `marker`.
std::optional<AuthCode> PageMarkerCode(const PageState& state, std::u16string_view marker, size_t length,
                                       ToCodePage to_code_page, const char* type) {
  const size_t at = state.page_text.find(marker);
  if (at == npos || !to_code_page) return std::nullopt;
  // The marker was found, so the start is at most the text's length and substr cannot throw. The
  // length counts UTF-16 units and is cut short at the end of the text: "12" after the marker
  // gives just those two.
  const std::u16string_view verifier = state.page_text.substr(at + marker.size(), length);
  return Found(std::string(state.stored_code) + ":" + to_code_page(verifier), type);
}

// A route with an accepted page is judged by that page alone; the domain is no fallback when the
// page does not match.
bool Accepted(std::string_view address, const ActiveRoute& route) {
  if (!route.accept_page.empty()) return OnPage(address, route.accept_page);
  if (!route.accept_domain.empty()) return OnDomain(address, route.accept_domain);
  return false;
}

}  // namespace

std::optional<AuthCode> ExtractAuthCode(PageEvent event, const PageState& state, const ActiveRoute& route,
                                        ToCodePage to_code_page) {
  if (!state.top_level || route.type.empty() || !Accepted(state.address, route)) return std::nullopt;
  const Address address(state.address);
  const std::string& type = route.type;
  if (event == PageEvent::kNavigateComplete) {
    // The type reported to the host can differ from the route's: "ww" gives "17".
    if (type == "ww") return CodeParameter(address, config::k37wanwanDomain, "&", "17");
    // Stopping at "&origin=" keeps other parameters in the code: "code=M-1&x=2&origin=web" gives
    // "M-1&x=2".
    if (type == "mf") return CodeParameter(address, config::kMofieeDomain, "&origin=", "mf");
    return std::nullopt;
  }
  if (type == "std") return StdCode(address, state.address);
  if (type == "xl") {
    if (!address.Contains("sina")) return std::nullopt;
    return PageMarkerCode(state, kSinaMarker, kSinaVerifierLength, to_code_page, "xl");
  }
  // An empty stop means the code runs to the end of the address, further parameters included.
  if (type == "rr") return CodeParameter(address, config::kRenrenDomain, "", "rr");
  if (type == "kw") {
    if (!address.Contains(config::kKuaiwanDomain)) return std::nullopt;
    const size_t at = address.Parameter("sign");
    // Cut from the name, not the value: "?uid=5&sign=abc&t=9" gives "sign=abc&t=9".
    return at == npos ? std::nullopt : Found(address.CutToEnd(at), "kw");
  }
  if (type == "21") return Code2133(address);
  if (type == "xy") return CodeParameter(address, "xunyou", "", "xy");
  if (type == "gd") return CodeParameter(address, "ct173", "&", "gd");
  if (type == "cq") return CodeParameter(address, "aaa", "&", "cq");
  if (type == "kx") {
    if (!address.Contains(config::kKaixinDomain)) return std::nullopt;
    return PageMarkerCode(state, kKaixinMarker, kKaixinVerifierLength, to_code_page, "kx");
  }
  if (type == "36") return CodeParameter(address, config::k360Domain, "&", "36");
  // Reached by route types without a rule for this event, including "ww" and "mf", whose codes are
  // taken on kNavigateComplete.
  return std::nullopt;
}

}  // namespace Veldra
