// The loopback game server of the tests.
#include "mercenary/testing/fake_game_server_win.h"

namespace mer_testing {

FakeGameServer::FakeGameServer(int receive_buffer) {
  WSADATA data;
  winsock_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (listener_ == INVALID_SOCKET) return;
  if (receive_buffer > 0) {
    setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&receive_buffer),
               sizeof(receive_buffer));
  }
  sockaddr_in at = {};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  at.sin_port = 0;
  int length = sizeof(at);
  if (bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof(at)) != 0 || listen(listener_, 4) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &length) != 0) {
    return;
  }
  port_ = ntohs(at.sin_port);
}

FakeGameServer::~FakeGameServer() {
  CloseClient();
  if (listener_ != INVALID_SOCKET) closesocket(listener_);
  if (winsock_) WSACleanup();
}

bool FakeGameServer::Wait(SOCKET socket, uint32_t timeout_ms) {
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(socket, &readable);
  timeval limit;
  limit.tv_sec = static_cast<long>(timeout_ms / 1000);
  limit.tv_usec = static_cast<long>(timeout_ms % 1000) * 1000;
  return select(0, &readable, nullptr, nullptr, &limit) == 1;
}

bool FakeGameServer::Accept(uint32_t timeout_ms) {
  if (listener_ == INVALID_SOCKET || !Wait(listener_, timeout_ms)) return false;
  CloseClient();
  client_ = accept(listener_, nullptr, nullptr);
  stream_.clear();
  peer_closed_ = false;
  return client_ != INVALID_SOCKET;
}

bool FakeGameServer::ReadFrames(size_t count, uint32_t timeout_ms, std::vector<SentFrame>* frames) {
  const DWORD start = GetTickCount();
  size_t have = 0;
  for (;;) {
    std::vector<SentFrame> more = TestSplitSent(&stream_);
    have += more.size();
    frames->insert(frames->end(), more.begin(), more.end());
    if (have >= count) return true;
    const DWORD spent = GetTickCount() - start;
    if (client_ == INVALID_SOCKET || spent >= timeout_ms || !Wait(client_, timeout_ms - spent)) return false;
    char buffer[65536];
    const int got = recv(client_, buffer, sizeof(buffer), 0);
    if (got <= 0) {
      peer_closed_ = true;
      return false;
    }
    stream_.append(buffer, static_cast<size_t>(got));
  }
}

bool FakeGameServer::ReadUntilClosed(uint32_t timeout_ms, std::string* bytes) {
  const DWORD start = GetTickCount();
  for (;;) {
    const DWORD spent = GetTickCount() - start;
    if (client_ == INVALID_SOCKET || spent >= timeout_ms || !Wait(client_, timeout_ms - spent)) return false;
    char buffer[65536];
    const int got = recv(client_, buffer, sizeof(buffer), 0);
    if (got <= 0) return true;
    bytes->append(buffer, static_cast<size_t>(got));
  }
}

bool FakeGameServer::Send(const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const int sent = send(client_, text.data() + done, static_cast<int>(text.size() - done), 0);
    if (sent <= 0) return false;
    done += static_cast<size_t>(sent);
  }
  return true;
}

void FakeGameServer::CloseClient() {
  if (client_ == INVALID_SOCKET) return;
  shutdown(client_, SD_BOTH);
  closesocket(client_);
  client_ = INVALID_SOCKET;
}

}  // namespace mer_testing
