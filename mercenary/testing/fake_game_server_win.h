// A fake game server for the plug-in's tests under Wine: one TCP listener on 127.0.0.1 (an ephemeral
// port), one client at a time, read and written with blocking calls bounded by time-outs. The tests run
// its script on a thread of their own while the plug-in's host pumps messages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/windows_lean.h"
#include "mercenary/testing/mer_test_codec.h"

namespace mer_testing {

class FakeGameServer {
 public:
  // Listening; port() is 0 when that failed. A small receive buffer makes the plug-in's writes block soon.
  explicit FakeGameServer(int receive_buffer = 0);
  ~FakeGameServer();
  FakeGameServer(const FakeGameServer&) = delete;
  FakeGameServer& operator=(const FakeGameServer&) = delete;

  uint16_t port() const { return port_; }

  // Waits for the plug-in to connect.
  bool Accept(uint32_t timeout_ms);
  // Reads until `count` more whole frames "#<digit>...!" have arrived; false on a time-out or a close.
  bool ReadFrames(size_t count, uint32_t timeout_ms, std::vector<SentFrame>* frames);
  // Reads every byte until the client closes (true) or the time-out passes (false); appends to `bytes`.
  bool ReadUntilClosed(uint32_t timeout_ms, std::string* bytes);
  // Sends raw text; false when the client is gone.
  bool Send(const std::string& text);
  // Closes the client's connection (the plug-in sees FD_CLOSE).
  void CloseClient();

  // Everything received so far that is not a whole frame yet.
  const std::string& pending() const { return stream_; }
  // The client closed its end (a read found nothing more); false again after the next Accept.
  bool PeerClosed() const { return peer_closed_; }

 private:
  bool Wait(SOCKET socket, uint32_t timeout_ms);

  SOCKET listener_ = INVALID_SOCKET;
  SOCKET client_ = INVALID_SOCKET;
  uint16_t port_ = 0;
  std::string stream_;
  bool peer_closed_ = false;
  bool winsock_ = false;
};

}  // namespace mer_testing
