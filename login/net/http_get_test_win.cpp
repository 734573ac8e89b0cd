// The GET helper against a loopback server: the request it sends, a long body read whole, and "" where no
// server answers.
#include "login/net/http_get_win.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/testing/loopback_http_server_win.h"
#include "runtime/testing/winsock_session_win.h"
#include "testing/temp_dir.h"

namespace {

using runtime_testing::CannedReply;
using runtime_testing::LoopbackHttpServer;

// A loopback port nobody listens on: bound, then closed again.
uint16_t ClosedPort() {
  // Declared before the socket, so it is still alive at both closesocket calls; socket functions
  // fail in a process that has not started Winsock.
  runtime_testing::WinsockSession winsock;
  const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  // sin_port stays 0 from the empty initialiser, which makes bind choose a free port; getsockname
  // then reads back which one it was.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof address;
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    closesocket(s);
    return 0;
  }
  closesocket(s);
  // The port comes back in network byte order and is turned round for use in an address text. 0 is
  // kept for failure, which the caller asserts against.
  return ntohs(address.sin_port);
}

TEST(HttpGet, ReadsALongBodyWholeInPieces) {
  LoopbackHttpServer server;
  ASSERT_NE(0, server.port());
  CannedReply reply;
  // 20,000 bytes are more than two of the client's 8,191-byte pieces, so the helper needs at least
  // three reads to get them all.
  reply.body = testing_support::PatternBytes(20000, 7);
  reply.body[100] = '\0';  // a zero byte does not end the text
  reply.piece_bytes = 4096;
  reply.piece_pause_ms = 5;
  server.SetReply("/oauth/request_token", reply);
  const Veldra::HttpGetReply got = Veldra::HttpGetWithStatus(server.Url("/oauth/request_token?a=1&b=2"));
  EXPECT_EQ(200u, got.status);
  EXPECT_EQ(reply.body.size(), got.body.size());
  // Compared inside EXPECT_TRUE so that a mismatch does not print both long bodies.
  EXPECT_TRUE(reply.body == got.body);
  ASSERT_EQ(1u, server.Requests().size());
  const runtime_testing::RecordedRequest request = server.Requests()[0];
  EXPECT_EQ("GET", request.method);
  EXPECT_EQ("/oauth/request_token?a=1&b=2", request.target);
  EXPECT_EQ("KvraGetHttpReq", request.Header("User-Agent"));
  // The reply was set for the bare path; it has to answer this address as well as the one with a
  // query above.
  EXPECT_EQ(reply.body, Veldra::HttpGet(server.Url("/oauth/request_token")));
}

// A refusal is still a reply: the helper passes on its status and text, and leaves it to
// ParseTokenReply to turn down statuses outside 200 to 299.
TEST(HttpGet, GivesTheStatusAndBodyOfARefusal) {
  LoopbackHttpServer server;
  CannedReply reply;
  reply.status = 401;
  reply.reason = "Unauthorized";
  reply.body = "oauth_problem=signature_invalid";
  server.SetReply("/r", reply);
  const Veldra::HttpGetReply got = Veldra::HttpGetWithStatus(server.Url("/r"));
  EXPECT_EQ(401u, got.status);
  EXPECT_EQ(reply.body, got.body);
}

TEST(HttpGet, GivesNothingWhereNoServerAnswers) {
  const uint16_t port = ClosedPort();
  ASSERT_NE(0, port);
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/oauth/request_token";
  // InternetOpenUrlA gives no handle here, so the helper returns before it asks for a status and
  // the reply keeps its initial values.
  const Veldra::HttpGetReply got = Veldra::HttpGetWithStatus(url);
  EXPECT_EQ(0u, got.status);
  EXPECT_EQ("", got.body);
  EXPECT_EQ("", Veldra::HttpGet(url));
  EXPECT_EQ("", Veldra::HttpGet("not an address"));
}

}  // namespace
