// The request-token requests as built for both flows, and the partner's reply read as a table.
#include "login/oauth/request_token.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace Veldra;

// The expected signatures in the table below depend on each of these values, the nonce and the
// timestamp included; a change to one of them means working the signatures out again.
TokenRequestInput FixedInput() {
  TokenRequestInput input;
  input.endpoint = "http://api.kaixin001.example/oauth/request_token";
  input.client_id = "kx-id";
  input.client_secret = "kx-secret";
  input.nonce = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";
  input.timestamp = 1310626611;
  return input;
}

// Signatures worked out apart from this code (HMAC-SHA1 of a hand-written RFC 5849 base string).
TEST(TokenRequest, SignsThePairsInNameOrderForBothFlows) {
  struct Case { const char* name; TokenFlow flow; const char* version; const char* signature; };
  // The signatures are written as they stand in the address, with "+" as %2B and "=" as %3D. The
  // flows differ only by the version at the end of the base string, yet the signatures have
  // nothing in common.
  const Case cases[] = {
      {"kaixin sends 1.0", TokenFlow::kKaixin, "1.0", "gnOkcDus2PKneoNU4ds0FIo5aSo%3D"},
      {"sina sends 1.0a", TokenFlow::kSina, "1.0a", "au%2BBcCwOsgRoBCHod0dvdZKQ%2BQk%3D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TokenRequest request = BuildTokenRequest(c.flow, FixedInput());
    // Here the consumer key comes first, in name order, while the address checked next starts with
    // the nonce and has the consumer key after the version.
    EXPECT_EQ(std::string("GET&http%3A%2F%2Fapi.kaixin001.example%2Foauth%2Frequest_token&"
                          "oauth_consumer_key%3Dkx-id%26oauth_nonce%3D0f1e2d3c4b5a69788796a5b4c3d2e1f0%26"
                          "oauth_signature_method%3DHMAC-SHA1%26oauth_timestamp%3D1310626611%26oauth_version%3D") +
                  c.version,
              request.base_string);
    EXPECT_EQ(std::string("http://api.kaixin001.example/oauth/request_token?oauth_nonce="
                          "0f1e2d3c4b5a69788796a5b4c3d2e1f0&oauth_signature_method=HMAC-SHA1&"
                          "oauth_timestamp=1310626611&oauth_version=") +
                  c.version + "&oauth_consumer_key=kx-id&oauth_signature=" + c.signature,
              request.address);
  }
}

TEST(TokenRequest, EncodesReservedCharactersInValuesAndKey) {
  TokenRequestInput input = FixedInput();
  input.client_id = "a b&c=d";
  input.client_secret = "s&t";
  // A negative number checks the sign: "-" is an unreserved character, so "-5" passes through both
  // encodings unchanged.
  input.timestamp = -5;
  const TokenRequest request = BuildTokenRequest(TokenFlow::kKaixin, input);
  // Encoded once as a value, once more as part of the normalised parameters.
  EXPECT_NE(std::string::npos, request.base_string.find("oauth_consumer_key%3Da%2520b%2526c%253Dd%26"));
  EXPECT_NE(std::string::npos, request.base_string.find("oauth_timestamp%3D-5%26"));
  // In the address the value is encoded once only: the space is %20 here, against %2520 in the
  // base string.
  EXPECT_NE(std::string::npos, request.address.find("&oauth_consumer_key=a%20b%26c%3Dd&"));
  // The key is the encoded secret and "&": a secret "s&t" must not sign like the secret "s" with token "t".
  const std::string plain_key = CalcSignature("s&t&", request.base_string, "HMAC_SHA1");
  // CalcSignature uses its key as given, so encoding the secret is up to BuildTokenRequest.
  // Signing the same base string with a hand-encoded key shows that it did so.
  const std::string encoded_key = CalcSignature("s%26t&", request.base_string, "HMAC_SHA1");
  EXPECT_NE(plain_key, request.signature);
  EXPECT_EQ(encoded_key, request.signature);
}

// The first refused name is the very text sent as oauth_signature_method; only the spelling with
// an underscore selects the algorithm.
TEST(CalcSignature, KnowsOnlyHmacSha1) {
  EXPECT_EQ("", CalcSignature("k", "text", "HMAC-SHA1"));
  EXPECT_EQ("", CalcSignature("k", "text", "PLAINTEXT"));
  // RFC 2202, test case 2.
  EXPECT_EQ("7/zfauXrL6LSdBbV8YTfnCWafHk=", CalcSignature("Jefe", "what do ya want for nothing?", "HMAC_SHA1"));
}

TEST(FormatNonce, GivesThirtyTwoLowerCaseHexDigits) {
  // The bytes cover both halves at 0 and at F, values below 0x10 that need a leading zero, and
  // values above 0x7F that would go wrong if taken as signed.
  const uint8_t bytes[kNonceBytes] = {0x00, 0x01, 0xAB, 0xCD, 0xEF, 0x10, 0x9A, 0xFF,
                                      0x7F, 0x80, 0x0F, 0xF0, 0x55, 0xAA, 0x12, 0x34};
  EXPECT_EQ("0001abcdef109aff7f800ff055aa1234", FormatNonce(bytes));
}

// One reply read by both flows. A null expectation means that no token may come back, which is not
// the same as an empty secret: that is a token, written "T4:".
struct ReplyCase {
  const char* name;
  uint32_t status;
  const char* body;
  const char* kaixin;  // the code token:secret, or null for no token
  const char* sina;
};

// The first row shows the flows' difference: nothing follows S1, so kKaixin finds no closing "&"
// and gives none, while kSina takes the rest. In the row of names inside other pairs, the first
// match follows "=" and the second follows "x", so only the third, right after "&", counts.
const ReplyCase kReplies[] = {
    {"token then secret", 200, "oauth_token=T1&oauth_token_secret=S1", nullptr, "T1:S1"},
    {"an extra pair after them", 200, "oauth_token=T1&oauth_token_secret=S1&oauth_callback_confirmed=true", "T1:S1",
     "T1:S1&oauth_callback_confirmed=true"},
    {"the pairs in another order", 200, "oauth_token_secret=S2&oauth_callback_confirmed=true&oauth_token=T2",
     "T2:S2", "T2:S2&oauth_callback_confirmed=true&oauth_token=T2"},
    {"a name inside another pair does not count", 200,
     "x=oauth_token=bad&xoauth_token=bad&oauth_token=T3&oauth_token_secret=S3&", "T3:S3", "T3:S3&"},
    {"an empty secret", 200, "oauth_token=T4&oauth_token_secret=&x=1", "T4:", "T4:&x=1"},
    {"an empty token", 200, "oauth_token=&oauth_token_secret=S5&", nullptr, nullptr},
    {"no secret", 200, "oauth_token=T6&oauth_callback_confirmed=true", nullptr, nullptr},
    {"no token", 200, "oauth_token_secret=S7&", nullptr, nullptr},
    {"empty", 200, "", nullptr, nullptr},
    {"a name without =", 200, "oauth_token&oauth_token_secret&", nullptr, nullptr},
    {"an error status", 401, "oauth_token=T8&oauth_token_secret=S8&", nullptr, nullptr},
    {"no reply", 0, "oauth_token=T9&oauth_token_secret=S9&", nullptr, nullptr},
    {"any success status", 201, "oauth_token=TA&oauth_token_secret=SA&", "TA:SA", "TA:SA&"},
};

TEST(ParseTokenReply, ReadsEachReplyAsItsFlowSays) {
  for (const ReplyCase& c : kReplies) {
    SCOPED_TRACE(c.name);
    // Runs each row once for each flow, pairing the flow with its own expected column.
    for (const auto& [flow, want] : {std::pair{TokenFlow::kKaixin, c.kaixin}, std::pair{TokenFlow::kSina, c.sina}}) {
      const std::optional<RequestToken> token = ParseTokenReply(flow, c.status, c.body);
      // An assertion and not an expectation, because the token is dereferenced below: a row that
      // expects one but gets none ends the test here.
      ASSERT_EQ(want != nullptr, token.has_value()) << (flow == TokenFlow::kKaixin ? "kaixin" : "sina");
      if (want) {
        // `want` is a C string compared with a std::string, so the texts are compared and not the
        // pointers.
        EXPECT_EQ(want, TokenCode(*token));
      }
    }
  }
}

// The login address ends with the bare parameter name, and the "=" comes from AuthorizeAddress.
// The token's secret "S1" must not show up in the page's address.
TEST(AuthorizeAddress, AppendsTheTokenToTheLoginAddress) {
  EXPECT_EQ("http://api.kaixin001.example/oauth/authorize?oauth_token=T1",
            AuthorizeAddress("http://api.kaixin001.example/oauth/authorize?oauth_token", RequestToken{"T1", "S1"}));
}

}  // namespace
