// The loopback HTTP server of the tests.
#include "runtime/testing/loopback_http_server_win.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace runtime_testing {
namespace {

constexpr DWORD kRequestTimeoutMs = 10000;  // to read one request head and body
constexpr DWORD kWriteTimeoutMs = 10000;    // for each blocked write
constexpr DWORD kDrainTimeoutMs = 2000;     // for the client to close after the reply
constexpr size_t kMaxHead = 64 * 1024;
constexpr size_t kMaxBody = 1024 * 1024;

// Folds only A to Z, so the result does not depend on the locale: "Content-Length" equals
// "content-length", while other bytes must match exactly.
bool SameLetters(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// A connection in event mode: every wait also ends when the server stops, and none is longer than asked.
// Closes the socket when it goes.
class EventSocket {
 public:
  // Takes over `socket` but only borrows `stop`. WSAEventSelect makes the socket non-blocking and
  // replaces the event association that an accepted socket inherits from its listener.
  EventSocket(SOCKET socket, HANDLE stop) : socket_(socket), stop_(stop), event_(WSACreateEvent()) {
    WSAEventSelect(socket_, event_, FD_READ | FD_WRITE | FD_CLOSE);
  }
  ~EventSocket() {
    closesocket(socket_);
    WSACloseEvent(event_);
  }
  EventSocket(const EventSocket&) = delete;
  EventSocket& operator=(const EventSocket&) = delete;

  // Bytes read (0: the peer closed), or -1 on a failure, a stop or the deadline.
  int Read(char* buffer, int size, DWORD deadline) {
    for (;;) {
      // Tries first and waits only when nothing is there, so the deadline matters only once a read
      // would block. A wake-up for another event, such as FD_WRITE, just leads to another try.
      const int got = recv(socket_, buffer, size, 0);
      if (got >= 0) return got;
      if (WSAGetLastError() != WSAEWOULDBLOCK || !Wait(deadline)) return -1;
    }
  }

  bool WriteAll(const char* bytes, size_t size) {
    size_t done = 0;
    while (done < size) {
      const int sent = send(socket_, bytes + done, static_cast<int>(size - done), 0);
      if (sent > 0) {
        done += static_cast<size_t>(sent);
        continue;
      }
      // A full send buffer is the only failure worth waiting for. Each wait gets a fresh deadline,
      // so a slow client that keeps reading is not cut off by the length of the whole reply.
      if (sent == 0 || WSAGetLastError() != WSAEWOULDBLOCK || !Wait(GetTickCount() + kWriteTimeoutMs)) {
        return false;
      }
    }
    return true;
  }

  // False when the server stopped during the pause.
  bool Pause(DWORD ms) { return ms == 0 || WaitForSingleObject(stop_, ms) == WAIT_TIMEOUT; }

  // Sends the end of the stream, then reads until the client closes (bounded), so that closing the socket
  // never resets a reply the client has not read yet.
  void Finish() {
    shutdown(socket_, SD_SEND);
    // Taken once, so all waits of the drain share the same two seconds.
    const DWORD deadline = GetTickCount() + kDrainTimeoutMs;
    char sink[4096];
    while (Read(sink, sizeof(sink), deadline) > 0) {
    }
  }

 private:
  bool Wait(DWORD deadline) {
    const DWORD now = GetTickCount();
    // Unsigned subtraction stays right when the tick count wraps: now 0xFFFFFF00 and deadline
    // 0x2610 leave 0x2710, which is 10000 ms. A deadline missed by 5 ms gives 0xFFFFFFFB, so
    // values in the upper half mean it has passed.
    const DWORD left = deadline - now;
    if (left == 0 || left >= 0x80000000u) return false;
    HANDLE handles[2] = {stop_, event_};
    // The lowest signalled index is reported, so a stop wins over socket activity when both are
    // set.
    if (WaitForMultipleObjects(2, handles, FALSE, left) != WAIT_OBJECT_0 + 1) return false;
    WSANETWORKEVENTS events;
    WSAEnumNetworkEvents(socket_, event_, &events);  // resets the event
    return true;
  }

  SOCKET socket_;
  HANDLE stop_;
  WSAEVENT event_;
};

// Reads one request: the head up to its blank line and, after it, Content-Length bytes of body.
bool ReadRequest(EventSocket* connection, RecordedRequest* request) {
  const DWORD deadline = GetTickCount() + kRequestTimeoutMs;
  std::string data;
  size_t head_end = std::string::npos;
  char buffer[4096];
  // Searches all the data again after each read, because the blank line may be split between two
  // reads.
  while ((head_end = data.find("\r\n\r\n")) == std::string::npos) {
    // Tested before a read, so a head may pass the limit by up to one buffer.
    if (data.size() > kMaxHead) return false;
    const int got = connection->Read(buffer, sizeof(buffer), deadline);
    if (got <= 0) return false;
    data.append(buffer, static_cast<size_t>(got));
  }
  // Keeps the line break of the last header line, so each line in `head` ends with one and the
  // search in the loop below finds it. For "GET / HTTP/1.1" without headers, head_end is 14,
  // `head` has 16 characters and the loop does not run.
  const std::string head = data.substr(0, head_end + 2);
  size_t line_end = head.find("\r\n");
  const std::string request_line = head.substr(0, line_end);
  const size_t first = request_line.find(' ');
  // Without a first space the search starts at npos and fails too; npos + 1 would wrap to 0. In
  // "GET /a HTTP/1.1" the spaces are at 3 and 6, so the target is the 2 characters from 4.
  const size_t second = request_line.find(' ', first == std::string::npos ? first : first + 1);
  if (first == std::string::npos || second == std::string::npos) return false;
  request->method = request_line.substr(0, first);
  request->target = request_line.substr(first + 1, second - first - 1);
  request->version = request_line.substr(second + 1);
  for (size_t at = line_end + 2; at < head.size(); at = line_end + 2) {
    line_end = head.find("\r\n", at);
    const std::string line = head.substr(at, line_end - at);
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    const size_t value = line.find_first_not_of(" \t", colon + 1);
    request->headers.emplace_back(line.substr(0, colon),
                                  value == std::string::npos ? std::string() : line.substr(value));
  }
  const std::string length_text = request->Header("Content-Length");
  // A missing or non-numeric length gives 0, hence an empty body. A number too large for strtoul
  // comes back as its maximum, which the next check rejects.
  const size_t length = static_cast<size_t>(std::strtoul(length_text.c_str(), nullptr, 10));
  if (length > kMaxBody) return false;
  // The reads for the head may already have taken the start of the body, or all of it.
  request->body = data.substr(head_end + 4);
  while (request->body.size() < length) {
    const int got = connection->Read(buffer, sizeof(buffer), deadline);
    if (got <= 0) return false;
    request->body.append(buffer, static_cast<size_t>(got));
  }
  // Drops bytes received beyond Content-Length.
  request->body.resize(length);
  return true;
}

// Lets a listed header replace the automatic one, whatever its letter case, so ReplyHead does not
// send it twice.
bool HasHeader(const CannedReply& reply, const char* name) {
  for (const auto& header : reply.headers) {
    if (SameLetters(header.first, name)) return true;
  }
  return false;
}

std::string ReplyHead(const CannedReply& reply) {
  char status[64];
  // Only the number goes through the fixed buffer; the reason is appended as a string and may be
  // of any length.
  std::snprintf(status, sizeof(status), "HTTP/1.1 %d ", reply.status);
  std::string head = status + reply.reason + "\r\n";
  for (const auto& header : reply.headers) head += header.first + ": " + header.second + "\r\n";
  if (reply.add_content_length && !HasHeader(reply, "Content-Length")) {
    head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
  }
  if (reply.add_connection_close && !HasHeader(reply, "Connection")) head += "Connection: close\r\n";
  return head + "\r\n";
}

}  // namespace

std::string RecordedRequest::Header(const std::string& name) const {
  for (const auto& header : headers) {
    if (SameLetters(header.first, name)) return header.second;
  }
  return std::string();
}

LoopbackHttpServer::LoopbackHttpServer() : stop_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
  listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (listener_ == INVALID_SOCKET || stop_ == nullptr) return;
  sockaddr_in at = {};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof(at);
  // Port 0 in `at` lets the system choose; getsockname then writes the chosen port back into `at`.
  if (bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof(at)) != 0 || listen(listener_, SOMAXCONN) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &length) != 0) {
    return;
  }
  port_ = ntohs(at.sin_port);
  // Started last, when port_ is set. Clients that connect before the thread runs wait in the
  // backlog.
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

// The order matters: once the acceptor is joined, no connection thread can be added. The threads
// are joined without mu_, since Serve needs that lock to finish, and the handles are closed only
// when no thread uses them.
LoopbackHttpServer::~LoopbackHttpServer() {
  if (stop_ != nullptr) SetEvent(stop_);
  if (acceptor_.joinable()) acceptor_.join();
  std::vector<std::thread> connections;
  {
    std::lock_guard<std::mutex> lock(mu_);
    connections.swap(connections_);
  }
  for (std::thread& connection : connections) connection.join();
  if (listener_ != INVALID_SOCKET) closesocket(listener_);
  if (stop_ != nullptr) CloseHandle(stop_);
}

std::string LoopbackHttpServer::Url(const std::string& target) const {
  return "http://127.0.0.1:" + std::to_string(port_) + target;
}

void LoopbackHttpServer::SetReply(const std::string& path, const CannedReply& reply) {
  std::lock_guard<std::mutex> lock(mu_);
  replies_[path] = reply;
}

void LoopbackHttpServer::SetResponder(std::function<bool(const RecordedRequest&, CannedReply*)> responder) {
  std::lock_guard<std::mutex> lock(mu_);
  responder_ = std::move(responder);
}

std::vector<RecordedRequest> LoopbackHttpServer::Requests() const {
  std::lock_guard<std::mutex> lock(mu_);
  return requests_;
}

bool LoopbackHttpServer::WaitForRequests(size_t count, uint32_t timeout_ms) const {
  std::unique_lock<std::mutex> lock(mu_);
  // The condition is tested before waiting, so requests that were already recorded count.
  return request_seen_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                                [&] { return requests_.size() >= count; });
}

void LoopbackHttpServer::AcceptLoop() {
  WSAEVENT ready = WSACreateEvent();
  WSAEventSelect(listener_, ready, FD_ACCEPT);
  HANDLE handles[2] = {stop_, ready};
  while (WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
    WSANETWORKEVENTS events;
    WSAEnumNetworkEvents(listener_, ready, &events);
    // One event can stand for several connections, so this accepts until none is left; the event
    // mode keeps accept from blocking.
    for (;;) {
      const SOCKET connection = accept(listener_, nullptr, nullptr);
      if (connection == INVALID_SOCKET) break;
      std::lock_guard<std::mutex> lock(mu_);
      connections_.emplace_back([this, connection] { Serve(connection); });
    }
  }
  WSAEventSelect(listener_, nullptr, 0);
  WSACloseEvent(ready);
}

CannedReply LoopbackHttpServer::ReplyFor(const RecordedRequest& request) {
  std::lock_guard<std::mutex> lock(mu_);
  CannedReply reply;
  // Runs with mu_ held, so responder calls never overlap, and a responder must not call this
  // server's setters or readers, which take the same lock.
  if (responder_ && responder_(request, &reply)) return reply;
  // Without a '?' find gives npos and substr keeps the whole target; "/poll?user=8" becomes
  // "/poll".
  const auto found = replies_.find(request.target.substr(0, request.target.find('?')));
  if (found != replies_.end()) return found->second;
  reply.status = 404;
  reply.reason = "Not Found";
  reply.body = "no canned reply";
  return reply;
}

void LoopbackHttpServer::Serve(SOCKET socket) {
  EventSocket connection(socket, stop_);
  RecordedRequest request;
  // A request that is not read completely is neither recorded nor answered; the socket is just
  // closed.
  if (!ReadRequest(&connection, &request)) return;
  const CannedReply reply = ReplyFor(request);
  {
    // Recorded before any reply byte is sent, so a client that has its reply can rely on finding
    // the request in Requests().
    std::lock_guard<std::mutex> lock(mu_);
    requests_.push_back(request);
  }
  request_seen_.notify_all();

  if (!connection.Pause(reply.delay_before_ms)) return;
  const std::string head = ReplyHead(reply);
  if (!connection.WriteAll(head.data(), head.size())) return;
  const size_t body_size =
      reply.close_after_body_bytes < reply.body.size() ? reply.close_after_body_bytes : reply.body.size();
  // Without a piece size the body goes in one piece. With 10 bytes and pieces of 4 the loop sends
  // 4, 4 and 2, pausing before the second and third. An empty body skips the loop, so a piece of 0
  // cannot make it spin.
  const size_t piece = reply.piece_bytes > 0 ? reply.piece_bytes : body_size;
  for (size_t done = 0; done < body_size; done += piece) {
    if (done > 0 && !connection.Pause(reply.piece_pause_ms)) return;
    const size_t size = body_size - done < piece ? body_size - done : piece;
    if (!connection.WriteAll(reply.body.data() + done, size)) return;
  }
  // Also reached after a shortened body, so the client sees an orderly end of stream rather than a
  // reset.
  connection.Finish();
}

}  // namespace runtime_testing
