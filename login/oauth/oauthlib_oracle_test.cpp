// The request-token requests checked against an independent OAuth implementation: oauthlib (Python) rebuilds
// the base string from the request address and signs it with the consumer secret. Native only.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "login/oauth/request_token.h"
#include "testing/temp_dir.h"

namespace {

using namespace Veldra;

// One answer of the script, read from three output lines in this order: the base string it
// rebuilt, the signature it worked out from the secret, and the signature it found in the address.
struct Oracle {
  std::string base_string;
  std::string signature;
  std::string sent_signature;
};

// Debian's interpreter, where setup installs oauthlib (a user's own python3 on the path may lack it).
std::string Python() {
  // Opening the file only tests that it is there; the stream is never read.
  std::ifstream system_python("/usr/bin/python3");
  return system_python ? "/usr/bin/python3" : "python3";
}

// oauthlib's view of each request: one run of the script for all of them.
std::vector<Oracle> AskOauthlib(const std::vector<std::pair<TokenRequest, std::string>>& requests) {
  testing_support::TempDir dir;
  // The block below closes the file, and so flushes it, before the shell opens it as the script's
  // input.
  const std::string in = (dir.path() / "in.txt").string();
  {
    std::ofstream out(in, std::ios::binary);
    // Two lines for each request, the address and then the secret, so neither may contain a line
    // break.
    for (const auto& [request, secret] : requests) out << request.address << "\n" << secret << "\n";
  }
  // The script's path is a macro that expands to a string literal and joins its neighbours. Error
  // output is folded into the same pipe, so a Python traceback shows up in the message of the exit
  // status check.
  const std::string command = Python() + " '" OAUTHLIB_ORACLE_SCRIPT "' < '" + in + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  std::string output;
  char buffer[4096];
  // Reads to the end of the output before pclose, which waits for the child; a child blocked on a
  // full pipe would otherwise never finish.
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  const int status = pclose(pipe);
  EXPECT_EQ(0, status) << output;
  std::vector<Oracle> answers;
  std::istringstream lines(output);
  Oracle answer;
  // A group cut short is dropped, so missing output shows as a wrong number of answers in the
  // caller's size check.
  while (std::getline(lines, answer.base_string) && std::getline(lines, answer.signature) &&
         std::getline(lines, answer.sent_signature)) {
    answers.push_back(answer);
  }
  return answers;
}

std::string RandomNonce(std::random_device& random) {
  uint8_t bytes[kNonceBytes];
  // Each draw keeps only its low 8 bits, one draw for each byte of the nonce.
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  return FormatNonce(bytes);
}

TEST(OauthlibOracle, AgreesOnBaseStringAndSignatureForBothFlows) {
  std::random_device random;
  struct Case { const char* name; TokenFlow flow; const char* endpoint; const char* key; const char* secret; };
  const Case cases[] = {
      {"kaixin", TokenFlow::kKaixin, "http://api.kaixin001.example/oauth/request_token", "kx-id", "kx-secret"},
      {"sina", TokenFlow::kSina, "http://api.sina.example/oauth/request_token", "xl-id", "xl-secret"},
      {"a port", TokenFlow::kSina, "http://127.0.0.1:8123/oauth/request_token", "1234567890", "abcdef"},
      {"reserved characters in key and secret", TokenFlow::kKaixin, "http://api.kaixin001.example/oauth/request_token",
       "key with/reserved&chars=+~%*", "s&e=c r/e+t~%!"},
      {"the same again", TokenFlow::kSina, "http://api.sina.example/oauth/request_token", "a:b;c,d@e", "&&=="},
  };
  // requests, nonces and cases run in parallel: index i means the same case in each, and the
  // script's answers must come back in that order too.
  std::vector<std::pair<TokenRequest, std::string>> requests;
  std::vector<std::string> nonces;
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  for (const Case& c : cases) {
    TokenRequestInput input;
    input.endpoint = c.endpoint;
    input.client_id = c.key;
    input.client_secret = c.secret;
    input.nonce = RandomNonce(random);
    input.timestamp = now;
    nonces.push_back(input.nonce);
    requests.emplace_back(BuildTokenRequest(c.flow, input), c.secret);
  }
  const std::vector<Oracle> answers = AskOauthlib(requests);
  // Stops the test here if the script failed, since the loop below indexes answers by request.
  ASSERT_EQ(requests.size(), answers.size());
  for (size_t i = 0; i < requests.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(answers[i].base_string, requests[i].first.base_string);
    EXPECT_EQ(answers[i].signature, requests[i].first.signature);
    // Base64 may contain "+", "/" and "=". A "+" left bare in a query is commonly read as a space,
    // so this fails if the signature was not encoded for the address.
    EXPECT_EQ(answers[i].signature, answers[i].sent_signature) << "the address carries the signature intact";
  }
  for (const std::string& nonce : nonces) {
    EXPECT_EQ(32u, nonce.size());
    EXPECT_EQ(std::string::npos, nonce.find_first_not_of("0123456789abcdef")) << nonce;
  }
  EXPECT_NE(nonces[0], nonces[1]);
}

// A wrong secret or a changed parameter is not signed alike: the comparison above can fail.
TEST(OauthlibOracle, NoticesAWrongSecret) {
  TokenRequestInput input;
  input.endpoint = "http://api.sina.example/oauth/request_token";
  input.client_id = "xl-id";
  input.client_secret = "right";
  input.nonce = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";
  input.timestamp = 1310626611;
  // The request is signed with "right" while the script is told "wrong": the signature in the
  // address stays as sent and only the one worked out by the script changes.
  const std::vector<Oracle> answers = AskOauthlib({{BuildTokenRequest(TokenFlow::kSina, input), "wrong"}});
  ASSERT_EQ(1u, answers.size());
  EXPECT_NE(answers[0].signature, answers[0].sent_signature);
}

}  // namespace
