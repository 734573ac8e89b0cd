// The OAuth 1.0a request-token requests of the partners that need a token before their login page opens:
// the signed request address, its signature base string, and the token in the partner's reply. Pure code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Veldra {

// The two partners' flows differ in the version they send and in where the reply's secret ends.
//   kKaixin ("kx", channel "kaixin"): oauth_version "1.0"; the secret runs to the next "&", which must be there
//   kSina   ("xl", channel "sina"):   oauth_version "1.0a"; the secret runs to the end of the reply
enum class TokenFlow { kKaixin, kSina };

// What goes into one request. The nonce is 32 lower-case hexadecimal digits (FormatNonce), fresh for every
// request; the timestamp is the current time in seconds since 1970.
struct TokenRequestInput {
  std::string endpoint;       // "http://<host>/oauth/request_token"
  std::string client_id;      // the channel's client_id: the consumer key
  std::string client_secret;  // the channel's client_id_secret: the consumer secret
  std::string nonce;
  int64_t timestamp = 0;
};

struct TokenRequest {
  std::string base_string;  // what was signed
  std::string signature;    // Base64 of the HMAC-SHA1
  std::string address;      // the request's address, signature included
};

// The parameters of a request in name order (the map's bytewise order): oauth_consumer_key, oauth_nonce,
// oauth_signature_method ("HMAC-SHA1"), oauth_timestamp ("%lld"), oauth_version. No callback parameter.
std::map<std::string, std::string> TokenRequestParameters(TokenFlow flow, const TokenRequestInput& input);

// "GET&" + the endpoint with ":" and "/" encoded (UrlEncodeOAuth) + "&" + for each parameter in map order
// PercentEncodeOAuth(name) + "%3D" + the value encoded twice, joined by "%26": the parameters' normalised form,
// percent-encoded once more (RFC 5849, section 3.4.1). For names and values of letters, digits and "-._~"
// this is name "%3D" value.
std::string SignatureBaseString(const std::string& endpoint, const std::map<std::string, std::string>& parameters);

// For method "HMAC_SHA1" the Base64 form of the 20-byte HMAC-SHA1 of `text` under `key`; "" for any other.
std::string CalcSignature(const std::string& key, const std::string& text, const std::string& method);

// The signed request. The key is the encoded consumer secret + "&" (there is no token secret yet). The address
// is endpoint + "?oauth_nonce=" ... "&oauth_signature_method=" ... "&oauth_timestamp=" ... "&oauth_version=" ...
// "&oauth_consumer_key=" ... "&oauth_signature=" + UrlEncode(signature), each value percent-encoded.
TokenRequest BuildTokenRequest(TokenFlow flow, const TokenRequestInput& input);

// 16 bytes of the caller's random source as 32 lower-case hexadecimal digits.
std::string FormatNonce(const uint8_t bytes[16]);
inline constexpr size_t kNonceBytes = 16;

struct RequestToken {
  std::string token;
  std::string secret;
};

// The token and its secret from the partner's reply (form-encoded pairs joined by "&"). A name counts only at
// the start of a pair (the reply's start or right after an "&"); the first pair of a name wins. The token runs
// to the next "&" or the end and may not be empty; the secret ends as the flow says. None for a status outside
// 200 to 299 (0: no reply), a missing pair, or a kKaixin secret without a following "&".
std::optional<RequestToken> ParseTokenReply(TokenFlow flow, uint32_t status, std::string_view body);

// The browser dialog's code for a token: token + ":" + secret (the verifier is appended later).
std::string TokenCode(const RequestToken& token);
// The partner's authorisation page for a token: the channel's login_url, which ends with the name of the
// token parameter, + "=" + token.
std::string AuthorizeAddress(const std::string& login_url, const RequestToken& token);

}  // namespace Veldra
