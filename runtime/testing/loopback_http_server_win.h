// Test peer: an HTTP server on 127.0.0.1 (an ephemeral port) that answers each request with a canned reply
// chosen by its path: a status, header lines sent as written, a body, and on request a pause before the
// reply, a body trickled in pieces, or a connection closed part-way through the body. It records every
// request it read. One request per connection; the connection is closed after the reply.
//
//   LoopbackHttpServer server;
//   CannedReply reply;  reply.body = "hello";  reply.headers = {{"Content-Type", "text/plain"}};
//   server.SetReply("/poll", reply);
//   ... visit server.Url("/poll?user=1") ...;  server.WaitForRequests(1, 5000);
//
// Threads: one accepting thread and one thread per connection, all stopped and joined by the destructor
// (every wait they do also ends on the stop); the setters and readers may be called from any thread.
// Edge: a request whose path has no reply gets 404 "Not Found" with the body "no canned reply".
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/windows_lean.h"
#include "runtime/testing/winsock_session_win.h"

namespace runtime_testing {

struct CannedReply {
  int status = 200;
  std::string reason = "OK";
  std::vector<std::pair<std::string, std::string>> headers;  // sent in this order as "name: value"
  std::string body;
  // Added after the listed headers unless switched off (or a listed header of that name is there already).
  bool add_content_length = true;  // the whole body's length, also when the connection closes earlier
  bool add_connection_close = true;
  // The connection is closed after this many body bytes (a close mid-body); the default sends it all.
  size_t close_after_body_bytes = static_cast<size_t>(-1);
  uint32_t delay_before_ms = 0;  // a pause before the status line
  size_t piece_bytes = 0;        // with a pause: the body goes in pieces of this size ...
  uint32_t piece_pause_ms = 0;   // ... with this pause between two pieces
};

struct RecordedRequest {
  std::string method;
  std::string target;   // as sent: path and query
  std::string version;  // "HTTP/1.1"
  std::vector<std::pair<std::string, std::string>> headers;  // in order, the value without leading blanks
  std::string body;     // Content-Length bytes, when the request had that header

  // The first header of that name, compared without regard to ASCII case; "" when absent.
  std::string Header(const std::string& name) const;
};

class LoopbackHttpServer {
 public:
  // Listening when constructed; port() is 0 when that failed.
  LoopbackHttpServer();
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  uint16_t port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by `target` (which starts with "/").
  std::string Url(const std::string& target) const;

  // The reply for requests whose target, with any query string removed, is `path`.
  void SetReply(const std::string& path, const CannedReply& reply);
  // A reply computed from each request, asked before the canned replies; return false to fall back to them.
  void SetResponder(std::function<bool(const RecordedRequest&, CannedReply*)> responder);

  std::vector<RecordedRequest> Requests() const;
  // True once at least `count` requests were read, false after `timeout_ms`.
  bool WaitForRequests(size_t count, uint32_t timeout_ms) const;

 private:
  void AcceptLoop();
  void Serve(SOCKET connection);
  CannedReply ReplyFor(const RecordedRequest& request);

  WinsockSession winsock_;
  SOCKET listener_ = INVALID_SOCKET;
  uint16_t port_ = 0;
  HANDLE stop_ = nullptr;  // manual reset: set once by the destructor
  std::thread acceptor_;

  mutable std::mutex mu_;
  mutable std::condition_variable request_seen_;                       // notified after each request
  std::map<std::string, CannedReply> replies_;                          // guarded by mu_
  std::function<bool(const RecordedRequest&, CannedReply*)> responder_;  // guarded by mu_
  std::vector<RecordedRequest> requests_;                               // guarded by mu_
  std::vector<std::thread> connections_;                                // guarded by mu_
};

}  // namespace runtime_testing
