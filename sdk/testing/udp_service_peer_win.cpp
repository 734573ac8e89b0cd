// The loopback stand-in for the customer-service server.
#include "sdk/testing/udp_service_peer_win.h"

#include <cstring>


namespace sdk_testing {
namespace {

// Joins two bytes with the low one first, so 0x34 0x12 reads as 0x1234. The uint8_t casts keep a
// byte of 0x80 or more from being sign-extended over the other half. Nothing here checks bounds;
// Receive tests the length before it calls this.
uint16_t Le16(const std::string& b, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}
uint32_t Le32(const std::string& b, size_t at) {
  return static_cast<uint32_t>(Le16(b, at)) | static_cast<uint32_t>(Le16(b, at + 2)) << 16;
}
void Put16(std::string* b, uint16_t v) {
  b->push_back(static_cast<char>(v & 0xFF));
  b->push_back(static_cast<char>(v >> 8));
}
void Put32(std::string* b, uint32_t v) {
  Put16(b, static_cast<uint16_t>(v & 0xFFFF));
  Put16(b, static_cast<uint16_t>(v >> 16));
}

// Only waits and takes nothing off the socket. A time-out (0) and a failed select (SOCKET_ERROR)
// both give false. WinSock ignores the first argument of select.
bool Readable(SOCKET s, uint32_t timeout_ms) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(s, &set);
  // Whole seconds and the rest in microseconds: 1500 ms becomes 1 s and 500000 us.
  timeval wait{static_cast<long>(timeout_ms / 1000), static_cast<long>(timeout_ms % 1000) * 1000};
  return select(0, &set, nullptr, nullptr, &wait) == 1;
}

}  // namespace

std::vector<std::string> ServiceRequest::Fields() const {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t nul = payload.find('\0', start);
    // The last field needs no terminator, and a closing NUL adds an empty field: "a", NUL, "b",
    // NUL gives "a", "b" and "". An empty payload gives one empty field.
    fields.push_back(payload.substr(start, nul == std::string::npos ? std::string::npos : nul - start));
    if (nul == std::string::npos) break;
    start = nul + 1;
  }
  return fields;
}

std::string ReplyDatagram(uint16_t command, uint32_t sequence, const std::string& payload) {
  std::string d;
  // The header takes 44 bytes (20 of numbers, 24 of digest), so this value is four less than the
  // datagram's size: a 10-byte payload gives 50 in a datagram of 54.
  Put32(&d, static_cast<uint32_t>(payload.size() + 40));
  Put16(&d, command);
  Put32(&d, sequence);
  Put16(&d, 0);
  Put16(&d, 1);
  Put16(&d, 0);
  Put16(&d, 0);
  Put16(&d, 1);
  d.append(24, '\0');
  return d + payload;
}

UdpServicePeer::UdpServicePeer() {
  WSADATA data;
  winsock_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  socket_ = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  if (socket_ == INVALID_SOCKET) return;
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port, which getsockname then reports.
  local.sin_port = 0;
  int size = sizeof(local);
  if (bind(socket_, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0 ||
      getsockname(socket_, reinterpret_cast<sockaddr*>(&local), &size) != 0) {
    return;
  }
  port_ = ntohs(local.sin_port);
}

UdpServicePeer::~UdpServicePeer() {
  // The serving thread uses the socket and served_, so it must end before either goes; without a
  // request that takes until its time-out.
  if (thread_.joinable()) thread_.join();
  if (socket_ != INVALID_SOCKET) closesocket(socket_);
  if (winsock_) WSACleanup();
}

bool UdpServicePeer::Receive(uint32_t timeout_ms, ServiceRequest* request) {
  if (socket_ == INVALID_SOCKET || !Readable(socket_, timeout_ms)) return false;
  std::string buffer(70000, '\0');
  sockaddr_in from{};
  int from_size = sizeof(from);
  const int got = recvfrom(socket_, &buffer[0], static_cast<int>(buffer.size()), 0,
                           reinterpret_cast<sockaddr*>(&from), &from_size);
  if (got < 0) return false;
  *request = ServiceRequest();
  request->raw = buffer.substr(0, static_cast<size_t>(got));
  request->from = from;
  // A shorter datagram, even an empty one, still counts as received, with only raw and from filled
  // in.
  if (request->raw.size() >= 44) {
    const std::string& r = request->raw;
    request->has_header = true;
    request->length_field = Le32(r, 0);
    request->command = Le16(r, 4);
    request->sequence = Le32(r, 6);
    request->word1 = Le16(r, 10);
    request->const12 = Le16(r, 12);
    request->const14 = Le16(r, 14);
    request->word2 = Le16(r, 16);
    request->const18 = Le16(r, 18);
    request->digest = r.substr(20, 24);
    request->payload = r.substr(44);
  }
  return true;
}

bool UdpServicePeer::ReceivesNothing(uint32_t timeout_ms) {
  // A datagram that does arrive stays queued for a later Receive. Without a socket the answer is
  // false, so a failed setup does not pass for silence.
  return socket_ != INVALID_SOCKET && !Readable(socket_, timeout_ms);
}

bool UdpServicePeer::SendTo(const sockaddr_in& to, const std::string& bytes) {
  return sendto(socket_, bytes.data(), static_cast<int>(bytes.size()), 0, reinterpret_cast<const sockaddr*>(&to),
                sizeof(to)) == static_cast<int>(bytes.size());
}

bool UdpServicePeer::Reply(const ServiceRequest& request, uint16_t command, const std::string& payload) {
  return SendTo(request.from, ReplyDatagram(command, request.sequence, payload));
}

void UdpServicePeer::AnswerOnce(uint32_t timeout_ms,
                                std::function<std::vector<std::string>(const ServiceRequest&)> answer) {
  // Assigning to a thread that is still joinable would terminate the process, and two threads
  // would share served_.
  if (thread_.joinable()) thread_.join();
  served_ok_ = false;
  // The function is copied into the thread, but whatever it captured by reference must live until
  // Join.
  thread_ = std::thread([this, timeout_ms, answer] {
    if (!Receive(timeout_ms, &served_)) return;
    served_ok_ = true;
    for (const std::string& datagram : answer(served_)) SendTo(served_.from, datagram);
  });
}

bool UdpServicePeer::Join() {
  if (thread_.joinable()) thread_.join();
  // The flag is a plain bool; the join above is what makes the thread's write visible here.
  return served_ok_;
}

}  // namespace sdk_testing
