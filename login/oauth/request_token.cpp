// Signing the request-token requests and reading their replies.
#include "login/oauth/request_token.h"

#include <cinttypes>
#include <cstdio>

#include "login/encoding/base64.h"
#include "login/encoding/hmac_sha1.h"
#include "login/encoding/url_encode.h"

namespace Veldra {
namespace {

// The spelling sent to the partner, with a hyphen. CalcSignature knows the method under another
// spelling, "HMAC_SHA1", so the two are not interchangeable.
constexpr char kSignatureMethod[] = "HMAC-SHA1";

std::string VersionOf(TokenFlow flow) { return flow == TokenFlow::kKaixin ? "1.0" : "1.0a"; }

std::string TimestampText(int64_t timestamp) {
  // Room for the longest value: "-9223372036854775808" is 20 characters, plus the closing zero.
  char text[24];
  std::snprintf(text, sizeof text, "%" PRId64, timestamp);
  return text;
}

// The offset of the value of `name` in `body`: after the first "name=" that starts a pair; npos when none does.
size_t ValueOffset(std::string_view body, std::string_view name) {
  // Goes on past matches that are only part of a longer name. For "oauth_token" in
  // "oauth_token_secret=S2&oauth_token=T2" the match at 0 is followed by "_", so it is passed
  // over; the one at 22 follows "&" and has "=" at 33, which gives 34.
  for (size_t at = body.find(name); at != std::string_view::npos; at = body.find(name, at + 1)) {
    const size_t equals = at + name.size();
    if ((at == 0 || body[at - 1] == '&') && equals < body.size() && body[equals] == '=') return equals + 1;
  }
  return std::string_view::npos;
}

}  // namespace

// These are the parameters that get signed. The address built in BuildTokenRequest must carry the
// same names and values, as the receiver rebuilds the base string from what it is sent.
std::map<std::string, std::string> TokenRequestParameters(TokenFlow flow, const TokenRequestInput& input) {
  return {
      {"oauth_consumer_key", input.client_id},
      {"oauth_nonce", input.nonce},
      {"oauth_signature_method", kSignatureMethod},
      {"oauth_timestamp", TimestampText(input.timestamp)},
      {"oauth_version", VersionOf(flow)},
  };
}

std::string SignatureBaseString(const std::string& endpoint, const std::map<std::string, std::string>& parameters) {
  std::string base = "GET&" + UrlEncodeOAuth(endpoint) + "&";
  bool first = true;
  for (const auto& [name, value] : parameters) {
    if (!first) base += "%26";
    first = false;
    base += PercentEncodeOAuth(PercentEncodeOAuth(name));
    base += "%3D";
    // The separators are encoded once and the values twice, so they cannot be confused: an "&"
    // inside a value ends up as "%2526", while the one between pairs is "%26".
    base += PercentEncodeOAuth(PercentEncodeOAuth(value));
  }
  return base;
}

std::string CalcSignature(const std::string& key, const std::string& text, const std::string& method) {
  // Compared exactly: "HMAC-SHA1" with a hyphen also gives the empty string.
  if (method != "HMAC_SHA1") return std::string();
  uint8_t digest[CSha1::kDigestSize];
  CHmacSha1 hmac;
  hmac.HMAC(reinterpret_cast<const uint8_t*>(text.data()), text.size(), reinterpret_cast<const uint8_t*>(key.data()),
            key.size(), digest);
  // 20 bytes make 28 Base64 characters, the last of them "=", so the result needs encoding before
  // it goes into an address.
  return Base64Encode(digest, sizeof digest);
}

TokenRequest BuildTokenRequest(TokenFlow flow, const TokenRequestInput& input) {
  const std::map<std::string, std::string> parameters = TokenRequestParameters(flow, input);
  TokenRequest request;
  request.base_string = SignatureBaseString(input.endpoint, parameters);
  request.signature = CalcSignature(PercentEncodeOAuth(input.client_secret) + "&", request.base_string, "HMAC_SHA1");
  // The address lists the parameters in another order than the signed text. That does no harm, as
  // an OAuth receiver sorts them before it checks the signature; a value changed here but not in
  // the map would break it.
  request.address = input.endpoint + "?oauth_nonce=" + PercentEncodeOAuth(parameters.at("oauth_nonce")) +
                    "&oauth_signature_method=" + PercentEncodeOAuth(kSignatureMethod) +
                    "&oauth_timestamp=" + PercentEncodeOAuth(parameters.at("oauth_timestamp")) +
                    "&oauth_version=" + PercentEncodeOAuth(VersionOf(flow)) +
                    "&oauth_consumer_key=" + PercentEncodeOAuth(input.client_id) +
                    "&oauth_signature=" + UrlEncode(request.signature);
  return request;
}

std::string FormatNonce(const uint8_t bytes[kNonceBytes]) {
  static const char kDigits[] = "0123456789abcdef";
  std::string nonce;
  nonce.reserve(kNonceBytes * 2);
  for (size_t i = 0; i < kNonceBytes; ++i) {
    // High half first, so 0xAB becomes "ab"; a byte below 0x10 keeps its leading zero, which holds
    // the length at 32.
    nonce += kDigits[bytes[i] >> 4];
    nonce += kDigits[bytes[i] & 0x0F];
  }
  return nonce;
}

std::optional<RequestToken> ParseTokenReply(TokenFlow flow, uint32_t status, std::string_view body) {
  if (status < 200 || status > 299) return std::nullopt;
  const size_t token_at = ValueOffset(body, "oauth_token");
  const size_t secret_at = ValueOffset(body, "oauth_token_secret");
  if (token_at == std::string_view::npos || secret_at == std::string_view::npos) return std::nullopt;
  RequestToken token;
  // With no "&" after the token, find gives npos; the count is then still far larger than the text
  // and substr stops at the end of the body.
  token.token = std::string(body.substr(token_at, body.find('&', token_at) - token_at));
  if (token.token.empty()) return std::nullopt;
  if (flow == TokenFlow::kSina) {
    // Later pairs become part of the secret: "oauth_token_secret=S1&x=1" at the end of a reply
    // gives "S1&x=1".
    token.secret = std::string(body.substr(secret_at));
  } else {
    const size_t end = body.find('&', secret_at);
    if (end == std::string_view::npos) return std::nullopt;
    token.secret = std::string(body.substr(secret_at, end - secret_at));
  }
  return token;
}

std::string TokenCode(const RequestToken& token) { return token.token + ":" + token.secret; }

std::string AuthorizeAddress(const std::string& login_url, const RequestToken& token) {
  return login_url + "=" + token.token;
}

}  // namespace Veldra
