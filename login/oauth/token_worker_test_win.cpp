// The request-token worker: its result reaches the window through the hand-over table, and a result whose
// window is gone is dropped by the worker, which lowers the busy counter itself.
#include "login/oauth/token_worker_win.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "login/testing/host_window_win.h"
#include "runtime/testing/loopback_http_server_win.h"

namespace {

using runtime_testing::CannedReply;
using runtime_testing::LoopbackHttpServer;
using namespace Veldra;

// Runs the worker against a loopback HTTP server and checks both ends of its hand-over: a posted
// message whose wParam finds the result, and a destroyed window, after which the table is empty
// and the counter lowered. The tests play the caller's part: EnterBusy and Open come before the
// start, and the thread handle is waited for and closed afterwards. The last test runs a job
// directly, without a thread.
constexpr UINT kHandOver = WM_USER + 100;

// Nonce and timestamp are fixed, so only the server's address can vary between runs. The login_url
// ends in the bare parameter name; the "=" and the token are added when the job succeeds.
TokenJob SinaJob(const LoopbackHttpServer& server) {
  TokenJob job;
  job.flow = TokenFlow::kSina;
  TokenRequestInput input;
  input.endpoint = server.Url("/oauth/request_token");
  input.client_id = "xl-id";
  input.nonce = "0f1e2d3c4b5a69788796a5b4c3d2e1f0";
  input.timestamp = 1310626611;
  job.input = input;
  job.login_url = "http://api.sina.example/oauth/authorize?oauth_token";
  job.unreachable = "http://login.veldra.invalid/";
  return job;
}

TEST(TokenWorker, PostsTheNumberOfItsResult) {
  LoopbackHttpServer server;
  CannedReply reply;
  reply.body = "oauth_token=T&oauth_token_secret=S";
  server.SetReply("/oauth/request_token", reply);
  login_testing::HostWindow window(0, 0, 200, 100);
  auto hand_over = std::make_shared<TokenHandOver>();
  hand_over->EnterBusy();
  const uint32_t id = hand_over->Open();
  HANDLE thread = nullptr;
  ASSERT_TRUE(StartTokenWorker(hand_over, id, SinaJob(server), window.hwnd(), kHandOver, &thread));
  // The worker posts before it ends, so once the handle is signalled the message is already queued
  // and a single PeekMessageA, which does not wait, is enough.
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 15000));
  CloseHandle(thread);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, window.hwnd(), kHandOver, kHandOver, PM_REMOVE));
  EXPECT_EQ(id, msg.wParam);
  EXPECT_EQ(0, msg.lParam);
  const auto result = hand_over->Take(static_cast<uint32_t>(msg.wParam));
  ASSERT_TRUE(result);
  EXPECT_EQ("http://api.sina.example/oauth/authorize?oauth_token=T", result->address);
  EXPECT_EQ("T:S", result->code.value_or("<none>"));
  EXPECT_TRUE(hand_over->IsBusy()) << "the window's handler lowers it";
}

TEST(TokenWorker, DropsAResultWhoseWindowIsGone) {
  LoopbackHttpServer server;
  auto hand_over = std::make_shared<TokenHandOver>();
  HWND gone = nullptr;
  {
    // Lives only for this block, so that gone keeps the handle value of a window that no longer
    // exists.
    login_testing::HostWindow window(0, 0, 200, 100);
    gone = window.hwnd();
  }
  ASSERT_FALSE(IsWindow(gone));
  hand_over->EnterBusy();
  const uint32_t id = hand_over->Open();
  HANDLE thread = nullptr;
  ASSERT_TRUE(StartTokenWorker(hand_over, id, SinaJob(server), gone, kHandOver, &thread));
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, 15000));
  CloseHandle(thread);
  EXPECT_EQ(0u, hand_over->pending()) << "the result was freed";
  EXPECT_FALSE(hand_over->IsBusy()) << "and the counter lowered";
}

TEST(RunTokenJob, WithoutARequestGoesToTheUnreachableAddress) {
  // The input stays empty, so the job returns before it builds a request or touches the network.
  TokenJob job;
  job.unreachable = "http://login.veldra.invalid/";
  const TokenResult result = RunTokenJob(job);
  EXPECT_EQ(job.unreachable, result.address);
  EXPECT_FALSE(result.code);
}

}  // namespace
