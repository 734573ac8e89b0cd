// The partner login addresses from any channel values and launcher parameters. Input: the form's byte, then
// login_url, client_id, redirect_url, LoginServer, PlatForm and OtherPost separated by zero bytes.
// Checked: every channel form starts with login_url and puts the client identifier in; the encoded redirect
// is made of letters, digits, "+" and "%XX" only and decodes back; the fixed forms ignore their input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/login/fuzz_fields.h"
#include "login/encoding/url_encode.h"
#include "login/routes/partner_address.h"

using login_fuzz::Check;

namespace {

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Undoes UrlEncode; the text must be made only of what UrlEncode writes.
std::string Decode(const std::string& encoded) {
  std::string out;
  for (size_t i = 0; i < encoded.size(); ++i) {
    const char c = encoded[i];
    if (c == '%') {
      Check(i + 2 < encoded.size());
      const int high = Hex(encoded[i + 1]);
      const int low = Hex(encoded[i + 2]);
      Check(high >= 0 && low >= 0);
      out.push_back(static_cast<char>(high * 16 + low));
      i += 2;
    } else if (c == '+') {
      out.push_back(' ');
    } else {
      Check((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
      out.push_back(c);
    }
  }
  return out;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  using Veldra::AddressForm;
  const AddressForm form = static_cast<AddressForm>(data[0] % 9);
  const std::vector<std::string> fields = login_fuzz::SplitFields(data + 1, size - 1, 6);
  Veldra::ChannelCfg channel;
  channel.login_url = fields[0];
  channel.client_id = fields[1];
  channel.redirect_url = fields[2];
  const Veldra::RouteParameters parameters{fields[3], fields[4], fields[5]};
  const std::string address = Veldra::BuildPartnerAddress(form, channel, parameters);

  switch (form) {
    case AddressForm::kNone:
      Check(address.empty());
      break;
    case AddressForm::kAppKey:
    case AddressForm::kAuthLogin: {
      Check(address.compare(0, channel.login_url.size(), channel.login_url) == 0);
      const std::string encoded = Veldra::UrlEncode(channel.redirect_url);
      Check(address.size() >= encoded.size() &&
            address.compare(address.size() - encoded.size(), encoded.size(), encoded) == 0);
      // Every blank byte became "+", so decoding gives the blanks back as spaces.
      std::string expected = channel.redirect_url;
      for (char& c : expected) {
        if (IsBlank(c)) c = ' ';
      }
      Check(Decode(encoded) == expected);
      Check(address.find(channel.client_id) != std::string::npos);
      break;
    }
    case AddressForm::k360:
    case AddressForm::kKuaiwan:
    case AddressForm::k2133:
    case AddressForm::kStd:
      Check(address.compare(0, channel.login_url.size(), channel.login_url) == 0);
      if (form != AddressForm::kStd) Check(address.find(channel.client_id) != std::string::npos);
      if (form == AddressForm::kStd && !parameters.other_post.empty()) {
        const std::string extra = "&" + parameters.other_post;
        Check(address.compare(address.size() - extra.size(), extra.size(), extra) == 0);
      }
      break;
    case AddressForm::kRenren:
    case AddressForm::kVgame:
      Check(address == Veldra::BuildPartnerAddress(form, Veldra::ChannelCfg(), Veldra::RouteParameters()));
      break;
  }
  return 0;
}
