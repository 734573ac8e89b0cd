// The datagram channel against a loopback stand-in for the service server: the request as the server sees
// it, replies of every size that matters, the time-outs, forged and stale replies, the port rules, the
// trace file and the construction failures.
#include "sdk/udp/udp_server_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "sdk/testing/udp_service_peer_win.h"
#include "sdk/testing/udp_test_scope_win.h"
#include "sdk/udp/udp_trace_win.h"
#include "testing/temp_dir.h"

namespace {

using sdk_testing::ServiceRequest;
using sdk_testing::UdpServicePeer;

// Runs CUDPServer channels against UdpServicePeer objects over real sockets. In the usual course a
// test builds a request in packet_, sends it, lets the peer receive it, and has replies sent back
// to the request's address with its sequence number; only then does it call Recv and look at what
// was kept. The test thus decides which datagrams are sent and in what order before the channel
// starts to wait. Elapsed time is measured with GetTickCount, apart from the tick source that one
// test replaces.
constexpr char kKey[] = "channel key";

class UdpServerTest : public testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT in SetUp keeps the test body from running, so no test goes on without
    // WinSock or a peer port.
    ASSERT_TRUE(scope_.winsock());
    ASSERT_NE(0, peer_.port());
  }

  std::unique_ptr<CUDPServer> Channel(uint32_t timeout_seconds, const UdpServicePeer& peer) {
    return std::make_unique<CUDPServer>(peer.address(), std::to_string(peer.port()).c_str(), "WQManageServer",
                                        timeout_seconds);
  }
  std::unique_ptr<CUDPServer> Channel(uint32_t timeout_seconds) { return Channel(timeout_seconds, peer_); }

  // Builds a request and sends it; the peer receives it.
  ServiceRequest SendRequest(CUDPServer* channel, const std::string& payload, uint16_t command = 0x1300) {
    UDP_PACKET_HEAD head{};
    head.wCommand = command;
    head.wCallerWord1 = 7;
    head.wCallerWord2 = 9;
    // EXPECT is used here because ASSERT returns without a value, which a function returning a
    // ServiceRequest cannot do. After a failure the helper therefore carries on and still returns
    // a request.
    EXPECT_EQ(0, packet_->Build(head, static_cast<uint32_t>(payload.size()), payload.data(), kKey));
    int32_t error = -1;
    EXPECT_EQ(0, channel->Send(packet_->Data(), packet_->TotalLength(), &error));
    ServiceRequest request;
    EXPECT_TRUE(peer_.Receive(5000, &request));
    return request;
  }

  // Waits (bounded) until a datagram is waiting on the channel's socket.
  static bool Waiting(const CUDPServer& channel) {
    // select leaves the datagram on the socket, so the Recv that follows still finds it. WinSock
    // ignores the first argument.
    fd_set set;
    FD_ZERO(&set);
    FD_SET(channel.Socket(), &set);
    timeval wait{5, 0};
    return select(0, &set, nullptr, nullptr, &wait) == 1;
  }

  // Unsigned subtraction gives the right span even when the tick count wraps in between: a start
  // of 0xFFFFFFF0 and a present value of 0x10 give 32.
  static uint32_t ElapsedSince(DWORD start) { return GetTickCount() - start; }

  // Members are built in this order and destroyed in reverse, so scope_ must stay first: dir_
  // refers to what it returns, and the peer's socket has to live within its lifetime.
  sdk_testing::UdpTestScope scope_;
  const testing_support::TempDir& dir_ = scope_.dir();
  UdpServicePeer peer_;
  std::unique_ptr<CUDPPacket> packet_ = std::make_unique<CUDPPacket>();
};

TEST_F(UdpServerTest, RequestArrivesWithItsHeaderAndDigestAndTheReplyParses) {
  auto channel = Channel(2);
  // The literal is split before the last field because \012 would be read as a single octal
  // escape. The length is 27 characters and 4 zero separators, 31 in all.
  const std::string payload("1\0player\0question\0log\0" "127.0.0.1", 31);
  const ServiceRequest request = SendRequest(channel.get(), payload, 0x1700);
  ASSERT_TRUE(request.has_header);
  EXPECT_EQ(payload.size() + 44, request.raw.size());
  EXPECT_EQ(payload.size() + 40, request.length_field);
  EXPECT_EQ(0x1700, request.command);
  // The counter holds the last number given out, and nothing has been built since this request.
  EXPECT_EQ(g_nPacketSeq.load(), request.sequence);
  EXPECT_EQ(7, request.word1);
  EXPECT_EQ(1, request.const12);
  EXPECT_EQ(0, request.const14);
  EXPECT_EQ(9, request.word2);
  EXPECT_EQ(1, request.const18);
  EXPECT_EQ(sdk_testing::ExpectedDigest(payload, kKey), request.digest);
  EXPECT_EQ((std::vector<std::string>{"1", "player", "question", "log", "127.0.0.1"}), request.Fields());

  ASSERT_TRUE(peer_.Reply(request, 0x1710, "answer text"));
  ASSERT_EQ(CUDPServer::kRecvOk, channel->Recv(1024));
  // The 44-byte header and the 11 characters of the text.
  ASSERT_EQ(55u, channel->RecvLength());
  ASSERT_EQ(0, packet_->Load(channel->RecvData(), channel->RecvLength()));
  UDP_PACKET_HEAD head;
  uint32_t length = 0;
  char out[1024];
  ASSERT_EQ(0, packet_->Parse(&head, &length, out, sizeof(out)));
  EXPECT_EQ(0x1710, uint16_t{head.wCommand});
  EXPECT_EQ("answer text", std::string(out, length));
}

TEST_F(UdpServerTest, LargestRequestTravelsWhole) {
  auto channel = Channel(2);
  const std::string payload(20435, 'W');
  const ServiceRequest request = SendRequest(channel.get(), payload, 0x1C00);
  // UDP keeps message boundaries, so the size of this one datagram, 20435 + 44, shows that nothing
  // was cut or split.
  EXPECT_EQ(20479u, request.raw.size());
  EXPECT_EQ(sdk_testing::ExpectedDigest(payload, kKey), request.digest);
  EXPECT_EQ(payload, request.payload);
}

// The way a blocking query meets the peer: the peer answers on its own thread while the channel waits.
TEST_F(UdpServerTest, PeerAnsweringOnItsOwnThreadMeetsABlockingWait) {
  auto channel = Channel(2);
  // The stale reply goes out first, so the channel has to drop it by its sequence number and keep
  // waiting within the same Recv call.
  peer_.AnswerOnce(5000, [](const ServiceRequest& request) {
    return std::vector<std::string>{sdk_testing::ReplyDatagram(0x1B10, request.sequence - 1, "stale"),
                                    sdk_testing::ReplyDatagram(0x1B10, request.sequence, "fresh")};
  });
  UDP_PACKET_HEAD head{};
  head.wCommand = 0x1B00;
  ASSERT_EQ(0, packet_->Build(head, 3, "1\0" "2", kKey));
  int32_t error = 0;
  ASSERT_EQ(0, channel->Send(packet_->Data(), packet_->TotalLength(), &error));
  ASSERT_EQ(CUDPServer::kRecvOk, channel->Recv(1024));
  // Joined before served() is read, so that the peer's thread has finished by then.
  ASSERT_TRUE(peer_.Join());
  EXPECT_EQ(0x1B00, peer_.served().command);
  EXPECT_EQ((std::vector<std::string>{"1", "2"}), peer_.served().Fields());
  EXPECT_EQ("fresh", std::string(reinterpret_cast<const char*>(channel->RecvData()) + 44, channel->RecvLength() - 44));
}

TEST_F(UdpServerTest, RepliesOf43And44BytesAreHeldAndParseAsTheHeaderSays) {
  // The sequence number ends at offset 10, so a 43-byte reply still carries it whole and the
  // channel keeps the datagram. It is Parse that then refuses it as shorter than the header.
  for (size_t size : {43u, 44u}) {
    SCOPED_TRACE(size);
    auto channel = Channel(2);
    const ServiceRequest request = SendRequest(channel.get(), "x");
    const std::string reply = sdk_testing::ReplyDatagram(0x1310, request.sequence, "").substr(0, size);
    ASSERT_TRUE(peer_.SendTo(request.from, reply));
    ASSERT_EQ(CUDPServer::kRecvOk, channel->Recv(1024));
    ASSERT_EQ(size, channel->RecvLength());
    packet_->Load(channel->RecvData(), channel->RecvLength());
    UDP_PACKET_HEAD head;
    uint32_t length = 99;
    char out[16] = "#";
    EXPECT_EQ(size == 44 ? 0 : 1, packet_->Parse(&head, &length, out, sizeof(out)));
    if (size == 44) {
      EXPECT_EQ(0u, length);
      EXPECT_EQ('\0', out[0]);
    }
  }
}

TEST_F(UdpServerTest, ReplyLongerThanTheCapacityIsNeverKept) {
  auto channel = Channel(2);
  const ServiceRequest request = SendRequest(channel.get(), "x");
  ASSERT_TRUE(peer_.Reply(request, 0x1310, std::string(60, 'r')));  // a 104-byte datagram
  // The 44 + 60 = 104 bytes are one more than the capacity, and the reply is refused whole instead
  // of being cut to 103.
  EXPECT_EQ(CUDPServer::kRecvTooLong, channel->Recv(103));
  EXPECT_EQ(0u, channel->RecvLength());
  EXPECT_EQ(0, channel->RecvData()[0]);

  auto again = Channel(2);
  const ServiceRequest second = SendRequest(again.get(), "x");
  ASSERT_TRUE(peer_.Reply(second, 0x1310, std::string(60, 'r')));
  EXPECT_EQ(CUDPServer::kRecvOk, again->Recv(104)) << "exactly the capacity is kept";
}

TEST_F(UdpServerTest, TimeOutOfZeroReturnsAtOnceUnlessTheReplyWaits) {
  auto channel = Channel(0);
  const ServiceRequest request = SendRequest(channel.get(), "x");
  const DWORD start = GetTickCount();
  // Nothing has been sent back yet, so a time-out of 0 must end the call without a wait. The 500
  // ms bound leaves room for a slow machine.
  EXPECT_EQ(CUDPServer::kRecvTimeOut, channel->Recv(1024));
  EXPECT_LT(ElapsedSince(start), 500u);

  ASSERT_TRUE(peer_.Reply(request, 0x1310, "late"));
  // With a time-out of 0 Recv would not wait for a reply still on its way, so the test first makes
  // sure that it has arrived.
  ASSERT_TRUE(Waiting(*channel));
  EXPECT_EQ(CUDPServer::kRecvOk, channel->Recv(1024));
}

// A forged reply from another port, a stale reply of an earlier request and an empty datagram are all
// dropped: the real reply after them is taken, and without one the wait lasts its whole time-out.
TEST_F(UdpServerTest, DropsWhatIsNotTheReplyAndWaitsOn) {
  UdpServicePeer forger;
  auto channel = Channel(1);
  const ServiceRequest request = SendRequest(channel.get(), "x");
  // The forged datagram carries the right sequence number, so only its sender tells it apart. The
  // stale one has the right sender and a number that is one too low.
  ASSERT_TRUE(forger.SendTo(request.from, sdk_testing::ReplyDatagram(0x1310, request.sequence, "forged")));
  ASSERT_TRUE(peer_.SendTo(request.from, sdk_testing::ReplyDatagram(0x1310, request.sequence - 1, "stale")));
  ASSERT_TRUE(peer_.SendTo(request.from, std::string()));
  // Nine bytes are one short of the ten a datagram needs to carry a whole sequence number.
  ASSERT_TRUE(peer_.SendTo(request.from, std::string(9, '\0')));
  ASSERT_TRUE(peer_.Reply(request, 0x1310, "real"));
  ASSERT_EQ(CUDPServer::kRecvOk, channel->Recv(1024));
  EXPECT_EQ("real", std::string(reinterpret_cast<const char*>(channel->RecvData()) + 44, channel->RecvLength() - 44));

  auto second = Channel(1);
  const ServiceRequest next = SendRequest(second.get(), "x");
  ASSERT_TRUE(forger.SendTo(next.from, sdk_testing::ReplyDatagram(0x1310, next.sequence, "forged")));
  ASSERT_TRUE(peer_.SendTo(next.from, std::string()));
  const DWORD start = GetTickCount();
  EXPECT_EQ(CUDPServer::kRecvTimeOut, second->Recv(1024));
  // The bound is 900 and not 1000 because GetTickCount moves in steps of some 10 to 16 ms, so a
  // full second can measure a little short.
  EXPECT_GE(ElapsedSince(start), 900u) << "a dropped datagram does not cut the wait short";
  EXPECT_EQ(0u, second->RecvLength());
}

TEST_F(UdpServerTest, WaitsItsWholeTimeOutAcrossTheTickWrap) {
  // The replaced clock starts 16 ticks before the wrap and moves by one at each reading. A
  // deadline of 1000 ms from there is 984 in 32 bits, smaller than the start, so comparing plain
  // tick values would end the wait at once.
  static std::atomic<uint32_t> fake{0xFFFFFFF0u};
  SetUdpTickSource([] { return fake.fetch_add(1); });
  UdpServicePeer forger;
  auto channel = Channel(1);
  const ServiceRequest request = SendRequest(channel.get(), "x");
  ASSERT_TRUE(forger.SendTo(request.from, sdk_testing::ReplyDatagram(0x1310, request.sequence, "forged")));
  ASSERT_TRUE(Waiting(*channel));
  // Measured with the real clock, since the replaced one moves only when it is read.
  const DWORD start = GetTickCount();
  EXPECT_EQ(CUDPServer::kRecvTimeOut, channel->Recv(1024));
  EXPECT_GE(ElapsedSince(start), 900u);
}

TEST_F(UdpServerTest, SendsNothingToAPortThatIsNotANumberFrom1To65535) {
  // The values cover zero, a sign, letters, the first number past 65535 (it would be 0 in 16 bits)
  // and one too large for 32 bits.
  for (const char* port : {"0", "-5", "abc", "65536", "99999999999"}) {
    SCOPED_TRACE(port);
    CUDPServer channel("127.0.0.1", port, "", 1);
    int32_t error = -1;
    // Send returns 0 and leaves `error` as it was, so the result alone does not show that nothing
    // went out; the silent peer and the absent trace file do.
    EXPECT_EQ(0, channel.Send(reinterpret_cast<const uint8_t*>("datagram"), 8, &error));
    EXPECT_EQ(-1, error);
  }
  EXPECT_TRUE(peer_.ReceivesNothing(200));
  EXPECT_FALSE(dir_.Exists("wqsdk.log")) << "no send, no trace line";
}

TEST_F(UdpServerTest, TraceFileBeginsWithTheLatestLineOverTheTailOfOlderOnes) {
  // A filler longer than a send line: what is left of it after the line shows that the file was
  // written from the start and kept its old length.
  UdpTrace("%s", std::string(100, '=').c_str());
  auto channel = Channel(1);
  SendRequest(channel.get(), "x");
  UdpServicePeer second_peer;
  auto second = Channel(1, second_peer);
  int32_t error = 0;
  ASSERT_EQ(0, second->Send(reinterpret_cast<const uint8_t*>("x"), 1, &error));
  const std::string line = "[Send]\t\tszremoteIP=127.0.0.1^$^port=" + std::to_string(second_peer.port()) +
                           "^$^socket=" + std::to_string(static_cast<int>(second->Socket())) + "\r\n";
  const std::string file = dir_.Read("wqsdk.log");
  ASSERT_EQ(100u, file.size()) << "written over the start, never truncated";
  EXPECT_EQ(line, file.substr(0, line.size()));
  EXPECT_EQ(std::string(100 - line.size(), '='), file.substr(line.size()));
}

TEST_F(UdpServerTest, TraceLinesAreCutAt259Bytes) {
  UdpTrace("%s", std::string(400, 'L').c_str());
  // The cut line is the whole content of the file, with no line end added.
  EXPECT_EQ(std::string(259, 'L'), dir_.Read("wqsdk.log"));
}

TEST_F(UdpServerTest, KeepsDefaultsForEmptyTextsAndRefusesOverlongOnes) {
  CUDPServer channel("", nullptr, "", 3);
  EXPECT_STREQ("192.168.10.20", channel.Ip());
  EXPECT_STREQ("8025", channel.Port());
  EXPECT_STREQ("Host", channel.Host());
  EXPECT_EQ(3000u, channel.TimeOutMs());
  EXPECT_NE(INVALID_SOCKET, channel.Socket());

  EXPECT_EQ(0, channel.SetServerParam("10.1.2.3", "9000", "Label"));
  // 260 characters are one more than the longest text accepted, as the 259-character label below
  // shows. The address and label of this call are acceptable in themselves, yet they must not be
  // stored either.
  EXPECT_EQ(1, channel.SetServerParam("10.9.9.9", std::string(260, '1').c_str(), "Other"));
  EXPECT_STREQ("10.1.2.3", channel.Ip()) << "a refused call changes nothing";
  EXPECT_STREQ("9000", channel.Port());
  EXPECT_STREQ("Label", channel.Host());
  EXPECT_EQ(0, channel.SetServerParam("", "", std::string(259, 'h').c_str()));
  EXPECT_STREQ("10.1.2.3", channel.Ip());
  channel.SetRecvParam(5000000);
  // 5,000,000 seconds are 5,000,000,000 ms, more than 32 bits hold, so the value stops at the
  // maximum. Wrapping would have left 705,032,704 ms.
  EXPECT_EQ(0xFFFFFFFFu, channel.TimeOutMs());

  // Written as try and catch so that the message can be compared as well as the type; FAIL is
  // reached only if the constructor returns.
  try {
    CUDPServer refused(std::string(260, '1').c_str(), "8025", "", 1);
    FAIL() << "constructed";
  } catch (const UdpChannelError& e) {
    EXPECT_STREQ("Init Failed!(SetServerParam)", e.what());
  }
}

// Outside the fixture: without WinSock started the socket cannot be opened.
TEST(UdpServerWithoutWinsock, ConstructionReportsTheSocketError) {
  try {
    CUDPServer channel("127.0.0.1", "8025", "", 1);
    FAIL() << "constructed";
  } catch (const UdpChannelError& e) {
    // A plain TEST builds no scope_. 10093 is WSANOTINITIALISED, the error WinSock gives for a
    // socket call made before WSAStartup.
    EXPECT_STREQ("Socket Init Failed(Initialize)::Error Code = 10093", e.what());
  }
}

}  // namespace
