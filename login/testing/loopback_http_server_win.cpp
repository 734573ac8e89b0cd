// The tests' loopback HTTP server.
#include "login/testing/loopback_http_server_win.h"

#include <ws2tcpip.h>

#include <chrono>

namespace login_testing {
namespace {

// Serves canned HTTP replies to tests from one background thread. The constructor opens a loopback
// listener and starts that thread, which accepts one connection at a time, records the request's
// head, waits while answers are held, and sends the current response. The test's thread and the
// serving thread share the response, the recorded heads and two flags under one mutex. A single
// condition variable carries both kinds of news: a request arrived, and the hold ended. A held
// answer blocks later connections too, since nothing else accepts them, and it goes out after this
// limit even if no one releases it.
constexpr auto kHoldLimit = std::chrono::seconds(30);

// Folds ASCII letters only, so header names compare the same under any locale.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

// Reads until the empty line that ends the head (or 2 s pass, or 64 KB arrive).
std::string ReadHead(SOCKET client) {
  std::string head;
  // The deadline covers the whole head, not each read, so a client that sends a byte now and then
  // cannot keep the serving thread here.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  char buffer[4096];
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536 &&
         std::chrono::steady_clock::now() < deadline) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(client, &readable);
    timeval wait = {0, 100000};
    // Waits at most 100 ms at a time so that the deadline is looked at again. Winsock ignores the
    // first argument of select.
    if (select(0, &readable, nullptr, nullptr, &wait) <= 0) continue;
    const int got = recv(client, buffer, sizeof buffer, 0);
    // Zero means the peer closed its side and a negative result is an error; what arrived so far
    // is still returned, and so recorded.
    if (got <= 0) break;
    head.append(buffer, static_cast<size_t>(got));
  }
  const size_t end = head.find("\r\n\r\n");
  // Keeps the CR LF of the last header line and drops the empty line: "GET / HTTP/1.1\r\nHost:
  // a\r\n\r\n" comes back ending in "Host: a\r\n". Body bytes that came in the same read are cut
  // off here.
  return end == std::string::npos ? head : head.substr(0, end + 2);
}

void SendAll(SOCKET client, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    // send may take only part of the bytes, so the loop goes on from the count already sent; an
    // error ends it without a report.
    const int n = send(client, bytes.data() + sent, static_cast<int>(bytes.size() - sent), 0);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer() {
  WSADATA wsa;
  WSAStartup(MAKEWORD(2, 2), &wsa);
  listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (listener_ == INVALID_SOCKET) return;
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port, so servers can run side by side; getsockname below
  // reads back the one chosen.
  address.sin_port = 0;
  int length = sizeof address;
  if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 16) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    closesocket(listener_);
    listener_ = INVALID_SOCKET;
    return;
  }
  port_ = ntohs(address.sin_port);
  // Started last, because the thread uses the listener. After an earlier return there is no thread
  // and the port stays 0.
  thread_ = std::thread([this] { Serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    stopping_ = true;
    // Ending the hold along with the stop lets an answer in progress finish; otherwise the join
    // below could wait for the whole hold limit.
    held_ = false;
  }
  changed_.notify_all();
  // The thread must end before the listener is closed, since Serve still selects and accepts on
  // it.
  if (thread_.joinable()) thread_.join();
  if (listener_ != INVALID_SOCKET) closesocket(listener_);
  WSACleanup();
}

std::string LoopbackHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackHttpServer::SetResponse(const HttpResponse& response) {
  std::lock_guard<std::mutex> lock(mu_);
  response_ = response;
}

void LoopbackHttpServer::Hold() {
  std::lock_guard<std::mutex> lock(mu_);
  held_ = true;
}

void LoopbackHttpServer::Release() {
  {
    std::lock_guard<std::mutex> lock(mu_);
    held_ = false;
  }
  changed_.notify_all();
}

bool LoopbackHttpServer::WaitForRequests(size_t count, uint32_t timeout_ms) const {
  std::unique_lock<std::mutex> lock(mu_);
  // Looks at the condition before sleeping, so requests that arrived earlier count, and a count of
  // 0 holds at once.
  return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return requests_.size() >= count; });
}

std::vector<std::string> LoopbackHttpServer::Requests() const {
  std::lock_guard<std::mutex> lock(mu_);
  return requests_;
}

std::string LoopbackHttpServer::HeaderValue(const std::string& head, const std::string& name) {
  // Begins at the CR LF that ends the request line, so that line is never taken for a header. In
  // "GET / HTTP/1.1\r\nHost: a\r\n" the search starts at 14, reads "Host: a" from 16, then stops
  // at 23 because 23 + 2 is the head's size.
  size_t line = head.find("\r\n");
  while (line != std::string::npos && line + 2 < head.size()) {
    const size_t start = line + 2;
    const size_t end = head.find("\r\n", start);
    const std::string text = head.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const size_t colon = text.find(':');
    if (colon != std::string::npos && SameIgnoringCase(text.substr(0, colon), name)) {
      // Skips the spaces after the colon; a header with nothing else after it gives an empty
      // string, the same as an absent one.
      const size_t value = text.find_first_not_of(' ', colon + 1);
      return value == std::string::npos ? std::string() : text.substr(value);
    }
    line = end;
  }
  return std::string();
}

void LoopbackHttpServer::Serve() {
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mu_);
      if (stopping_) return;
    }
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(listener_, &readable);
    // Wakes every 50 ms without a connection, so the stop flag is seen soon after the destructor
    // sets it.
    timeval wait = {0, 50000};
    if (select(0, &readable, nullptr, nullptr, &wait) <= 0) continue;
    const SOCKET client = accept(listener_, nullptr, nullptr);
    if (client == INVALID_SOCKET) continue;
    Answer(client);
    closesocket(client);
  }
}

void LoopbackHttpServer::Answer(SOCKET client) {
  const std::string head = ReadHead(client);
  HttpResponse response;
  {
    std::unique_lock<std::mutex> lock(mu_);
    // Recorded before the hold and before the reply, so a test can wait for the request while its
    // answer is held, and a client that has its answer finds the request in the list.
    requests_.push_back(head);
    changed_.notify_all();
    changed_.wait_for(lock, kHoldLimit, [&] { return !held_; });
    // Copied after the wait, so a response set during a hold is the one sent; the lock is then
    // dropped before the slower socket work.
    response = response_;
  }
  std::string reply = "HTTP/1.1 " + std::to_string(response.status) + " Status\r\n";
  for (const std::string& line : response.headers) reply += line + "\r\n";
  // The length comes from the body itself, so the chosen header lines need not give one. Each
  // connection serves one request, as the close header tells the client.
  reply += "Content-Length: " + std::to_string(response.body.size()) + "\r\nConnection: close\r\n\r\n";
  reply += response.body;
  SendAll(client, reply);
  // Ends the sending side after the queued bytes, before Serve closes the socket.
  shutdown(client, SD_SEND);
}

}  // namespace login_testing
