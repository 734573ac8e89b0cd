// Both socket-API variants over real loopback sockets, one table per behaviour and variant: transfers and
// their results, datagrams with their peers, connects (a refused one fails at once), a full backlog, accept
// and its error record; the factory, the do-nothing base and the slot order.
#include "runtime/library/net/sock/sock_api_win.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "runtime/library/net/sock/sock_addr_text_win.h"
#include "runtime/library/net/sock/sock_api_factory_win.h"
#include "runtime/testing/error_text.h"
#include "runtime/testing/loopback_sockets_win.h"
#include "runtime/testing/recording_lib_log_sink.h"
#include "runtime/testing/winsock_session_win.h"

namespace {

using namespace runtime_library::ns_net::ns_sock::socket_version;
using runtime_library::ns_net::ns_sock::SockGetLocalIP;
using runtime_testing::ErrorTextBeforeLine;
using runtime_testing::LoopbackAddress;
using runtime_testing::LoopbackTcpListener;
using runtime_testing::LoopbackTcpPair;
using runtime_testing::LoopbackUdpPeer;
using runtime_testing::RecordingLibLogSink;
using runtime_testing::RefusedTcpPort;
using runtime_testing::ScopedSocket;
using runtime_testing::SetNonBlocking;
using runtime_testing::TraceRecord;

// Registered while the test program starts, as the SDK library registers them when it loads.
const bool g_registered = RegisterSockAPIs();

// Drives the socket variants through the interface their callers use. The fixture's tests get
// their objects from the factory by identifier, pass parameter records to them and compare the
// return value, the record's out fields and the log records caught by the sink. This relies on the
// registration having run during static initialisation, before the first test asks the factory for
// an object. The closing tests need no network: they derive from the do-nothing base to see which
// forms it picks, and call through the raw virtual table to pin the slot numbers.
struct Variant {
  const char* id;
  uint32_t version;
  const char* accept_function;
};
// The version is what a new object must already report, and the function name is what its accept
// error record must carry, so a mix-up of the two creators shows in either.
const Variant kVariants[] = {
    {"SOCK_API_WIN_1", 0x11, "runtime_library::ns_net::ns_sock::socket_version::CSockAPIWin1::Accept"},
    {"SOCK_API_WIN_2", 0x22, "runtime_library::ns_net::ns_sock::socket_version::CSockAPIWin2::Accept"},
};
const char kConnect2[] = "runtime_library::ns_net::ns_sock::socket_version::CSockAPIWin2::Connect";

// The factory hands over a heap object, which the smart pointer deletes through the interface's
// virtual destructor. An unknown identifier gives an empty pointer.
std::unique_ptr<CSockAPIFake> Create(const char* id) {
  return std::unique_ptr<CSockAPIFake>(CSockAPIFactory::Instance()->CreateObject(id));
}

// Zeroing the record first matters because the operations never clear nDisconnected: a record used
// twice could still show an earlier loss. The buffer count of 1 and the full address length are
// what the WSA and the receive-from forms need on entry.
SockTransferParam Transfer(SOCKET socket, char* buffer, int32_t length) {
  SockTransferParam param = {};
  param.hSocket = socket;
  param.pBuffer = buffer;
  param.nLength = length;
  param.nBufferCount = 1;
  param.nPeerAddressLength = sizeof(sockaddr_in);
  return param;
}

// The record keeps only a pointer to the peer address, so callers pass a named variable that
// outlives the connect.
SockConnectParam ConnectTo(SOCKET socket, const sockaddr_in& peer, int32_t timeout_seconds) {
  SockConnectParam param = {};
  param.hSocket = socket;
  param.pPeerAddress = reinterpret_cast<const sockaddr*>(&peer);
  param.nPeerAddressLength = sizeof(peer);
  param.nTimeoutSeconds = timeout_seconds;
  return param;
}

ScopedSocket NewTcp() { return ScopedSocket(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)); }

// The port in host byte order. The address starts zeroed, so a failed query gives 0.
uint16_t LocalPort(SOCKET socket) {
  sockaddr_in at = {};
  int length = sizeof(at);
  getsockname(socket, reinterpret_cast<sockaddr*>(&at), &length);
  return ntohs(at.sin_port);
}

// A UDP socket bound to 127.0.0.1.
ScopedSocket BoundUdp() {
  ScopedSocket udp(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP));
  // Port 0 lets the system choose a free one, which LocalPort reads back afterwards.
  const sockaddr_in at = LoopbackAddress(0);
  bind(udp.get(), reinterpret_cast<const sockaddr*>(&at), sizeof(at));
  return udp;
}

// The record pair of a caught socket error: the socket form's last-error line, then the error itself.
void ExpectErrorRecords(const std::vector<TraceRecord>& records, int code, const std::string& reason,
                        const char* function) {
  // A fatal check, because the lines below index both records. It leaves only this helper, and the
  // calling test goes on.
  ASSERT_EQ(2u, records.size());
  // rfind with start position 0 can match only at the beginning, so a result of 0 means the record
  // starts with this text; whatever follows is left open.
  EXPECT_EQ(0u, records[0].text.rfind("WSAErrorCode:[" + std::to_string(code) + "]", 0)) << records[0].text;
  EXPECT_EQ(0x101u, records[1].type);
  EXPECT_EQ(0u, records[1].text.rfind(ErrorTextBeforeLine(reason, function), 0)) << records[1].text;
}

// Members are built in this order and destroyed after the test body's locals, so Winsock is still
// running while the test's sockets close.
class SockApi : public ::testing::Test {
 protected:
  runtime_testing::WinsockSession winsock_;
  RecordingLibLogSink sink_;
};

TEST_F(SockApi, FactoryCreatesEachVariantByItsIdentifier) {
  EXPECT_TRUE(g_registered);
  EXPECT_FALSE(RegisterSockAPIs());  // known identifiers keep their creators
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.id);
    std::unique_ptr<CSockAPIFake> api = Create(v.id);
    ASSERT_NE(nullptr, api);
    EXPECT_EQ(v.version, api->Version());  // set at creation
    EXPECT_EQ(v.version, api->GetVersion());
    EXPECT_EQ(0, api->Connected());
    // The first object is still alive while the second is made, so different addresses prove that
    // the factory does not hand out a shared one.
    EXPECT_NE(api.get(), Create(v.id).get());
  }
  // Checked before the unknown identifier is tried, so that the single record counted below can
  // only come from that request.
  EXPECT_TRUE(sink_.Records().empty());
  EXPECT_EQ(nullptr, Create("SOCK_API_WIN_3"));
  ASSERT_EQ(1u, sink_.Records().size());
  EXPECT_EQ("UnknownType id={SOCK_API_WIN_3}", sink_.Records()[0].text);
}

TEST_F(SockApi, CreatesSocketsOfTheKindAsked) {
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.id);
    std::unique_ptr<CSockAPIFake> api = Create(v.id);
    SockSocketParam tcp = {AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, 0};
    SockSocketParam udp = {AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, 0};
    // No protocol serves this address family, so both variants must hand back INVALID_SOCKET.
    SockSocketParam bad = {12345, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, 0};
    ScopedSocket stream(api->Socket(tcp));
    ScopedSocket datagram(api->Socket(udp));
    EXPECT_TRUE(stream.valid());
    EXPECT_TRUE(datagram.valid());
    int type = 0;
    int length = sizeof(type);
    // Asks the system for the type, since a valid handle alone would not show that the type field
    // was passed on.
    getsockopt(datagram.get(), SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&type), &length);
    EXPECT_EQ(SOCK_DGRAM, type);
    EXPECT_EQ(INVALID_SOCKET, api->Socket(bad));
  }
}

TEST_F(SockApi, TransfersOnAConnectionAndTriesAgainWhenNothingWaits) {
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.id);
    std::unique_ptr<CSockAPIFake> api = Create(v.id);
    LoopbackTcpPair pair;
    ASSERT_TRUE(pair.connected());
    char hello[] = "hello";
    SockTransferParam send = Transfer(pair.client.get(), hello, 5);
    // A leftover count shows that Send writes the field itself and does not add to it.
    send.nBytesTransferred = 99;
    EXPECT_EQ(0, api->Send(send));
    EXPECT_EQ(5u, send.nBytesTransferred);
    EXPECT_EQ(0, send.nErrorCode);

    char got[16] = {};
    // The server end still blocks here, so the read waits for the data to arrive. The zeroed
    // 16-byte array leaves a terminator after the five bytes received.
    SockTransferParam recv = Transfer(pair.server.get(), got, sizeof(got));
    EXPECT_EQ(0, api->Recv(recv));
    EXPECT_EQ(5u, recv.nBytesTransferred);
    EXPECT_STREQ("hello", got);
    EXPECT_EQ(0, recv.nDisconnected);

    ASSERT_TRUE(SetNonBlocking(pair.server.get(), true));
    SockTransferParam empty = Transfer(pair.server.get(), got, sizeof(got));
    // A result of 1 means try again: the would-block code 10035 goes into nErrorCode, and the
    // connection does not count as gone.
    EXPECT_EQ(1, api->Recv(empty));
    EXPECT_EQ(10035, empty.nErrorCode);
    EXPECT_EQ(0u, empty.nBytesTransferred);
    EXPECT_EQ(0, empty.nDisconnected);
  }
  EXPECT_TRUE(sink_.Records().empty());
}

// The return value alone does not tell that a connection is gone: after an orderly close it is 0,
// as for a successful read. A caller has to look at nDisconnected, which is 1 in both cases.
TEST_F(SockApi, ReportsAConnectionThatIsGone) {
  // A reset cannot be made on demand here: a close with unread bytes or a zero linger still ends the stream
  // with a plain close for the peer. The reset codes' mapping is covered by the native table.
  enum class Gone { kPeerClosed, kNoSocket };
  struct Case {
    const char* name;
    Gone how;
    int32_t result;
  };
  const Case cases[] = {
      {"the peer closed: a read of 0 bytes", Gone::kPeerClosed, 0},
      {"not a socket", Gone::kNoSocket, 10038},
  };
  for (const Variant& v : kVariants) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(v.id) + ": " + c.name);
      std::unique_ptr<CSockAPIFake> api = Create(v.id);
      LoopbackTcpPair pair;
      ASSERT_TRUE(pair.connected());
      // Closes the server's end in both cases. The second case then ignores the pair and reads
      // from an invalid handle.
      pair.server.Reset(INVALID_SOCKET);
      char got[16];
      SockTransferParam recv = Transfer(c.how == Gone::kNoSocket ? INVALID_SOCKET : pair.client.get(), got, 16);
      recv.nBytesTransferred = 99;
      EXPECT_EQ(c.result, api->Recv(recv));
      EXPECT_EQ(c.result, recv.nErrorCode);
      EXPECT_EQ(0u, recv.nBytesTransferred);
      EXPECT_EQ(1, recv.nDisconnected);
    }
  }
  EXPECT_TRUE(sink_.Records().empty());
}

TEST_F(SockApi, AFullNonBlockingSendTriesAgain) {
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.id);
    std::unique_ptr<CSockAPIFake> api = Create(v.id);
    LoopbackTcpPair pair(5000, 4096, 4096);  // small buffers, and the server end never reads
    ASSERT_TRUE(pair.connected());
    ASSERT_TRUE(SetNonBlocking(pair.client.get(), true));
    std::vector<char> chunk(65536, 'x');
    // Declared outside the loop so that the record of the failing send is still there for the
    // checks.
    SockTransferParam send = {};
    int32_t result = 0;
    // How much the system buffers is not fixed, so the loop sends until the first result other
    // than 0. The limit of 1,000 sends, about 65 MB, keeps it from running on if no send ever
    // fails.
    for (int i = 0; i < 1000 && result == 0; ++i) {
      send = Transfer(pair.client.get(), chunk.data(), static_cast<int32_t>(chunk.size()));
      result = api->Send(send);
    }
    EXPECT_EQ(1, result);
    EXPECT_EQ(10035, send.nErrorCode);
    EXPECT_EQ(0u, send.nBytesTransferred);
    EXPECT_EQ(0, send.nDisconnected);
  }
  EXPECT_TRUE(sink_.Records().empty());
}

TEST_F(SockApi, SendsAndReceivesDatagramsWithTheirPeer) {
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.id);
    std::unique_ptr<CSockAPIFake> api = Create(v.id);
    LoopbackUdpPeer peer;
    ScopedSocket udp = BoundUdp();
    ASSERT_NE(0, peer.port());
    // The system chose this port at the bind. It serves as the expected sender below and as the
    // target for the peer's datagrams.
    const uint16_t own_port = LocalPort(udp.get());

    struct Out {
      const char* name;
      // A call through a member pointer is still virtual, so one table of base-class pointers
      // reaches the overrides of either variant.
      int32_t (CSockAPIFake::*send)(SockTransferParam&);
    };
    // A fresh object's connected flag is 0, so SendEx takes the address form.
    const Out outs[] = {{"SendTo", &CSockAPIFake::SendTo}, {"SendEx", &CSockAPIFake::SendEx}};
    for (const Out& out : outs) {
      SCOPED_TRACE(out.name);
      char text[] = "to the peer";
      SockTransferParam send = Transfer(udp.get(), text, 11);
      // Datagrams have no connection to take the target from, so it has to be in the record before
      // each send.
      send.addrPeer = peer.address();
      EXPECT_EQ(0, (api.get()->*out.send)(send));
      EXPECT_EQ(11u, send.nBytesTransferred);
      std::string got;
      sockaddr_in from = {};
      ASSERT_TRUE(peer.Receive(5000, &got, &from));
      EXPECT_EQ("to the peer", got);
      EXPECT_EQ(own_port, ntohs(from.sin_port));
    }

    struct In {
      const char* name;
      int32_t (CSockAPIFake::*recv)(SockTransferParam&);
    };
    const In ins[] = {{"RecvFrom", &CSockAPIFake::RecvFrom}, {"RecvEx", &CSockAPIFake::RecvEx}};
    for (const In& in : ins) {
      SCOPED_TRACE(in.name);
      ASSERT_TRUE(peer.SendTo(LoopbackAddress(own_port), "datagram"));
      char got[64] = {};
      SockTransferParam recv = Transfer(udp.get(), got, sizeof(got));
      EXPECT_EQ(0, (api.get()->*in.recv)(recv));
      EXPECT_EQ(8u, recv.nBytesTransferred);
      EXPECT_STREQ("datagram", got);
      // The length goes in as the size of the address buffer and comes back as the size written,
      // 16 both times for IPv4.
      EXPECT_EQ(static_cast<int32_t>(sizeof(sockaddr_in)), recv.nPeerAddressLength);
      EXPECT_EQ(AF_INET, recv.addrPeer.sin_family);
      EXPECT_EQ(htonl(INADDR_LOOPBACK), recv.addrPeer.sin_addr.s_addr);
      EXPECT_EQ(peer.port(), ntohs(recv.addrPeer.sin_port));
      EXPECT_EQ(0, recv.nDisconnected);
    }
  }
  EXPECT_TRUE(sink_.Records().empty());
}

TEST_F(SockApi, ConnectsOrReportsWhy) {
  LoopbackTcpListener listener;
  RefusedTcpPort refused;
  ASSERT_NE(0, listener.port());
  ASSERT_NE(0, refused.port());
  struct Case {
    const char* name;
    const char* id;
    bool refused;
    bool non_blocking;
    int32_t result;
    bool recorded;
  };
  // The result means different things. 0 is a blocking connect that succeeded, 1 is a non-blocking
  // one the WSA form waited for, and larger values are Winsock codes: 10035 for under way, 10061
  // for refused. Only the WSA form logs a refusal.
  const Case cases[] = {
      {"classic, blocking", "SOCK_API_WIN_1", false, false, 0, false},
      {"classic, non-blocking: under way", "SOCK_API_WIN_1", false, true, 10035, false},
      {"classic, refused", "SOCK_API_WIN_1", true, false, 10061, false},
      {"WSA, blocking", "SOCK_API_WIN_2", false, false, 0, false},
      {"WSA, non-blocking: waited for until connected", "SOCK_API_WIN_2", false, true, 1, false},
      {"WSA, blocking, refused", "SOCK_API_WIN_2", true, false, 10061, true},
      // Waiting on the write set alone would sit out the whole 20 s and report a time-out (0).
      {"WSA, non-blocking, refused: fails at once with its error", "SOCK_API_WIN_2", true, true, 10061, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The sink lives as long as the test, so records of an earlier refused case would otherwise be
    // counted again.
    sink_.Clear();
    std::unique_ptr<CSockAPIFake> api = Create(c.id);
    ScopedSocket client = NewTcp();
    ASSERT_TRUE(SetNonBlocking(client.get(), c.non_blocking));
    const sockaddr_in peer = c.refused ? refused.address() : listener.address();
    SockConnectParam param = ConnectTo(client.get(), peer, 20);
    const DWORD start = GetTickCount();
    EXPECT_EQ(c.result, api->Connect(param));
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFF00 to 0x100 gives
    // 512 ms. The bound is half the 20 s time-out, which leaves slow machines some room.
    EXPECT_LT(GetTickCount() - start, 10000u) << "the connect waited for its time-out";
    if (c.recorded) {
      // Read before SockGetLocalIP runs below, because its own Winsock calls may change the last
      // error.
      EXPECT_EQ(c.result, WSAGetLastError());
      ExpectErrorRecords(sink_.Records(), c.result,
                         "return{10061} == connect(Client{" + SockGetLocalIP(true) + "},Svr{127.0.0.1})", kConnect2);
    } else {
      EXPECT_TRUE(sink_.Records().empty());
    }
    // Takes the connection off the listener's queue for the next case. For the classic
    // non-blocking connect it also proves that the attempt under way completes.
    if (!c.refused) {
      EXPECT_TRUE(listener.Accept(5000).valid());
    }
  }
}

TEST_F(SockApi, AFullBacklogTimesOutAndAcceptDrainsTheQueue) {
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.id);
    std::unique_ptr<CSockAPIFake> api = Create(v.id);
    std::unique_ptr<CSockAPIFake> connector = Create("SOCK_API_WIN_2");  // the form that waits
    LoopbackTcpListener listener(1);
    ASSERT_NE(0, listener.port());
    std::vector<ScopedSocket> queued;
    bool full = false;
    // How many connections a backlog of 1 really holds is up to the system, so clients are added
    // until one times out, eight at most.
    for (int i = 0; i < 8 && !full; ++i) {
      ScopedSocket client = NewTcp();
      ASSERT_TRUE(SetNonBlocking(client.get(), true));
      const sockaddr_in peer = listener.address();
      SockConnectParam param = ConnectTo(client.get(), peer, 1);
      const int32_t result = connector->Connect(param);
      if (result == 1) {
        // Moving the socket into the list keeps it open; otherwise it would close at the end of
        // this round and its port could not be compared later.
        queued.push_back(std::move(client));
      } else {
        EXPECT_EQ(0, result) << "a connect beyond a full backlog waits out its time-out";
        full = true;
      }
    }
    EXPECT_TRUE(full);
    ASSERT_FALSE(queued.empty());
    std::set<uint16_t> client_ports;
    for (const ScopedSocket& client : queued) client_ports.insert(LocalPort(client.get()));

    // Without this the extra accept on the drained queue would block instead of failing with
    // 10035.
    ASSERT_TRUE(SetNonBlocking(listener.socket(), true));
    std::set<uint16_t> accepted_ports;
    for (size_t i = 0; i < queued.size(); ++i) {
      sockaddr_in peer = {};
      // The length is read and written by accept, so it is set afresh for each call.
      int length = sizeof(peer);
      SockAcceptParam param = {listener.socket(), reinterpret_cast<sockaddr*>(&peer), &length, nullptr, 0};
      ScopedSocket accepted(api->Accept(param));
      EXPECT_TRUE(accepted.valid());
      EXPECT_EQ(htonl(INADDR_LOOPBACK), peer.sin_addr.s_addr);
      accepted_ports.insert(ntohs(peer.sin_port));
    }
    // Comparing sets of ports shows that each queued client was accepted, without relying on the
    // order.
    EXPECT_EQ(client_ports, accepted_ports);
    SockAcceptParam none = {listener.socket(), nullptr, nullptr, nullptr, 0};
    EXPECT_EQ(INVALID_SOCKET, api->Accept(none));
    EXPECT_EQ(10035, WSAGetLastError());
    EXPECT_TRUE(sink_.Records().empty());
  }
}

TEST_F(SockApi, AFailedAcceptIsRecordedAndKeepsItsError) {
  for (const Variant& v : kVariants) {
    SCOPED_TRACE(v.id);
    sink_.Clear();
    std::unique_ptr<CSockAPIFake> api = Create(v.id);
    // A socket that was never bound or told to listen makes accept fail at once with 10022, the
    // invalid-argument code.
    ScopedSocket not_listening = NewTcp();
    sockaddr_in peer = {};
    int length = sizeof(peer);
    SockAcceptParam param = {not_listening.get(), reinterpret_cast<sockaddr*>(&peer), &length, nullptr, 0};
    EXPECT_EQ(INVALID_SOCKET, api->Accept(param));
    // Logging the failure happens inside Accept, so this also checks that the caller still finds
    // the accept's own error afterwards.
    EXPECT_EQ(10022, WSAGetLastError());
    // The peer buffer was never filled: its text is empty.
    ExpectErrorRecords(sink_.Records(), 10022,
                       "return{10022} == accept(Svr{" + SockGetLocalIP(true) + "},Client{})", v.accept_function);
  }
}

// Winsock calls this from within WSAAccept. The data value carries the address of the caller's
// counter, and CF_REJECT turns the accept into a failure with WSAECONNREFUSED.
int CALLBACK RefuseWithData(LPWSABUF, LPWSABUF, LPQOS, LPQOS, LPWSABUF, LPWSABUF, GROUP*, DWORD_PTR data) {
  ++*reinterpret_cast<int*>(data);
  return CF_REJECT;
}

TEST_F(SockApi, TheWsaAcceptPassesItsConditionAndData) {
  std::unique_ptr<CSockAPIFake> api = Create("SOCK_API_WIN_2");
  LoopbackTcpListener listener;
  ScopedSocket client = NewTcp();
  const sockaddr_in at = listener.address();
  // The connect succeeds although the server will refuse, because the system completes it from the
  // backlog before the condition function is asked.
  ASSERT_EQ(0, connect(client.get(), reinterpret_cast<const sockaddr*>(&at), sizeof(at)));
  int asked = 0;
  sockaddr_in peer = {};
  int length = sizeof(peer);
  SockAcceptParam param = {listener.socket(), reinterpret_cast<sockaddr*>(&peer), &length, &RefuseWithData,
                           reinterpret_cast<DWORD_PTR>(&asked)};
  EXPECT_EQ(INVALID_SOCKET, api->Accept(param));
  // Exactly one call, and the counter moved, so both the function and its data value arrived
  // unchanged.
  EXPECT_EQ(1, asked);
  EXPECT_EQ(WSAECONNREFUSED, WSAGetLastError());
  ASSERT_EQ(2u, sink_.Records().size());
  EXPECT_NE(std::string::npos, sink_.Records()[1].text.find("return{10061} == accept(Svr{"));
}

// The do-nothing base, and the forms SendEx and RecvEx pick.
class AddressForms : public CSockAPIFake {
 public:
  std::vector<std::string> calls;
  int32_t Send(SockTransferParam&) override { return Call("Send"); }
  int32_t SendTo(SockTransferParam&) override { return Call("SendTo"); }
  int32_t Recv(SockTransferParam&) override { return Call("Recv"); }
  int32_t RecvFrom(SockTransferParam&) override { return Call("RecvFrom"); }

 private:
  // The base returns 0 from its transfers, so a 5 proves that the result of the picked form is
  // passed through.
  int32_t Call(const char* name) {
    calls.push_back(name);
    return 5;
  }
};

TEST(SockApiFake, DoesNothingAndTakesTheAddressForms) {
  CSockAPIFake fake;
  SockSocketParam socket_param = {};
  SockAcceptParam accept_param = {};
  SockConnectParam connect_param = {};
  SockTransferParam transfer = {};
  EXPECT_EQ(0u, fake.GetVersion());
  EXPECT_EQ(INVALID_SOCKET, fake.Socket(socket_param));
  EXPECT_EQ(INVALID_SOCKET, fake.Accept(accept_param));
  EXPECT_EQ(0, fake.Connect(connect_param));
  EXPECT_EQ(0, fake.Send(transfer));
  EXPECT_EQ(0, fake.SendTo(transfer));
  EXPECT_EQ(0, fake.Recv(transfer));
  EXPECT_EQ(0, fake.RecvFrom(transfer));
  EXPECT_EQ(0, fake.Connected());

  AddressForms forms;
  EXPECT_EQ(5, forms.SendEx(transfer));
  EXPECT_EQ(5, forms.RecvEx(transfer));
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ((std::vector<std::string>{"SendTo", "RecvFrom"}), forms.calls);
}

// ISockAPI as a caller sees it: ten ordinary (thiscall) slots in this order, then the destructor.
enum SockSlot : int {
  // Counting from 0, the names give kSend 4, kRecvEx 9 and kDestructor 10, the places in the
  // virtual table.
  kGetVersion = 0, kSocket, kAccept, kConnect, kSend, kSendTo, kRecv, kRecvFrom, kSendEx, kRecvEx, kDestructor,
};

// Calls a virtual function as a binary caller would: the object's first word points to its table,
// the entry there is cast to the wanted signature, and the object goes in as the this pointer.
// Nothing checks the signature, so return and argument types must match the slot.
template <typename R, typename... A>
R CallSlot(void* object, int slot, A... args) {
  using Fn = R(__attribute__((thiscall)) *)(void*, A...);
  void** table = *static_cast<void***>(object);
  return reinterpret_cast<Fn>(table[slot])(object, args...);
}

// Each operation notes its slot number and returns 100 plus it, so a swapped pair shows both in
// the list of hits and in the returned value.
class SlotProbe : public CSockAPIFake {
 public:
  explicit SlotProbe(bool* destroyed) : destroyed_(destroyed) {}
  ~SlotProbe() override { *destroyed_ = true; }
  std::vector<int> hits;
  uint32_t GetVersion() override { return static_cast<uint32_t>(Hit(kGetVersion)); }
  SOCKET Socket(SockSocketParam&) override { return static_cast<SOCKET>(Hit(kSocket)); }
  SOCKET Accept(SockAcceptParam&) override { return static_cast<SOCKET>(Hit(kAccept)); }
  int32_t Connect(SockConnectParam&) override { return Hit(kConnect); }
  int32_t Send(SockTransferParam&) override { return Hit(kSend); }
  int32_t SendTo(SockTransferParam&) override { return Hit(kSendTo); }
  int32_t Recv(SockTransferParam&) override { return Hit(kRecv); }
  int32_t RecvFrom(SockTransferParam&) override { return Hit(kRecvFrom); }
  int32_t SendEx(SockTransferParam&) override { return Hit(kSendEx); }
  int32_t RecvEx(SockTransferParam&) override { return Hit(kRecvEx); }

 private:
  int32_t Hit(int slot) {
    hits.push_back(slot);
    return 100 + slot;
  }
  // Points outside the object, since the flag is read after the object has been deleted.
  bool* destroyed_;
};

TEST(SockApiSlots, KeepTheirOrder) {
  bool destroyed = false;
  SlotProbe* probe = new SlotProbe(&destroyed);
  ISockAPI* api = probe;
  SockSocketParam socket_param = {};
  SockAcceptParam accept_param = {};
  SockConnectParam connect_param = {};
  SockTransferParam transfer = {};
  EXPECT_EQ(100u, CallSlot<uint32_t>(api, kGetVersion));
  // The interface takes its records by reference, which the calling convention passes as
  // addresses, hence the pointers here.
  EXPECT_EQ(101u, CallSlot<SOCKET>(api, kSocket, &socket_param));
  EXPECT_EQ(102u, CallSlot<SOCKET>(api, kAccept, &accept_param));
  EXPECT_EQ(103, CallSlot<int32_t>(api, kConnect, &connect_param));
  // The six transfer operations share one signature, so a loop covers slots 4 to 9, which return
  // 104 to 109.
  for (int slot = kSend; slot <= kRecvEx; ++slot) {
    EXPECT_EQ(100 + slot, CallSlot<int32_t>(api, slot, &transfer)) << slot;
  }
  EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}), probe->hits);
  // The entry is only looked at. Calling it would destroy the probe, and the delete below would
  // then do so a second time.
  EXPECT_NE(nullptr, (*reinterpret_cast<void***>(api))[kDestructor]);
  delete api;  // through the interface: the product's own destructor runs
  EXPECT_TRUE(destroyed);
}

}  // namespace
