// Running a request-token request: on the calling thread ("kx"), or on a worker thread that hands its result
// back to a window through a posted message ("xl").
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/windows_lean.h"
#include "login/oauth/request_token.h"
#include "login/oauth/token_hand_over.h"

namespace Veldra {

// One request with everything it needs, as copies: the worker touches nothing of the module.
struct TokenJob {
  TokenFlow flow = TokenFlow::kKaixin;
  std::optional<TokenRequestInput> input;  // none: no request (no channel, or no nonce could be had)
  std::string login_url;                   // the channel's authorisation page, ending in the token's name
  std::string unreachable;                 // where the browser goes without a token
};

// The GET of the signed request and its reply: with a token, the partner's authorisation page and the code
// token:secret; without one (no request, no reply, an error status, no token in it) the unreachable address.
// Blocks for the request (bounded by the GET helper's time-outs).
TokenResult RunTokenJob(const TokenJob& job);

// Starts a worker that runs `job`, leaves the result in `hand_over` under `id` (opened by the caller) and posts
// `message` with the id as wParam and 0 as lParam to `window`. A result whose message cannot be posted (the
// window is gone) is forgotten by the worker, which then lowers the busy counter itself.
// The worker holds a reference to this library while it runs. `thread` receives the worker's handle, which the
// caller closes. False when no worker could be started: nothing was done then.
bool StartTokenWorker(std::shared_ptr<TokenHandOver> hand_over, uint32_t id, TokenJob job, HWND window,
                      UINT message, HANDLE* thread);

}  // namespace Veldra
