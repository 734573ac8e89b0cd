// A stand-in for the customer-service server in tests: one UDP socket on 127.0.0.1 (an ephemeral port)
// that receives request datagrams, takes their header apart and checks their digest with code of its own,
// and answers with replies built the same way. Every wait is bounded. A second peer serves as a forger:
// it can send to the client's address from a port the client never wrote to.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "common/windows_lean.h"
#include "sdk/testing/digest_oracle.h"

namespace sdk_testing {

// One request as the server sees it.
struct ServiceRequest {
  std::string raw;  // the whole datagram
  sockaddr_in from{};
  bool has_header = false;  // at least 44 bytes
  uint32_t length_field = 0;
  uint16_t command = 0;
  uint32_t sequence = 0;
  uint16_t word1 = 0, const12 = 0, const14 = 0, word2 = 0, const18 = 0;
  std::string digest;   // the 24 bytes at offset 20
  std::string payload;  // the bytes after the header
  // Text fields of the payload, split at single NUL bytes.
  std::vector<std::string> Fields() const;
};

// A reply datagram: header (length = payload + 40, the command, the sequence, caller words and constants
// as given, a zero digest) and the payload.
std::string ReplyDatagram(uint16_t command, uint32_t sequence, const std::string& payload);

class UdpServicePeer {
 public:
  UdpServicePeer();  // port() is 0 when the socket could not be bound
  ~UdpServicePeer();
  UdpServicePeer(const UdpServicePeer&) = delete;
  UdpServicePeer& operator=(const UdpServicePeer&) = delete;

  uint16_t port() const { return port_; }
  const char* address() const { return "127.0.0.1"; }

  // Waits up to `timeout_ms` for one datagram; false on a time-out or failure.
  bool Receive(uint32_t timeout_ms, ServiceRequest* request);
  // True when no datagram arrives within `timeout_ms`.
  bool ReceivesNothing(uint32_t timeout_ms);
  // Sends bytes to an address (a request's `from`); false when sendto fails.
  bool SendTo(const sockaddr_in& to, const std::string& bytes);
  // The reply to `request` with its sequence number.
  bool Reply(const ServiceRequest& request, uint16_t command, const std::string& payload);

  // Serves one request on a thread of its own: waits up to `timeout_ms` for it, then sends every datagram
  // `answer` returns, in order, to its sender. Join() waits for that thread and tells whether a request came.
  void AnswerOnce(uint32_t timeout_ms, std::function<std::vector<std::string>(const ServiceRequest&)> answer);
  bool Join();
  // The request AnswerOnce served (valid after Join).
  const ServiceRequest& served() const { return served_; }

 private:
  SOCKET socket_ = INVALID_SOCKET;
  uint16_t port_ = 0;
  bool winsock_ = false;
  std::thread thread_;
  bool served_ok_ = false;
  ServiceRequest served_;
};

}  // namespace sdk_testing
