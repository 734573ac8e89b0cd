// Test peers on 127.0.0.1 for socket code: a TCP listener that accepts only when asked (so a test can fill
// its backlog), a connected TCP pair, a port that refuses connections, and a UDP peer that receives, sends
// and, on request, answers every datagram from a thread of its own. Ports are ephemeral.
// Every wait is bounded by the time-out passed in; destructors close what they own.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/windows_lean.h"
#include "runtime/testing/winsock_session_win.h"

namespace runtime_testing {

// Owns one socket; closes it when it goes.
class ScopedSocket {
 public:
  ScopedSocket() = default;
  explicit ScopedSocket(SOCKET socket) : socket_(socket) {}
  ~ScopedSocket() { Reset(INVALID_SOCKET); }
  ScopedSocket(ScopedSocket&& other) noexcept : socket_(other.Release()) {}
  ScopedSocket& operator=(ScopedSocket&& other) noexcept {
    Reset(other.Release());
    return *this;
  }
  SOCKET get() const { return socket_; }
  bool valid() const { return socket_ != INVALID_SOCKET; }
  SOCKET Release() {
    const SOCKET socket = socket_;
    socket_ = INVALID_SOCKET;
    return socket;
  }
  void Reset(SOCKET socket) {
    if (socket_ != INVALID_SOCKET) closesocket(socket_);
    socket_ = socket;
  }

 private:
  SOCKET socket_ = INVALID_SOCKET;
};

// 127.0.0.1 and `port` as a socket address.
sockaddr_in LoopbackAddress(uint16_t port);
// Switches a socket between blocking and non-blocking mode.
bool SetNonBlocking(SOCKET socket, bool on);

class LoopbackTcpListener {
 public:
  // Listening with `backlog` (the system may round it); port() is 0 when that failed. A receive buffer
  // size above 0 is set on the listener before it listens, so accepted connections take it.
  explicit LoopbackTcpListener(int backlog = SOMAXCONN, int receive_buffer = 0);
  LoopbackTcpListener(const LoopbackTcpListener&) = delete;
  LoopbackTcpListener& operator=(const LoopbackTcpListener&) = delete;

  uint16_t port() const { return port_; }
  sockaddr_in address() const { return LoopbackAddress(port_); }
  SOCKET socket() const { return listener_.get(); }
  // One connection accepted within the time-out (blocking mode); invalid otherwise.
  ScopedSocket Accept(uint32_t timeout_ms);

 private:
  WinsockSession winsock_;
  ScopedSocket listener_;
  uint16_t port_ = 0;
};

// A client connected to a listener of its own, and the server's end of it; both in blocking mode.
struct LoopbackTcpPair {
  // Check `connected()`: false when the connection could not be made within `timeout_ms`. Buffer sizes
  // above 0 are set on the client's send buffer and the server end's receive buffer, so writes block soon.
  explicit LoopbackTcpPair(uint32_t timeout_ms = 5000, int client_send_buffer = 0, int server_receive_buffer = 0);
  bool connected() const { return client.valid() && server.valid(); }

  LoopbackTcpListener listener;
  ScopedSocket client;
  ScopedSocket server;
};

// A TCP port on 127.0.0.1 that is bound but never listens: a connect to it is refused at once. The port
// stays taken while the object lives, so no other program can start listening there.
class RefusedTcpPort {
 public:
  RefusedTcpPort();
  uint16_t port() const { return port_; }
  sockaddr_in address() const { return LoopbackAddress(port_); }

 private:
  WinsockSession winsock_;
  ScopedSocket bound_;
  uint16_t port_ = 0;
};

class LoopbackUdpPeer {
 public:
  // Bound; port() is 0 when that failed.
  LoopbackUdpPeer();
  // Stops answering (bounded by the answer in progress) and closes the socket.
  ~LoopbackUdpPeer();
  LoopbackUdpPeer(const LoopbackUdpPeer&) = delete;
  LoopbackUdpPeer& operator=(const LoopbackUdpPeer&) = delete;

  uint16_t port() const { return port_; }
  sockaddr_in address() const { return LoopbackAddress(port_); }

  bool SendTo(const sockaddr_in& to, const std::string& bytes);
  // One datagram within the time-out, and its sender; false on a time-out or a failure. Not while answering.
  bool Receive(uint32_t timeout_ms, std::string* bytes, sockaddr_in* from);

  // From now on a thread of its own receives every datagram, records it and sends back what `answer` gives
  // (nothing when it returns false). `answer` runs on that thread.
  void StartAnswering(std::function<bool(const std::string& request, std::string* reply)> answer);
  // The datagrams received while answering, in order.
  std::vector<std::string> Answered() const;

 private:
  WinsockSession winsock_;
  ScopedSocket socket_;
  uint16_t port_ = 0;
  HANDLE stop_ = nullptr;
  std::thread answerer_;
  mutable std::mutex mu_;
  std::vector<std::string> answered_;  // guarded by mu_
};

}  // namespace runtime_testing
