// The loopback peers themselves, where the network code's tests do not already show them: the HTTP
// server's raw reply bytes, a request body and the responder; the UDP peer answering; the refusing port.
#include <gtest/gtest.h>

#include <string>

#include "runtime/testing/loopback_http_server_win.h"
#include "runtime/testing/loopback_sockets_win.h"

namespace {

using runtime_testing::CannedReply;
using runtime_testing::LoopbackAddress;
using runtime_testing::LoopbackHttpServer;
using runtime_testing::LoopbackTcpListener;
using runtime_testing::LoopbackUdpPeer;
using runtime_testing::RecordedRequest;
using runtime_testing::RefusedTcpPort;
using runtime_testing::ScopedSocket;

// Sends `request` to the server and reads its reply until the server closes (bounded).
std::string Exchange(uint16_t port, const std::string& request) {
  ScopedSocket client(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  const sockaddr_in at = LoopbackAddress(port);
  // Failures come back as text, so the caller's comparison fails and shows what happened.
  if (connect(client.get(), reinterpret_cast<const sockaddr*>(&at), sizeof(at)) != 0) return "no connection";
  send(client.get(), request.data(), static_cast<int>(request.size()), 0);
  std::string reply;
  for (;;) {
    // Built anew in each round because select overwrites the set it is given.
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(client.get(), &readable);
    timeval limit = {5, 0};
    // The five seconds apply to each wait, not to the whole exchange. The marker makes a server
    // that never closes fail the comparison even when all the reply bytes were right.
    if (select(0, &readable, nullptr, nullptr, &limit) != 1) return reply + "[time-out]";
    char buffer[4096];
    const int got = recv(client.get(), buffer, sizeof(buffer), 0);
    // The end of the stream is what completes a reply here; Content-Length is not looked at.
    // Returning closes the client, which in turn ends the server's drain in Finish.
    if (got <= 0) return reply;
    reply.append(buffer, static_cast<size_t>(got));
  }
}

TEST(LoopbackHttpServer, SendsTheCannedReplyAsWrittenAndRecordsTheRequest) {
  LoopbackHttpServer server;
  ASSERT_NE(0, server.port());
  CannedReply reply;
  reply.status = 302;
  reply.reason = "Found";
  reply.headers = {{"Location", "/elsewhere"}, {"X-B", "2"}};
  reply.body = "moved";
  // Shorter than the body on purpose: the head still announces 5 bytes, but only "mov" arrives
  // before the close.
  reply.close_after_body_bytes = 3;
  server.SetReply("/form", reply);
  // Pins the order of the head: listed headers first, as given, then the two automatic ones. The
  // request carries a query, which must not keep "/form" from being found.
  EXPECT_EQ("HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nX-B: 2\r\nContent-Length: 5\r\nConnection: close\r\n\r\nmov",
            Exchange(server.port(), "POST /form?a=1 HTTP/1.1\r\nHost: x\r\nContent-Length: 4\r\n\r\nbody"));
  ASSERT_TRUE(server.WaitForRequests(1, 5000));
  const RecordedRequest request = server.Requests()[0];
  EXPECT_EQ("POST", request.method);
  EXPECT_EQ("/form?a=1", request.target);
  EXPECT_EQ("HTTP/1.1", request.version);
  // Asked for in lower case although it was sent as "Content-Length", which covers the comparison
  // without regard to case.
  EXPECT_EQ("4", request.Header("content-length"));
  EXPECT_EQ("body", request.body);

  // No reply is set for "/other", so this is the built-in 404, whose body is 15 bytes long. It
  // also shows that the server takes a further connection after a shortened reply.
  EXPECT_EQ("HTTP/1.1 404 Not Found\r\nContent-Length: 15\r\nConnection: close\r\n\r\nno canned reply",
            Exchange(server.port(), "GET /other HTTP/1.1\r\n\r\n"));
}

TEST(LoopbackHttpServer, AsksTheResponderFirst) {
  LoopbackHttpServer server;
  CannedReply canned;
  canned.body = "canned";
  server.SetReply("/poll", canned);
  server.SetResponder([](const RecordedRequest& request, CannedReply* reply) {
    // Returning false hands the request on to the canned reply for "/poll".
    if (request.target.find("user=7") == std::string::npos) return false;
    reply->body = "for user 7";
    // Only the header line goes away; the server closes the connection all the same, which is what
    // lets Exchange return.
    reply->add_connection_close = false;
    return true;
  });
  EXPECT_EQ("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nfor user 7",
            Exchange(server.port(), "GET /poll?user=7 HTTP/1.1\r\n\r\n"));
  // Looks for the blank line followed by the body, so the match cannot come from the head.
  EXPECT_NE(std::string::npos, Exchange(server.port(), "GET /poll?user=8 HTTP/1.1\r\n\r\n").find("\r\n\r\ncanned"));
  // No wait is needed, since each request is recorded before its reply is sent and both replies
  // have been read.
  EXPECT_EQ(2u, server.Requests().size());
}

TEST(LoopbackUdpPeer, AnswersEachDatagramFromItsThread) {
  LoopbackUdpPeer server;
  // A separate peer that never starts answering, because Receive must not be used on one that
  // does.
  LoopbackUdpPeer client;
  ASSERT_NE(0, server.port());
  server.StartAnswering([](const std::string& request, std::string* reply) {
    if (request == "silent") return false;
    *reply = "re:" + request;
    return true;
  });
  // Sent before "ping" on purpose: one thread answers in order of arrival, so once the reply to
  // "ping" is here, "silent" has been dealt with. That is why the later Receive can use a time-out
  // of 0, and why Answered() already holds both.
  ASSERT_TRUE(client.SendTo(server.address(), "silent"));
  ASSERT_TRUE(client.SendTo(server.address(), "ping"));
  std::string got;
  sockaddr_in from = {};
  ASSERT_TRUE(client.Receive(5000, &got, &from));
  EXPECT_EQ("re:ping", got);
  EXPECT_EQ(server.port(), ntohs(from.sin_port));
  EXPECT_FALSE(client.Receive(0, &got, &from));  // nothing for "silent"
  EXPECT_EQ((std::vector<std::string>{"silent", "ping"}), server.Answered());
}

TEST(LoopbackSockets, TheRefusingPortRefusesAndTheListenerAcceptsOnRequest) {
  RefusedTcpPort refused;
  ASSERT_NE(0, refused.port());
  ScopedSocket client(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  const sockaddr_in at = refused.address();
  EXPECT_NE(0, connect(client.get(), reinterpret_cast<const sockaddr*>(&at), sizeof(at)));
  // Read straight after connect, before another socket call can change the last error.
  EXPECT_EQ(WSAECONNREFUSED, WSAGetLastError());

  LoopbackTcpListener listener;
  EXPECT_FALSE(listener.Accept(0).valid());  // nobody has connected yet
  ScopedSocket second(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  const sockaddr_in listening = listener.address();
  // Succeeds although Accept has not been called yet: the system completes the connection and
  // keeps it in the backlog, where the next Accept finds it.
  ASSERT_EQ(0, connect(second.get(), reinterpret_cast<const sockaddr*>(&listening), sizeof(listening)));
  EXPECT_TRUE(listener.Accept(5000).valid());
}

}  // namespace
