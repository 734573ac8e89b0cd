// The request-token request and its worker thread.
#include "login/oauth/token_worker_win.h"

#include <utility>

#include "login/net/http_get_win.h"
#include "login/net/library_thread_win.h"

namespace Veldra {
namespace {

// Runs one request-token job on a thread of its own and hands its result over. StartTokenWorker
// packs everything into a heap object that belongs to the thread once it has started;
// TokenWorkerProc runs RunTokenJob, completes the number and posts it to the window. When the post
// fails or something throws, no message will bring the number back, so the worker forgets it and
// lowers the busy counter itself. If Complete refuses the number, nothing is posted and the worker
// leaves the counter alone.
struct WorkerParam {
  std::shared_ptr<TokenHandOver> hand_over;
  uint32_t id = 0;
  TokenJob job;
  HWND window = nullptr;
  UINT message = 0;
  HMODULE module = nullptr;  // the reference the thread holds on this library
};

DWORD WINAPI TokenWorkerProc(void* argument) {
  HMODULE module = nullptr;
  {
    // Must be destroyed inside this block: FreeLibraryAndExitThread does not return, so the
    // destructor of an object still alive there would not run. The module handle is copied out
    // first for the same reason.
    std::unique_ptr<WorkerParam> param(static_cast<WorkerParam*>(argument));
    module = param->module;
    try {
      TokenResult result = RunTokenJob(param->job);
      if (param->hand_over->Complete(param->id, std::move(result)) &&
          !PostMessageA(param->window, param->message, param->id, 0)) {
        param->hand_over->Forget(param->id);
        param->hand_over->LeaveBusy();
      }
    } catch (...) {
      param->hand_over->Forget(param->id);
      param->hand_over->LeaveBusy();
    }
  }
  // Releases the library and ends the thread in one call; after a separate FreeLibrary the code to
  // return to could already be unmapped.
  if (module) FreeLibraryAndExitThread(module, 0);
  return 0;
}

}  // namespace

TokenResult RunTokenJob(const TokenJob& job) {
  TokenResult result;
  // Set first, so that the early returns below give the unreachable address and no code.
  result.address = job.unreachable;
  if (!job.input) return result;
  const TokenRequest request = BuildTokenRequest(job.flow, *job.input);
  const HttpGetReply reply = HttpGetWithStatus(request.address);
  const std::optional<RequestToken> token = ParseTokenReply(job.flow, reply.status, reply.body);
  if (!token) return result;
  result.address = AuthorizeAddress(job.login_url, *token);
  result.code = TokenCode(*token);
  return result;
}

bool StartTokenWorker(std::shared_ptr<TokenHandOver> hand_over, uint32_t id, TokenJob job, HWND window,
                      UINT message, HANDLE* thread) {
  auto param = std::make_unique<WorkerParam>();
  param->hand_over = std::move(hand_over);
  param->id = id;
  param->job = std::move(job);
  param->window = window;
  param->message = message;
  const HANDLE started = StartLibraryThread(&TokenWorkerProc, param.get(), &param->module);
  if (!started) return false;
  // The worker may have freed the object by now; release only gives up the pointer and does not
  // touch what it points to. On the failed start above the unique_ptr still frees it.
  param.release();
  *thread = started;
  return true;
}

}  // namespace Veldra
