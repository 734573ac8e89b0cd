// A small HTTP server on 127.0.0.1 for the login client's tests: it records each request's head and answers with
// a chosen status, header lines and body, optionally holding its answer until the test lets it go.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/windows_lean.h"

namespace login_testing {

struct HttpResponse {
  int status = 200;
  std::vector<std::string> headers;  // whole lines without CR LF ("Set-Cookie: a=b")
  std::string body;
};

// Threads: one serving thread; every public member may be called from any other thread.
// Edge: every wait is bounded; the destructor stops the thread (a held answer is let go first).
class LoopbackHttpServer {
 public:
  LoopbackHttpServer();
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  bool listening() const { return port_ != 0; }
  uint16_t port() const { return port_; }
  std::string Url(const std::string& path) const;

  void SetResponse(const HttpResponse& response);
  // Answers wait until Release (or the destructor).
  void Hold();
  void Release();

  // True once `count` requests have arrived, within `timeout_ms`.
  bool WaitForRequests(size_t count, uint32_t timeout_ms) const;
  std::vector<std::string> Requests() const;  // each request's head, CR LF lines, up to the empty line

  // The value of the first header `name` (any case) in a request head; empty when absent.
  static std::string HeaderValue(const std::string& head, const std::string& name);

 private:
  void Serve();
  void Answer(SOCKET client);

  SOCKET listener_ = INVALID_SOCKET;
  uint16_t port_ = 0;
  mutable std::mutex mu_;
  mutable std::condition_variable changed_;
  HttpResponse response_;         // guarded by mu_
  std::vector<std::string> requests_;  // guarded by mu_
  bool held_ = false;             // guarded by mu_
  bool stopping_ = false;         // guarded by mu_
  std::thread thread_;
};

}  // namespace login_testing
