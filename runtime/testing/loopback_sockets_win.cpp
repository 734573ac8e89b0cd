// The loopback socket peers of the tests.
#include "runtime/testing/loopback_sockets_win.h"

#include <utility>

namespace runtime_testing {
namespace {

bool WaitReadable(SOCKET socket, uint32_t timeout_ms) {
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(socket, &readable);
  timeval limit;
  limit.tv_sec = static_cast<long>(timeout_ms / 1000);
  // Only the part below one second goes here: 2500 ms becomes 2 s and 500000 microseconds.
  limit.tv_usec = static_cast<long>(timeout_ms % 1000) * 1000;
  return select(0, &readable, nullptr, nullptr, &limit) == 1;
}

// Binds to 127.0.0.1 on an ephemeral port and returns the port (0 on failure).
uint16_t BindLoopback(SOCKET socket) {
  sockaddr_in at = LoopbackAddress(0);
  int length = sizeof(at);
  if (bind(socket, reinterpret_cast<sockaddr*>(&at), sizeof(at)) != 0 ||
      getsockname(socket, reinterpret_cast<sockaddr*>(&at), &length) != 0) {
    return 0;
  }
  return ntohs(at.sin_port);
}

// A size of 0 or less keeps the system's default buffer.
void SetBuffer(SOCKET socket, int option, int size) {
  if (size > 0) setsockopt(socket, SOL_SOCKET, option, reinterpret_cast<const char*>(&size), sizeof(size));
}

}  // namespace

sockaddr_in LoopbackAddress(uint16_t port) {
  sockaddr_in at = {};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  at.sin_port = htons(port);
  return at;
}

bool SetNonBlocking(SOCKET socket, bool on) {
  u_long mode = on ? 1 : 0;
  return ioctlsocket(socket, FIONBIO, &mode) == 0;
}

LoopbackTcpListener::LoopbackTcpListener(int backlog, int receive_buffer)
    : listener_(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)) {
  if (!listener_.valid()) return;
  SetBuffer(listener_.get(), SO_RCVBUF, receive_buffer);
  const uint16_t port = BindLoopback(listener_.get());
  // Set only once listen has succeeded, so a port other than 0 means that clients can connect.
  if (port != 0 && listen(listener_.get(), backlog) == 0) port_ = port;
}

ScopedSocket LoopbackTcpListener::Accept(uint32_t timeout_ms) {
  // A listening socket counts as readable when a connection is pending, so the wait bounds the
  // accept that follows.
  if (port_ == 0 || !WaitReadable(listener_.get(), timeout_ms)) return ScopedSocket();
  return ScopedSocket(accept(listener_.get(), nullptr, nullptr));
}

LoopbackTcpPair::LoopbackTcpPair(uint32_t timeout_ms, int client_send_buffer, int server_receive_buffer)
    : listener(SOMAXCONN, server_receive_buffer), client(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)) {
  if (!client.valid() || listener.port() == 0) return;
  SetBuffer(client.get(), SO_SNDBUF, client_send_buffer);
  const sockaddr_in at = listener.address();
  // One thread can play both ends, because connect completes through the backlog before Accept is
  // called. An early return leaves `server` invalid, so connected() is false.
  if (connect(client.get(), reinterpret_cast<const sockaddr*>(&at), sizeof(at)) != 0) return;
  server = listener.Accept(timeout_ms);
}

RefusedTcpPort::RefusedTcpPort() : bound_(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)) {
  if (bound_.valid()) port_ = BindLoopback(bound_.get());
}

LoopbackUdpPeer::LoopbackUdpPeer()
    : socket_(::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP)), stop_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
  if (socket_.valid()) port_ = BindLoopback(socket_.get());
}

// The thread uses stop_, the socket and mu_, so it is joined before the handle is closed and the
// members go.
LoopbackUdpPeer::~LoopbackUdpPeer() {
  if (stop_ != nullptr) SetEvent(stop_);
  if (answerer_.joinable()) answerer_.join();
  if (stop_ != nullptr) CloseHandle(stop_);
}

bool LoopbackUdpPeer::SendTo(const sockaddr_in& to, const std::string& bytes) {
  const int sent = sendto(socket_.get(), bytes.data(), static_cast<int>(bytes.size()), 0,
                          reinterpret_cast<const sockaddr*>(&to), sizeof(to));
  // True means that the whole datagram was handed to the system, not that it arrived.
  return sent == static_cast<int>(bytes.size());
}

bool LoopbackUdpPeer::Receive(uint32_t timeout_ms, std::string* bytes, sockaddr_in* from) {
  if (port_ == 0 || !WaitReadable(socket_.get(), timeout_ms)) return false;
  // Larger than the biggest UDP payload over IPv4 (65507 bytes), so no datagram is cut off.
  char buffer[65536];
  sockaddr_in sender = {};
  int length = sizeof(sender);
  const int got = recvfrom(socket_.get(), buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&sender), &length);
  // A result of 0 is an empty datagram and counts as received.
  if (got < 0) return false;
  if (bytes != nullptr) bytes->assign(buffer, static_cast<size_t>(got));
  if (from != nullptr) *from = sender;
  return true;
}

void LoopbackUdpPeer::StartAnswering(std::function<bool(const std::string&, std::string*)> answer) {
  // A second call changes nothing: the first `answer` stays in use.
  if (port_ == 0 || answerer_.joinable()) return;
  answerer_ = std::thread([this, answer] {
    WSAEVENT ready = WSACreateEvent();
    // Also makes the socket non-blocking, so the inner loop can take all waiting datagrams and
    // leave when recvfrom fails.
    WSAEventSelect(socket_.get(), ready, FD_READ);
    HANDLE handles[2] = {stop_, ready};
    while (WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
      WSANETWORKEVENTS events;
      WSAEnumNetworkEvents(socket_.get(), ready, &events);
      for (;;) {
        char buffer[65536];
        sockaddr_in sender = {};
        int length = sizeof(sender);
        const int got =
            recvfrom(socket_.get(), buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&sender), &length);
        if (got < 0) break;
        const std::string request(buffer, static_cast<size_t>(got));
        {
          // Recorded before the answer is sent, so whoever has the reply finds the datagram in
          // Answered(). The lock is released before `answer` runs, so `answer` may call Answered()
          // itself.
          std::lock_guard<std::mutex> lock(mu_);
          answered_.push_back(request);
        }
        std::string reply;
        if (answer(request, &reply)) SendTo(sender, reply);
      }
    }
    WSAEventSelect(socket_.get(), nullptr, 0);
    WSACloseEvent(ready);
  });
}

std::vector<std::string> LoopbackUdpPeer::Answered() const {
  std::lock_guard<std::mutex> lock(mu_);
  return answered_;
}

}  // namespace runtime_testing
