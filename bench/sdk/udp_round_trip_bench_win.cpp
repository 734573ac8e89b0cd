// One service request's round trip through CUDPServer (a channel of its own, one send with its trace line,
// one wait for the reply) against the same datagram sent and its reply received over a raw loopback socket
// (socket, sendto, recvfrom, closesocket), in turns in one process under Wine. A loopback server thread
// answers every datagram with the same reply bytes. Every round trip checks that it got exactly those bytes.
// Prints the round trips per second and the ratio against the target of at most 1.5 times the raw trip.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "common/windows_lean.h"
#include "sdk/udp/udp_packet.h"
#include "sdk/udp/udp_server_win.h"
#include "sdk/udp/udp_trace_win.h"

namespace {

constexpr double kTarget = 1.5;
constexpr uint32_t kPayloadSize = 120;  // a question query's size

// Answers each request with a reply of 0x1010 and its own sequence, until told to stop.
class EchoServer {
 public:
  EchoServer() {
    socket_ = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof(address);
    if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~EchoServer() {
    stop_.store(true);
    ::closesocket(socket_);  // ends the blocked receive
    if (thread_.joinable()) thread_.join();
  }
  uint16_t port() const { return port_; }
  std::string reply_for(uint32_t sequence) const {
    std::string reply(44 + 6, '\0');
    const uint32_t length = static_cast<uint32_t>(reply.size() - 4);
    std::memcpy(&reply[0], &length, 4);
    const uint16_t command = 0x1010;
    std::memcpy(&reply[4], &command, 2);
    std::memcpy(&reply[6], &sequence, 4);
    std::memcpy(&reply[44], "answer", 6);
    return reply;
  }

 private:
  void Serve() {
    std::vector<char> buffer(20480);
    while (!stop_.load()) {
      sockaddr_in from{};
      int from_length = sizeof(from);
      const int got = ::recvfrom(socket_, buffer.data(), static_cast<int>(buffer.size()), 0,
                                 reinterpret_cast<sockaddr*>(&from), &from_length);
      if (got < 10) continue;
      uint32_t sequence = 0;
      std::memcpy(&sequence, buffer.data() + 6, 4);
      const std::string reply = reply_for(sequence);
      ::sendto(socket_, reply.data(), static_cast<int>(reply.size()), 0, reinterpret_cast<sockaddr*>(&from),
               from_length);
    }
  }

  SOCKET socket_ = INVALID_SOCKET;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

struct Request {
  CUDPPacket packet;
  std::string port;
  std::string expected;  // the reply bytes
};

// One query's channel: construct, send, receive, destroy.
bool ThroughChannel(const Request& r) {
  CUDPServer channel("127.0.0.1", r.port.c_str(), "WQManageServer", 2);
  int32_t error = 0;
  if (channel.Send(r.packet.Data(), r.packet.TotalLength(), &error) != 0) return false;
  if (channel.Recv(1024) != CUDPServer::kRecvOk) return false;
  return channel.RecvLength() == r.expected.size() &&
         std::memcmp(channel.RecvData(), r.expected.data(), r.expected.size()) == 0;
}

// The same bytes over a raw socket of its own.
bool ThroughRawSocket(const Request& r, const sockaddr_in& to) {
  const SOCKET s = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  if (s == INVALID_SOCKET) return false;
  bool ok = ::sendto(s, reinterpret_cast<const char*>(r.packet.Data()), static_cast<int>(r.packet.TotalLength()), 0,
                     reinterpret_cast<const sockaddr*>(&to), sizeof(to)) == static_cast<int>(r.packet.TotalLength());
  char reply[1024];
  sockaddr_in from{};
  int from_length = sizeof(from);
  const int got = ok ? ::recvfrom(s, reply, sizeof(reply), 0, reinterpret_cast<sockaddr*>(&from), &from_length) : -1;
  ok = got == static_cast<int>(r.expected.size()) && std::memcmp(reply, r.expected.data(), r.expected.size()) == 0;
  ::closesocket(s);
  return ok;
}

template <class Trip>
double TripsPerSecond(uint32_t count, Trip trip, bool* ok) {
  const auto start = std::chrono::steady_clock::now();
  for (uint32_t i = 0; i < count; ++i) {
    if (!trip()) {
      *ok = false;
      return 0;
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return seconds > 0 ? count / seconds : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool brief = argc > 1 && std::strcmp(argv[1], "--brief") == 0;
  const uint32_t count = brief ? 200 : 4000;
  const int turns = brief ? 1 : 5;

  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return 1;
  char trace[MAX_PATH];
  GetTempPathA(sizeof(trace), trace);
  std::strcat(trace, "udp_round_trip_bench.log");
  SetUdpTraceFile(trace);
  int result = 0;
  {
    EchoServer server;
    if (server.port() == 0) return 1;
    Request request;
    request.port = std::to_string(server.port());
    const std::string payload(kPayloadSize, 'q');
    UDP_PACKET_HEAD head{};
    head.wCommand = 0x1000;
    request.packet.Build(head, kPayloadSize, payload.data(), "key");
    UDP_PACKET_HEAD built{};
    request.packet.GetHeader(&built);
    request.expected = server.reply_for(built.dwSequence);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(server.port());

    double best_channel = 0, best_raw = 0;
    bool ok = ThroughChannel(request) && ThroughRawSocket(request, to);  // outputs checked before timing
    for (int turn = 0; ok && turn < turns; ++turn) {
      const double raw = TripsPerSecond(count, [&] { return ThroughRawSocket(request, to); }, &ok);
      const double channel = TripsPerSecond(count, [&] { return ThroughChannel(request); }, &ok);
      if (raw > best_raw) best_raw = raw;
      if (channel > best_channel) best_channel = channel;
    }
    if (!ok) {
      std::printf("a round trip did not bring back the reply's bytes\n");
      result = 1;
    } else {
      std::printf("Service round trips per second over loopback (best of %d turns of %u)\n", turns, count);
      std::printf("  %-44s %12.0f\n", "CUDPServer (channel, send, trace, receive)", best_channel);
      std::printf("  %-44s %12.0f\n", "raw socket, sendto, recvfrom", best_raw);
      const double ratio = best_raw / best_channel;  // time per trip, ours over raw
      std::printf("Time of a trip through CUDPServer over the raw trip (target: at most %.2f)\n", kTarget);
      std::printf("  %-44s %6.2f %s\n", "CUDPServer / raw", ratio, ratio <= kTarget ? "(met)" : "(NOT met)");
    }
  }
  DeleteFileA(trace);
  SetUdpTraceFile(nullptr);
  WSACleanup();
  return result;
}
