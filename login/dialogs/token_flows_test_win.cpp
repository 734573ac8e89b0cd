// The request-token routes "kx" and "xl" over the module, the browser double and a loopback token endpoint: the
// request line as built, the reply taken pair by pair, where the browser dialog goes, the busy counter around
// a request, one request for a double click, and a hand-over message nobody sent.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "login/dialogs/partner_login_test_fixture_win.h"
#include "login/oauth/request_token.h"
#include "login/veldra_config.h"

namespace {

using login_testing::PartnerLoginTest;
using login_testing::PumpFor;
using login_testing::PumpUntil;
using runtime_testing::CannedReply;
using runtime_testing::RecordedRequest;
using Veldra::CMoreLoginDlg;

// Both prefixes stop before the equals sign; the tests append "=" and the token, as in "=KxT".
constexpr char kKaixinPage[] = "http://api.kaixin001.example/oauth/authorize?oauth_token";
constexpr char kSinaPage[] = "http://api.sina.example/oauth/authorize?oauth_token";

// Splits the query in its order of arrival and keeps duplicates, so a test can check the order of
// the parameters too. Values stay percent-encoded, and a target without a question mark gives an
// empty list.
std::vector<std::pair<std::string, std::string>> QueryPairs(const std::string& target) {
  std::vector<std::pair<std::string, std::string>> pairs;
  const size_t question = target.find('?');
  if (question == std::string::npos) return pairs;
  size_t at = question + 1;
  // With "<=" a query that ends in "&" still yields a last, empty pair: for "?a=1&" the result is
  // ("a", "1") and ("", "").
  while (at <= target.size()) {
    size_t end = target.find('&', at);
    if (end == std::string::npos) end = target.size();
    const std::string pair = target.substr(at, end - at);
    const size_t equals = pair.find('=');
    // Only the first equals sign divides, so "a=b=c" becomes "a" and "b=c"; a name without one
    // gets an empty value.
    pairs.emplace_back(pair.substr(0, equals), equals == std::string::npos ? "" : pair.substr(equals + 1));
    at = end + 1;
  }
  return pairs;
}

// Returns the first match. The marker for a missing name differs from the empty string, so a
// parameter sent without a value is not mistaken for one that was not sent.
std::string Value(const std::vector<std::pair<std::string, std::string>>& pairs, const std::string& name) {
  for (const auto& [key, value] : pairs) {
    if (key == name) return value;
  }
  return "<absent>";
}

// Sixteen bytes written as two lowercase hex digits each; uppercase digits are refused.
bool IsNonce(const std::string& text) {
  return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Fixed sources, to show that the flows take their nonce and time from the ones they are given.
class FixedSources final : public Veldra::TokenRequestSources {
 public:
  // Counts up from 0xA0, so sixteen bytes give the nonce "a0a1" up to "af", which a test can spell
  // out.
  bool RandomBytes(uint8_t* out, size_t size) override {
    if (fail) return false;
    for (size_t i = 0; i < size; ++i) out[i] = static_cast<uint8_t>(0xA0 + i);
    return true;
  }
  int64_t NowSeconds() override { return 1310626611; }
  // When set, RandomBytes reports failure, which leaves the flow without a nonce.
  bool fail = false;
};

class TokenFlowTest : public PartnerLoginTest {
 protected:
  // Sets the answer for one partner's path, such as "/sina/oauth/request_token". The delay holds
  // the reply back, which keeps a worker's request running while a test acts on the dialog.
  void Reply(const std::string& partner, uint32_t status, const std::string& body, uint32_t delay_ms = 0) {
    CannedReply reply;
    reply.status = static_cast<int>(status);
    reply.reason = status == 200 ? "OK" : "Refused";
    reply.body = body;
    reply.delay_before_ms = delay_ms;
    token_server_.SetReply("/" + partner + "/oauth/request_token", reply);
  }
  // Starts "xl" and waits until its result was handed over.
  bool RunSina() {
    chooser()->OnLoginSina(nullptr);
    // The counter is raised before OnLoginSina returns, so this cannot end too early, and
    // OnNavigateUrl lowers it only after navigating, so the new address can be read at once.
    // Messages must be pumped here, since the result arrives as a posted message; a timeout gives
    // false.
    return PumpUntil([&] { return !chooser()->IsBusy(); }, 15000);
  }
  std::vector<RecordedRequest> Requests() const { return token_server_.Requests(); }
};

// "kx" runs wholly inside the call, so its request, navigation and report can be checked without
// pumping messages.
TEST_F(TokenFlowTest, KaixinRequestArrivesAsBuiltAndOpensTheAuthorizationPage) {
  // The third pair matters: this flow accepts a secret only when an "&" follows it.
  Reply("kaixin", 200, "oauth_token=KxT&oauth_token_secret=KxS&oauth_callback_confirmed=true");
  const int64_t before = static_cast<int64_t>(std::time(nullptr));
  EXPECT_EQ(S_OK, chooser()->OnLoginKaixin(nullptr));
  EXPECT_FALSE(chooser()->IsBusy());

  const std::vector<RecordedRequest> requests = Requests();
  ASSERT_EQ(1u, requests.size());
  const RecordedRequest& request = requests[0];
  EXPECT_EQ("GET", request.method);
  EXPECT_EQ("KvraGetHttpReq", request.Header("User-Agent"));
  const auto pairs = QueryPairs(request.target);
  std::vector<std::string> names;
  for (const auto& pair : pairs) names.push_back(pair.first);
  EXPECT_EQ((std::vector<std::string>{"oauth_nonce", "oauth_signature_method", "oauth_timestamp", "oauth_version",
                                      "oauth_consumer_key", "oauth_signature"}),
            names);
  EXPECT_EQ("HMAC-SHA1", Value(pairs, "oauth_signature_method"));
  EXPECT_EQ("1.0", Value(pairs, "oauth_version"));
  EXPECT_EQ("kx-id", Value(pairs, "oauth_consumer_key"));
  EXPECT_TRUE(IsNonce(Value(pairs, "oauth_nonce"))) << Value(pairs, "oauth_nonce");
  const int64_t timestamp = std::stoll(Value(pairs, "oauth_timestamp"));
  // The line was stamped during the call, so five minutes either way only allows for a clock that
  // moves.
  EXPECT_LE(before - 300, timestamp);
  EXPECT_GE(before + 300, timestamp);
  // The whole line is the one the signing code builds for that nonce and time (the channel has no secret).
  Veldra::TokenRequestInput input;
  input.endpoint = token_server_.Url("/kaixin/oauth/request_token");
  input.client_id = "kx-id";
  input.nonce = Value(pairs, "oauth_nonce");
  input.timestamp = timestamp;
  // Nonce and time are read back from the request because they differ on every run; with them the
  // builder must give the same address, signature included.
  EXPECT_EQ(Veldra::BuildTokenRequest(Veldra::TokenFlow::kKaixin, input).address, token_server_.Url(request.target));

  EXPECT_EQ(std::vector<std::string>{std::string(kKaixinPage) + "=KxT"}, Navigations());
  EXPECT_EQ("KxT:KxS", oauth()->code());
  EXPECT_EQ(std::vector<std::string>{"0:kx"}, sink_.Calls());
  EXPECT_EQ("kx", History());
  EXPECT_EQ("kx", oauth()->active_route().type);

  // A second request has a nonce of its own.
  chooser()->OnLoginKaixin(nullptr);
  ASSERT_EQ(2u, Requests().size());
  EXPECT_NE(Value(pairs, "oauth_nonce"), Value(QueryPairs(Requests()[1].target), "oauth_nonce"));
}

// The first half looks at the state between the click and the hand-over. It holds still even if
// the worker is quick, because the posted result is not handled until PumpUntil runs.
TEST_F(TokenFlowTest, SinaWorkerHandsItsTokenToTheBrowserDialog) {
  Reply("sina", 200, "oauth_token=XlT&oauth_token_secret=XlS");
  browser_->FireDocumentComplete(nullptr, L"http://login.xunyou.example/auth?page");  // a page was shown
  const size_t before = Navigations().size();
  chooser()->OnLoginSina(nullptr);
  EXPECT_TRUE(chooser()->IsBusy()) << "raised before the worker runs";
  EXPECT_EQ(std::vector<std::string>{"0:xl"}, sink_.Calls()) << "the host hears the route at once";
  EXPECT_EQ("xl", History());
  EXPECT_TRUE(IsWindowVisible(wait())) << "the wait dialog shows while the request runs";
  EXPECT_FALSE(IsWindowVisible(oauth()->hwnd()));
  ASSERT_TRUE(PumpUntil([&] { return !chooser()->IsBusy(); }, 15000));
  ASSERT_EQ(before + 1, Navigations().size());
  EXPECT_EQ(std::string(kSinaPage) + "=XlT", Navigations().back());
  EXPECT_EQ("XlT:XlS", oauth()->code());
  // Taking the result also removes its entry from the table, so nothing may remain pending.
  EXPECT_EQ(0u, chooser()->pending_token_requests());
  const auto pairs = QueryPairs(Requests().at(0).target);
  EXPECT_EQ("1.0a", Value(pairs, "oauth_version"));
  EXPECT_EQ("xl-id", Value(pairs, "oauth_consumer_key"));
}

// The two flows read a reply differently: "kx" wants an "&" after the secret, while "xl" takes
// everything to the end, so "S4&more=1" is its secret. Without a usable token both still navigate
// once, to the unreachable address.
TEST_F(TokenFlowTest, EachFlowReadsItsReplyAndGoesNowhereWithoutAToken) {
  const std::string unreachable = Veldra::config::kUnreachableAddress;
  struct Case { const char* name; const char* partner; uint32_t status; const char* body; std::string address;
                const char* code; };
  const Case cases[] = {
      {"kx: a secret must be followed by &", "kaixin", 200, "oauth_token=T1&oauth_token_secret=S1", unreachable, ""},
      {"kx: pairs in another order", "kaixin", 200, "oauth_token_secret=S2&a=b&oauth_token=T2",
       std::string(kKaixinPage) + "=T2", "T2:S2"},
      {"kx: an error status", "kaixin", 401, "oauth_token=T3&oauth_token_secret=S3&", unreachable, ""},
      {"xl: the secret runs to the end", "sina", 200, "oauth_token=T4&oauth_token_secret=S4&more=1",
       std::string(kSinaPage) + "=T4", "T4:S4&more=1"},
      {"xl: no token", "sina", 200, "oauth_problem=signature_invalid", unreachable, ""},
      {"xl: no reply at all", "sina", 404, "", unreachable, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The flows set a code only when they got one, so without this a failing row would still show
    // the code of the row before, such as "T2:S2".
    oauth()->SetCode("");
    Reply(c.partner, c.status, c.body);
    const size_t before = Navigations().size();
    // "kx" is finished when the call returns; "xl" needs its posted result pumped.
    if (std::string(c.partner) == "kaixin") {
      chooser()->OnLoginKaixin(nullptr);
    } else {
      ASSERT_TRUE(RunSina());
    }
    const std::vector<std::string> after = Navigations();
    ASSERT_EQ(before + 1, after.size());
    EXPECT_EQ(c.address, after.back());
    EXPECT_EQ(c.code, oauth()->code());
    EXPECT_FALSE(chooser()->IsBusy());
  }
}

// The flows differ here: "kx" looks its channel up first and stops there, while "xl" starts its
// worker with a job that holds no request and so ends at the unreachable address.
TEST_F(TokenFlowTest, AMissingChannelSendsNoRequest) {
  dir_.Write("Oauth.xml", "<channels>" + login_testing::ChannelXml("xunyou", "xy-id", "http://x.example/a",
                                                                    "http://x.example/b") + "</channels>");
  // The module is started again so that it works from the channel file just written, which has
  // neither "kaixin" nor "sina".
  ASSERT_NO_FATAL_FAILURE(Restart());
  chooser()->OnLoginKaixin(nullptr);
  EXPECT_TRUE(Navigations().empty()) << "kx without its channel goes nowhere";
  EXPECT_TRUE(sink_.Calls().empty());
  // The type is written before the channel is looked up, so it is recorded although the route then
  // stops.
  EXPECT_EQ("kx", History());
  EXPECT_FALSE(chooser()->IsBusy());

  ASSERT_TRUE(RunSina());
  EXPECT_EQ(std::vector<std::string>{Veldra::config::kUnreachableAddress}, Navigations())
      << "xl without its channel goes to the unreachable address";
  EXPECT_EQ(std::vector<std::string>{"0:xl"}, sink_.Calls());
  EXPECT_TRUE(Requests().empty());
  const std::string unreachable = Veldra::config::kUnreachableAddress;
  EXPECT_NE(std::string::npos, unreachable.find(".invalid/")) << "a host nobody can register";
}

TEST_F(TokenFlowTest, TheFlowsTakeTheirNonceAndTimeFromTheGivenSources) {
  // The settings keep only a pointer to this object, so it has to outlive the flows started below.
  FixedSources sources;
  // Starting from the present settings keeps the endpoints on the loopback server; only the
  // sources are exchanged.
  Veldra::TokenFlowSettings settings = chooser()->token_flow_settings();
  settings.sources = &sources;
  chooser()->SetTokenFlowSettings(settings);
  Reply("kaixin", 200, "oauth_token=T&oauth_token_secret=S&");
  chooser()->OnLoginKaixin(nullptr);
  ASSERT_EQ(1u, Requests().size());
  const auto pairs = QueryPairs(Requests()[0].target);
  EXPECT_EQ("a0a1a2a3a4a5a6a7a8a9aaabacadaeaf", Value(pairs, "oauth_nonce"));
  EXPECT_EQ("1310626611", Value(pairs, "oauth_timestamp"));

  // TokenJobFor then returns a job without a request, so the server's count stays at one and the
  // browser is sent to the unreachable address.
  sources.fail = true;
  chooser()->OnLoginKaixin(nullptr);
  EXPECT_EQ(1u, Requests().size()) << "no request without a nonce";
  EXPECT_EQ(Veldra::config::kUnreachableAddress, Navigations().back());
}

// The delayed reply keeps the first request running through the next three clicks. Each of them
// finds the counter raised and returns, so one report, one request and one navigation remain.
TEST_F(TokenFlowTest, ADoubleClickStartsOneRequestAndBusyRoutesWait) {
  Reply("sina", 200, "oauth_token=T&oauth_token_secret=S", /*delay_ms=*/300);
  chooser()->OnLoginSina(nullptr);
  chooser()->OnLoginSina(nullptr);
  chooser()->OnLoginXunyou(nullptr);
  chooser()->OnLoginKaixin(nullptr);
  EXPECT_EQ(std::vector<std::string>{"0:xl"}, sink_.Calls());
  ASSERT_TRUE(PumpUntil([&] { return !chooser()->IsBusy(); }, 15000));
  EXPECT_EQ(1u, Requests().size());
  EXPECT_EQ(std::vector<std::string>{std::string(kSinaPage) + "=T"}, Navigations());
  EXPECT_EQ(0u, chooser()->pending_token_requests());
}

TEST_F(TokenFlowTest, AForgedHandOverMessageIsIgnored) {
  Reply("sina", 200, "oauth_token=T&oauth_token_secret=S", /*delay_ms=*/300);
  chooser()->OnLoginSina(nullptr);
  // Waits until the server has the request, so the messages below arrive while its result is still
  // open and not finished.
  ASSERT_TRUE(token_server_.WaitForRequests(1, 10000));
  // Any process can post the message: numbers of results nobody finished, and a pointer-looking value.
  std::string heap_text = "http://evil.example/";
  // The value is only ever looked up as a number in the hand-over table, not followed as an
  // address, and an entry without a finished result is not given out.
  for (WPARAM forged : {WPARAM(0), WPARAM(1), WPARAM(2), WPARAM(0xFFFFFFFF), reinterpret_cast<WPARAM>(&heap_text)}) {
    PostMessageA(chooser()->hwnd(), CMoreLoginDlg::kNavigateUrlMessage, forged, 0);
  }
  // Much shorter than the 300 ms delay, so the posted messages are handled before the real reply
  // arrives.
  PumpFor(50);
  EXPECT_TRUE(Navigations().empty());
  EXPECT_TRUE(chooser()->IsBusy()) << "the running request is still awaited";
  ASSERT_TRUE(PumpUntil([&] { return !chooser()->IsBusy(); }, 15000));
  EXPECT_EQ(std::vector<std::string>{std::string(kSinaPage) + "=T"}, Navigations());
  // The same message again, once handed over, finds nothing.
  for (WPARAM repeated = 0; repeated < 8; ++repeated) {
    // OnNavigateUrl returns when nothing can be taken, before it navigates or lowers the counter.
    PostMessageA(chooser()->hwnd(), CMoreLoginDlg::kNavigateUrlMessage, repeated, 0);
  }
  PumpFor(50);
  EXPECT_EQ(1u, Navigations().size());
  EXPECT_FALSE(chooser()->IsBusy()) << "the counter is lowered once";
}

}  // namespace
