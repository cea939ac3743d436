// Routing precedence and the chunked framing of the test HTTP server, read on a raw socket.

#include "testing/http_server/http_test_server.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "testing/framed_server/blocking_socket.h"

namespace qrvl_testing {
namespace {

// Sends one GET that closes the connection afterwards and returns everything the server wrote.
std::string RawGet(uint16_t port, const std::string& target) {
  const int fd = ConnectTo("127.0.0.1", port);
  if (fd < 0) return std::string();
  // "Connection: close" makes the server end the stream, which is what ends the read loop below;
  // on a connection kept alive the loop would block.
  WriteAll(fd, "GET " + target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
  std::string out;
  char buf[512];
  for (ssize_t n; (n = ::read(fd, buf, sizeof(buf))) > 0;) out.append(buf, static_cast<size_t>(n));
  ::close(fd);
  return out;
}

// Chunk framing is left in the result. A reply without a blank line gives an empty string, just as
// an empty body does.
std::string BodyOf(const std::string& raw) {
  const size_t at = raw.find("\r\n\r\n");
  return at == std::string::npos ? std::string() : raw.substr(at + 4);
}

TEST(HttpTestServerTest, ExactRoutesBeatPrefixesAndTheLongestPrefixWins) {
  HttpTestServer server;
  server.Route("/a/b", HttpReply::Text("exact"));
  server.RoutePrefix("/a/", [](const RecordedRequest&) { return HttpReply::Text("short"); });
  server.RoutePrefix("/a/b/", [](const RecordedRequest& r) { return HttpReply::Text("long " + r.path); });
  ASSERT_TRUE(server.Start());
  // "/a/bc" lacks the slash that the prefix "/a/b/" ends with, so the shorter "/a/" answers it.
  // The query plays no part in the match.
  struct Case {
    const char* target;
    const char* body;
  } cases[] = {{"/a/b", "exact"},          {"/a/b?q=1", "exact"}, {"/a/c", "short"},
               {"/a/b/c?x", "long /a/b/c"}, {"/a/bc", "short"},   {"/b", "no route"}};
  for (const Case& c : cases) EXPECT_EQ(c.body, BodyOf(RawGet(server.port(), c.target))) << c.target;
  server.RoutePrefix("/", [](const RecordedRequest&) { return HttpReply::Text("fallback"); });
  EXPECT_EQ("fallback", BodyOf(RawGet(server.port(), "/b")));
  // Six requests from the table and one for the fallback; the unrouted "/b" is recorded too.
  EXPECT_EQ(7u, server.RequestCount());
}

TEST(HttpTestServerTest, ChunkedRepliesFrameTheBodyAndACutStopsInsideAChunk) {
  HttpTestServer server;
  HttpReply whole = HttpReply::Text("hello world");
  whole.chunked = true;
  // Eleven bytes in chunks of at most 4 give sizes 4, 4 and 3.
  whole.chunk_size = 4;
  HttpReply cut = whole;
  // Six bytes end the body two bytes into the second chunk, whose size line still announces 4; no
  // terminating chunk follows.
  cut.cut_body_at = 6;
  server.Route("/whole", whole);
  server.Route("/cut", cut);
  ASSERT_TRUE(server.Start());
  const std::string raw = RawGet(server.port(), "/whole");
  EXPECT_NE(std::string::npos, raw.find("Transfer-Encoding: chunked\r\n"));
  EXPECT_EQ(std::string::npos, raw.find("Content-Length"));
  EXPECT_EQ("4\r\nhell\r\n4\r\no wo\r\n3\r\nrld\r\n0\r\n\r\n", BodyOf(raw));
  EXPECT_EQ("4\r\nhell\r\n4\r\no ", BodyOf(RawGet(server.port(), "/cut")));
}

}  // namespace
}  // namespace qrvl_testing
