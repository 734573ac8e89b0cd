// The request-token flows of the chooser: "kx" on the user-interface thread, "xl" on a worker whose result
// comes back through the hand-over table.
#include <utility>

#include "login/config/login_settings_win.h"
#include "login/dialogs/more_login_dlg_win.h"
#include "login/dialogs/oauth_dlg_win.h"
#include "login/module/veldra_module_win.h"
#include "login/oauth/system_token_sources_win.h"
#include "login/routes/cookie_clearing_win.h"
#include "login/veldra_config.h"

namespace Veldra {
namespace {

constexpr char kKaixinChannel[] = "kaixin";
constexpr char kKaixinCookieWord[] = "kaixin001";
constexpr char kSinaChannel[] = "sina";

void ReportLoginType(const char* type) {
  const CVeldra* module = CVeldra::Existing();
  if (IVeldraSink* sink = module ? module->GetSink() : nullptr) sink->OnLoginTypeSelected(type);
}

}  // namespace

TokenFlowSettings DefaultTokenFlowSettings() {
  TokenFlowSettings settings;
  settings.kaixin_endpoint = config::kKaixinRequestTokenEndpoint;
  settings.sina_endpoint = config::kSinaRequestTokenEndpoint;
  settings.unreachable = config::kUnreachableAddress;
  settings.sources = &SystemTokenRequestSources();
  return settings;
}

TokenJob CMoreLoginDlg::TokenJobFor(TokenFlow flow, const std::optional<ChannelCfg>& channel) const {
  TokenJob job;
  job.flow = flow;
  job.unreachable = token_settings_.unreachable;
  if (!channel || !token_settings_.sources) return job;
  const std::optional<std::string> nonce = MakeNonce(*token_settings_.sources);
  if (!nonce) return job;
  TokenRequestInput input;
  input.endpoint = flow == TokenFlow::kKaixin ? token_settings_.kaixin_endpoint : token_settings_.sina_endpoint;
  input.client_id = channel->client_id;
  input.client_secret = channel->client_id_secret;
  input.nonce = *nonce;
  input.timestamp = token_settings_.sources->NowSeconds();
  job.input = std::move(input);
  job.login_url = channel->login_url;
  return job;
}

void CMoreLoginDlg::RequestKaixinToken() {
  // The host's sink may end the module, and this dialog with it, while it hears "kx": the counter is reached
  // through a reference of its own.
  const std::shared_ptr<TokenHandOver> hand_over = hand_over_;
  hand_over->EnterBusy();
  WriteHistoryLoginType(GetStarterCfgIniPath(), "kx");
  CVeldra* module = CVeldra::Existing();
  if (!module) {
    hand_over->LeaveBusy();
    return;
  }
  BeginPartnerLogin(module, true);
  const std::optional<ChannelCfg> channel = module->channels().GetChannel(kKaixinChannel);
  if (!channel) {
    hand_over->LeaveBusy();
    return;
  }
  ClearPartnerCookies(kKaixinCookieWord);
  const TokenResult result = RunTokenJob(TokenJobFor(TokenFlow::kKaixin, channel));
  if (result.code && browser_) browser_->SetCode(*result.code);
  module->Navigate(result.address.c_str());
  ReportLoginType("kx");
  hand_over->LeaveBusy();
}

void CMoreLoginDlg::StartOAuthThread(const std::string& partner_word) {
  oauth_word_ = partner_word;
  // Raised here, before the worker exists: a second click meanwhile finds the route busy.
  hand_over_->EnterBusy();
  WriteHistoryLoginType(GetStarterCfgIniPath(), "xl");
  const CVeldra* module = CVeldra::Existing();
  const std::optional<ChannelCfg> channel =
      module ? module->channels().GetChannel(partner_word) : std::optional<ChannelCfg>();
  TokenJob job = TokenJobFor(partner_word == kSinaChannel ? TokenFlow::kSina : TokenFlow::kKaixin, channel);
  const uint32_t id = hand_over_->Open();
  HANDLE thread = nullptr;
  if (StartTokenWorker(hand_over_, id, job, hwnd(), kNavigateUrlMessage, &thread)) {
    if (oauth_thread_) CloseHandle(oauth_thread_);
    oauth_thread_ = thread;
    return;
  }
  // No worker: the browser goes where a failed request sends it, by the same way.
  hand_over_->Complete(id, TokenResult{job.unreachable, std::nullopt});
  if (!hwnd() || !PostMessageA(hwnd(), kNavigateUrlMessage, id, 0)) {
    hand_over_->Forget(id);
    hand_over_->LeaveBusy();
  }
}

void CMoreLoginDlg::OnNavigateUrl(uint32_t id) {
  const std::shared_ptr<TokenHandOver> hand_over = hand_over_;
  const std::optional<TokenResult> result = hand_over->Take(id);
  if (!result) return;
  if (result->code && browser_) browser_->SetCode(*result->code);
  if (CVeldra* module = CVeldra::Existing()) module->Navigate(result->address.c_str());
  hand_over->LeaveBusy();
}

}  // namespace Veldra
