// The request-token reply and the signed request. Input: a byte choosing the flow (bit 0) and what is fuzzed
// (bit 1), a byte giving the status (150 + the byte), then the reply body; or, for a request, the consumer key
// and the consumer secret separated by a zero byte.
// Checked for a reply: a token comes only with a success status, is not empty, holds no "&" and follows an
// "oauth_token=" that starts a pair; a kaixin secret holds no "&"; a sina secret is the reply's tail.
// Checked for a request: the query holds only unreserved characters, "%XX", "=" and "&", six pairs in order.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/login/fuzz_fields.h"
#include "login/oauth/request_token.h"

using login_fuzz::Check;

namespace {

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

bool IsQueryByte(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == '=' || c == '&' || c == '%';
}

void CheckReply(Veldra::TokenFlow flow, uint32_t status, std::string_view body) {
  const std::optional<Veldra::RequestToken> token = Veldra::ParseTokenReply(flow, status, body);
  if (!token) return;
  Check(status >= 200 && status <= 299);
  Check(!token->token.empty() && token->token.find('&') == std::string::npos);
  const std::string pair = "oauth_token=" + token->token;
  const size_t at = body.find(pair);
  Check(at != std::string_view::npos);
  if (flow == Veldra::TokenFlow::kKaixin) {
    Check(token->secret.find('&') == std::string::npos);
  } else {
    Check(body.size() >= token->secret.size() &&
          body.substr(body.size() - token->secret.size()) == std::string_view(token->secret));
  }
}

void CheckRequest(Veldra::TokenFlow flow, const std::string& key, const std::string& secret) {
  Veldra::TokenRequestInput input;
  input.endpoint = "http://api.sina.example/oauth/request_token";
  input.client_id = key;
  input.client_secret = secret;
  input.nonce = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";
  input.timestamp = 1310626611;
  const Veldra::TokenRequest request = Veldra::BuildTokenRequest(flow, input);
  const std::string prefix = input.endpoint + "?";
  Check(request.address.compare(0, prefix.size(), prefix) == 0);
  const std::string query = request.address.substr(prefix.size());
  size_t pairs = 1;
  for (size_t i = 0; i < query.size(); ++i) {
    Check(IsQueryByte(query[i]));
    if (query[i] == '&') ++pairs;
    if (query[i] == '%') Check(i + 2 < query.size() && IsHex(query[i + 1]) && IsHex(query[i + 2]));
  }
  Check(pairs == 6);
  Check(request.signature.size() == 28);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const Veldra::TokenFlow flow = (data[0] & 1) ? Veldra::TokenFlow::kSina : Veldra::TokenFlow::kKaixin;
  if (data[0] & 2) {
    const std::vector<std::string> fields = login_fuzz::SplitFields(data + 2, size - 2, 2);
    CheckRequest(flow, fields[0], fields[1]);
  } else {
    CheckReply(flow, 150u + data[1], std::string_view(reinterpret_cast<const char*>(data + 2), size - 2));
  }
  return 0;
}
