// Code extraction from any address and page text. Input: a byte choosing the route and the event, a flags
// byte (top level), then the address, the accepted page, the page text (UTF-16, two bytes a character) and
// the stored code, separated by zero bytes.
// Checked: a code comes only from the top-level browser, on the accepted page or domain; a code cut from the
// address is a part of it that starts at a parameter's name or value; a page verifier follows the stored code
// and ":"; the lower-cased copy keeps the address's length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/login/fuzz_fields.h"
#include "login/routes/auth_code.h"
#include "login/routes/page_address.h"
#include "login/routes/partner_routes.h"

using login_fuzz::Check;

namespace {

std::string Narrow(std::u16string_view text) {
  std::string out;
  for (const char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t route_count = static_cast<size_t>(Veldra::PartnerRoutesEnd() - Veldra::PartnerRoutesBegin());
  const Veldra::PartnerRoute& route = Veldra::PartnerRoutesBegin()[(data[0] >> 1) % route_count];
  const Veldra::PageEvent event =
      (data[0] & 1) ? Veldra::PageEvent::kNavigateComplete : Veldra::PageEvent::kDocumentComplete;
  const bool top_level = (data[1] & 1) != 0;
  const std::vector<std::string> fields = login_fuzz::SplitFields(data + 2, size - 2, 4);
  const std::string& address = fields[0];

  std::u16string text;
  for (size_t i = 0; i + 1 < fields[2].size(); i += 2) {
    text.push_back(static_cast<char16_t>(static_cast<uint8_t>(fields[2][i]) |
                                         static_cast<uint8_t>(fields[2][i + 1]) << 8));
  }
  Veldra::ChannelCfg channel;
  channel.redirect_url = fields[1];
  const Veldra::ActiveRoute active = Veldra::ActiveRouteFor(route, &channel);

  Check(Veldra::LowerAscii(address).size() == address.size());

  Veldra::PageState state;
  state.address = address;
  state.top_level = top_level;
  state.page_text = text;
  state.stored_code = fields[3];
  const std::optional<Veldra::AuthCode> code = Veldra::ExtractAuthCode(event, state, active, &Narrow);
  if (!code) return 0;

  Check(top_level);
  Check(!code->type.empty());
  Check(active.accept_page.empty() ? Veldra::OnDomain(address, active.accept_domain)
                                   : Veldra::OnPage(address, active.accept_page));
  if (route.type == "xl" || route.type == "kx") {
    const std::string head = std::string(state.stored_code) + ":";
    Check(code->code.compare(0, head.size(), head) == 0);
    Check(code->code.size() - head.size() <= 8);
    return 0;
  }
  // Cut from the address inside its query, at a parameter's name or value.
  const size_t query = address.find('?');
  Check(query != std::string::npos);
  bool cut_there = false;
  for (size_t at = address.find(code->code, query + 1); at != std::string::npos && !cut_there;
       at = address.find(code->code, at + 1)) {
    const char before = address[at - 1];
    cut_there = before == '?' || before == '&' || before == '=';
  }
  Check(cut_there);
  return 0;
}
