// The datagram channel of one service query.
#include "sdk/udp/udp_server_win.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "runtime/library/string/bounded_format.h"
#include "sdk/sdk_settings.h"
#include "sdk/udp/udp_trace_win.h"

namespace {

// Carries one request datagram to a server and waits for the answer that matches it. The
// constructor sets defaults, opens the socket and then applies the caller's texts and time-out.
// Send records the destination and the sequence number found in the request, and Recv checks
// incoming datagrams against that record through IsReply, so nothing matches before a successful
// Send. The receive wait reads its clock through a replaceable function pointer.
uint32_t SystemTicks() { return GetTickCount(); }
// Never null: SetUdpTickSource stores SystemTicks in place of null, so NowMs can call it
// unchecked.
std::atomic<uint32_t (*)()> g_tickSource{&SystemTicks};

uint32_t NowMs() { return g_tickSource.load()(); }

// Checks no bounds: the field must have room for the text and its terminator, which SetServerParam
// ensures by calling Fits first.
void CopyText(char* field, const char* text) {
  const size_t length = std::strlen(text);
  std::memcpy(field, text, length + 1);
}

bool Fits(const char* text) {
  // Strictly less leaves room for the terminator: 259 characters pass, 260 do not. Null passes
  // because it means "keep the stored text".
  return text == nullptr || std::strlen(text) < CUDPServer::kTextField;
}

// The port text read as a decimal number; 0 when it is not one from 1 to 65535.
uint16_t PortNumber(const char* text) {
  char* end = nullptr;
  // strtol never clears errno, so an error left by an earlier call would otherwise make a good
  // port be rejected.
  errno = 0;
  const long value = std::strtol(text, &end, 10);
  if (end == text || errno != 0 || value < 1 || value > 65535) return 0;
  return static_cast<uint16_t>(value);
}

// Reads the low byte first, at any alignment: the bytes 01 02 00 00 give 0x0201, or 513.
uint32_t LoadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// The first datagram's size is at most this, whatever the size query says.
constexpr u_long kLargestDatagram = 65536;

}  // namespace

void SetUdpTickSource(uint32_t (*now)()) { g_tickSource.store(now != nullptr ? now : &SystemTicks); }

CUDPServer::CUDPServer(const char* ip, const char* port, const char* host, uint32_t timeoutSeconds) {
  // Must run before the socket is opened, because it overwrites m_WQSocket without closing it.
  SetDefaults();
  m_WQSocket = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  if (m_WQSocket == INVALID_SOCKET) {
    throw UdpChannelError(runtime_library::ns_string::BoundedFormat(
        256, "Socket Init Failed(Initialize)::Error Code = %d", WSAGetLastError()));
  }
  if (SetServerParam(ip, port, host) != 0) {
    // The destructor does not run when a constructor throws, so the socket has to be closed here.
    CloseSocket();
    throw UdpChannelError("Init Failed!(SetServerParam)");
  }
  SetRecvParam(timeoutSeconds);
}

CUDPServer::~CUDPServer() { CloseSocket(); }

void CUDPServer::CloseSocket() {
  if (m_WQSocket != INVALID_SOCKET) {
    closesocket(m_WQSocket);
    m_WQSocket = INVALID_SOCKET;
  }
}

void CUDPServer::SetDefaults() {
  m_WQSocket = INVALID_SOCKET;
  m_nTimeOut = sdk_settings::kDefaultRecvTimeoutMs;
  CopyText(m_szIP, sdk_settings::kDefaultServerAddress);
  CopyText(m_szPort, sdk_settings::kDefaultServerPort);
  CopyText(m_szHost, sdk_settings::kDefaultHostLabel);
  std::memset(m_RecvBuffer, 0, sizeof(m_RecvBuffer));
  m_dwRecvLength = 0;
  m_bSent = false;
  std::memset(&m_SentTo, 0, sizeof(m_SentTo));
  m_dwSentSequence = 0;
}

int32_t CUDPServer::SetServerParam(const char* ip, const char* port, const char* host) {
  // All three texts are checked before the first copy, so a rejected call cannot leave a mix of
  // old and new values.
  if (!Fits(ip) || !Fits(port) || !Fits(host)) return 1;
  if (ip != nullptr && ip[0] != '\0') CopyText(m_szIP, ip);
  if (port != nullptr && port[0] != '\0') CopyText(m_szPort, port);
  if (host != nullptr && host[0] != '\0') CopyText(m_szHost, host);
  return 0;
}

void CUDPServer::SetRecvParam(uint32_t seconds) {
  // The product needs 64 bits: 4,294,968 seconds would wrap to 704 ms in 32 bits, but here it is
  // capped at the maximum.
  const uint64_t ms = static_cast<uint64_t>(seconds) * 1000;
  m_nTimeOut = ms > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(ms);
}

int32_t CUDPServer::Send(const uint8_t* bytes, uint32_t length, int32_t* error) {
  const uint16_t port = PortNumber(m_szPort);
  if (m_WQSocket == INVALID_SOCKET) {
    if (error != nullptr) *error = WSAENOTSOCK;
    return 1;
  }
  if (port == 0) return 0;
  sockaddr_in to;
  std::memset(&to, 0, sizeof(to));
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = inet_addr(m_szIP);
  to.sin_port = htons(port);
  const int sent = sendto(m_WQSocket, reinterpret_cast<const char*>(bytes), static_cast<int>(length), 0,
                          reinterpret_cast<const sockaddr*>(&to), sizeof(to));
  // Read before the trace call, whose own file operations may overwrite the thread's last error.
  const int code = sent == SOCKET_ERROR ? WSAGetLastError() : 0;
  UdpTrace("[Send]\t\tszremoteIP=%s^$^port=%d^$^socket=%d\r\n", m_szIP, static_cast<int>(port),
           static_cast<int>(m_WQSocket));
  if (sent == SOCKET_ERROR) {
    if (error != nullptr) *error = code;
    return 1;
  }
  // The record changes only after sendto succeeds; a datagram too short to hold a sequence number
  // is recorded with 0.
  m_bSent = true;
  m_SentTo = to;
  m_dwSentSequence = length >= kUdpSequenceEnd ? LoadU32(bytes + kUdpSequenceOffset) : 0;
  return 0;
}

// The length test must stay ahead of LoadU32, which would otherwise read past a short datagram.
// Addresses and ports are compared in network byte order on both sides.
bool CUDPServer::IsReply(const sockaddr_in& from, const uint8_t* bytes, int32_t length) const {
  return m_bSent && from.sin_family == AF_INET && from.sin_addr.s_addr == m_SentTo.sin_addr.s_addr &&
         from.sin_port == m_SentTo.sin_port && length >= static_cast<int32_t>(kUdpSequenceEnd) &&
         LoadU32(bytes + kUdpSequenceOffset) == m_dwSentSequence;
}

int32_t CUDPServer::Recv(uint32_t capacity) {
  std::memset(m_RecvBuffer, 0, sizeof(m_RecvBuffer));
  m_dwRecvLength = 0;
  // Taken once, outside the loop, so dropped datagrams use up the same time-out instead of
  // restarting it.
  const uint32_t start = NowMs();
  for (;;) {
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    const uint32_t elapsed = NowMs() - start;
    const uint32_t remaining = elapsed >= m_nTimeOut ? 0 : m_nTimeOut - elapsed;
    fd_set fd;
    FD_ZERO(&fd);
    FD_SET(m_WQSocket, &fd);
    timeval wait;
    wait.tv_sec = static_cast<long>(remaining / 1000);
    // The remainder becomes microseconds: 2,500 ms is 2 s and 500,000 µs.
    wait.tv_usec = static_cast<long>(remaining % 1000) * 1000;
    const int ready = select(0, &fd, nullptr, nullptr, &wait);
    if (ready == SOCKET_ERROR) {
      UdpTrace("[Recv]\t\tm_nTimeOut=%d(million second)^$^socket=%d^$^WSAGetLastError=%d\r\n",
               static_cast<int>(m_nTimeOut), static_cast<int>(m_WQSocket), WSAGetLastError());
      if (!FD_ISSET(m_WQSocket, &fd)) {
        UdpTrace("[Recv]\t\t!FD_ISSET(m_WQSocket, &fd)^$^socket=%d\r\n", static_cast<int>(m_WQSocket));
      }
      return kRecvFailed;
    }
    if (ready == 0) return kRecvTimeOut;

    u_long pending = 0;
    if (ioctlsocket(m_WQSocket, FIONREAD, &pending) != 0) return kRecvFailed;
    // The extra byte keeps the buffer non-empty even when 0 bytes are reported.
    const size_t size = static_cast<size_t>(pending < kLargestDatagram ? pending : kLargestDatagram) + 1;
    std::unique_ptr<uint8_t[]> datagram(new (std::nothrow) uint8_t[size]());
    if (!datagram) return kRecvFailed;
    sockaddr_in from;
    std::memset(&from, 0, sizeof(from));
    int fromLength = sizeof(from);
    const int got = recvfrom(m_WQSocket, reinterpret_cast<char*>(datagram.get()), static_cast<int>(size), 0,
                             reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (got == SOCKET_ERROR) return kRecvFailed;
    // The elapsed check in this branch is needed because a steady stream of unrelated datagrams
    // would keep select from ever timing out.
    if (!IsReply(from, datagram.get(), got)) {
      // Not the reply (another sender, another request, or too short to say): dropped, the wait goes on.
      if (NowMs() - start > m_nTimeOut) return kRecvTimeOut;
      continue;
    }
    // recvfrom has already taken the datagram off the socket, so another Recv cannot fetch it with
    // a larger capacity.
    if (static_cast<uint32_t>(got) > capacity || static_cast<size_t>(got) > kRecvArea) return kRecvTooLong;
    StoreReply(datagram.get(), static_cast<uint32_t>(got));
    return kRecvOk;
  }
}

// Does not clear old contents: Recv zeroes the buffer beforehand, but after a direct call bytes
// beyond the new length may be left over, so readers must go by RecvLength.
void CUDPServer::StoreReply(const uint8_t* bytes, uint32_t length) {
  const uint32_t kept = length < kRecvArea ? length : static_cast<uint32_t>(kRecvArea);
  if (kept != 0 && bytes != nullptr) std::memcpy(m_RecvBuffer, bytes, kept);
  m_dwRecvLength = bytes != nullptr ? kept : 0;
}
