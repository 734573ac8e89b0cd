// CUDPServer: the short-lived datagram channel of one service query. The query constructs it, sends its
// request datagram once, waits for the reply once and destroys it; the socket lives exactly as long.
// Threads: one channel belongs to the one thread that runs its query.
// Edge: a reply counts only when it comes from the address and port the request went to and carries the
// request's sequence number; any other datagram is dropped and the wait goes on to the same time-out.
// Caps: replies of at most the caller's capacity and at most 20,480 bytes are kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "common/windows_lean.h"
#include "sdk/udp/udp_packet.h"

// The failure of a channel's construction; what() is the text the query reports.
class UdpChannelError : public std::runtime_error {
 public:
  explicit UdpChannelError(const std::string& text) : std::runtime_error(text) {}
};

class CUDPServer {
 public:
  enum : int32_t { kRecvOk = 0, kRecvTimeOut = 0x300, kRecvFailed = 0x301, kRecvTooLong = 0x302 };
  static constexpr size_t kTextField = 260;
  static constexpr size_t kRecvArea = kUdpPacketArea;

  // Applies the defaults, opens the socket, then takes the three texts (an empty or null one keeps its
  // default) and the time-out in seconds. Throws UdpChannelError with "Socket Init Failed(Initialize)::Error
  // Code = %d" when the socket cannot be opened, or "Init Failed!(SetServerParam)" when a text is too long.
  CUDPServer(const char* ip, const char* port, const char* host, uint32_t timeoutSeconds);
  ~CUDPServer();  // closes the socket
  CUDPServer(const CUDPServer&) = delete;
  CUDPServer& operator=(const CUDPServer&) = delete;

  // No socket, time-out 2,000 ms, the built-in address, port "8025", label "Host", nothing received.
  void SetDefaults();
  // Each text replaces the stored one unless it is null or empty. 1, and nothing changed, when one of them
  // has 260 characters or more; else 0.
  int32_t SetServerParam(const char* ip, const char* port, const char* host);
  // The receive time-out: `seconds` x 1,000 ms (at most 2^32 - 1 ms).
  void SetRecvParam(uint32_t seconds);

  // Sends one datagram to the stored address and port and writes a "[Send]" trace line. 0 sent; 0 and
  // nothing sent when the port text is not a number from 1 to 65535; 1 with the WinSock error code in
  // `*error` when there is no socket or sendto fails.
  int32_t Send(const uint8_t* bytes, uint32_t length, int32_t* error);
  // Waits up to the time-out for the reply to the last datagram sent: kRecvOk with the reply held,
  // kRecvTimeOut, kRecvFailed (select, the size query or recvfrom failed), or kRecvTooLong (a reply longer
  // than `capacity` or than the receive area; nothing is kept).
  int32_t Recv(uint32_t capacity);
  // Keeps `length` bytes as the received datagram (nothing beyond the receive area).
  void StoreReply(const uint8_t* bytes, uint32_t length);

  const uint8_t* RecvData() const { return m_RecvBuffer; }
  uint32_t RecvLength() const { return m_dwRecvLength; }
  const char* Ip() const { return m_szIP; }
  const char* Port() const { return m_szPort; }
  const char* Host() const { return m_szHost; }
  uint32_t TimeOutMs() const { return m_nTimeOut; }
  SOCKET Socket() const { return m_WQSocket; }

 private:
  bool IsReply(const sockaddr_in& from, const uint8_t* bytes, int32_t length) const;
  void CloseSocket();

  char m_szIP[kTextField];
  char m_szPort[kTextField];
  char m_szHost[kTextField];
  uint32_t m_nTimeOut;
  SOCKET m_WQSocket;
  uint8_t m_RecvBuffer[kRecvArea];
  uint32_t m_dwRecvLength;
  // Where the last datagram went and the sequence number it carried: what a reply must match.
  bool m_bSent;
  sockaddr_in m_SentTo;
  uint32_t m_dwSentSequence;
};

// The clock of the receive wait: GetTickCount unless a test installs another (null restores it).
void SetUdpTickSource(uint32_t (*now)());
