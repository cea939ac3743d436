/*
 * Checks single HttpRequest exchanges through both ways a result comes back, the return value of
 * Perform and the completion callback. A helper installs the callback, runs the request and
 * gathers both into one Outcome, so tests can compare libcurl's code, the HTTP status and the
 * body. An error status still gives code 0 but no success, while a transport failure gives a
 * nonzero code. The HTTPS test also swaps the CA bundle path, a setting that is not tied to one
 * request and is reset after the test.
 */
#include "src/netfw/http/http_request.h"

#include <gtest/gtest.h>

#include <string>

#include "src/netfw/http/curl_global.h"
#include "testing/framed_server/log_capture.h"
#include "testing/http_server/http_test_server.h"

namespace netfw::http {
namespace {

using qrvl_testing::HttpReply;
using qrvl_testing::HttpTestServer;

// The codes start at -1, which the tests never expect, so a callback that did not run cannot pass
// for code 0 or status 0. The call count shows whether it ran exactly once.
struct Outcome {
  int result = -1;
  int calls = 0;
  bool success = false;
  int curl_code = -1;
  int http_code = -1;
  std::string body;
};

// The callback writes into a local of this function, so it serves this one run only. To perform
// the same request again, go through this helper, which installs a new callback.
Outcome Perform(HttpRequest& request) {
  Outcome out;
  request.SetCallback([&out](int, bool success, int curl_code, int http_code,
                             const std::string& body) {
    ++out.calls;
    out.success = success;
    out.curl_code = curl_code;
    out.http_code = http_code;
    out.body = body;
  });
  out.result = request.Perform();
  return out;
}

class HttpRequestTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server_.Start()); }
  HttpTestServer server_;
};

TEST_F(HttpRequestTest, GzipReplyArrivesDecoded) {
  const std::string text(5000, 'q');
  HttpReply reply = HttpReply::Text(text);
  reply.gzip = true;
  server_.Route("/z", reply);
  HttpRequest request;
  request.SetUrl(server_.Url("/z").c_str());
  Outcome out = Perform(request);
  EXPECT_EQ(0, out.result);
  EXPECT_TRUE(out.success);
  EXPECT_EQ(text, out.body);
  EXPECT_EQ(text, request.GetResponseBody());
  // Only the body is decoded; the stored headers still describe it as gzip, so they must not be
  // used to decide whether to unpack it again.
  EXPECT_NE(std::string::npos, request.GetResponseHeaders().find("Content-Encoding: gzip"));
  ASSERT_EQ(1u, server_.Requests().size());
  EXPECT_NE(std::string::npos, server_.Requests()[0].Header("Accept-Encoding").find("gzip"));
}

TEST_F(HttpRequestTest, RedirectChainsWithinAndBeyondTheLimit) {
  // /r<n> redirects n times before /end answers.
  for (int i = 1; i <= 6; ++i)
    server_.Route("/r" + std::to_string(i) + "/0", HttpReply::Text("end"));
  // Each route points to the next lower number: /r3/3 leads to /r3/2, /r3/1 and then /r3/0, which
  // answers "end".
  for (int hops = 1; hops <= 6; ++hops)
    for (int k = hops; k >= 1; --k)
      server_.Route("/r" + std::to_string(hops) + "/" + std::to_string(k),
                    HttpReply::Redirect("/r" + std::to_string(hops) + "/" + std::to_string(k - 1)));
  // Five redirects are followed and the sixth is refused with 47, libcurl's code for too many
  // redirects. The callback still runs once in that case.
  struct Case {
    int hops;
    int result;
    bool success;
  } cases[] = {{1, 0, true}, {5, 0, true}, {6, 47, false}};
  for (const Case& c : cases) {
    HttpRequest request;
    request.SetUrl(server_.Url("/r" + std::to_string(c.hops) + "/" + std::to_string(c.hops)).c_str());
    Outcome out = Perform(request);
    EXPECT_EQ(c.result, out.result) << c.hops;
    EXPECT_EQ(c.success, out.success) << c.hops;
    EXPECT_EQ(1, out.calls);
    if (c.success) {
      EXPECT_EQ("end", out.body);
    }
  }
}

TEST_F(HttpRequestTest, TimeLimitEndsAStalledExchange) {
  struct Case {
    const char* path;
    bool stall_before_header;
  } cases[] = {{"/stall-head", true}, {"/stall-body", false}};
  for (const Case& c : cases) {
    HttpReply reply = HttpReply::Text("late");
    (c.stall_before_header ? reply.stall : reply.stall_body) = std::chrono::seconds(30);
    server_.Route(c.path, reply);
    HttpRequest request;
    request.SetUrl(server_.Url(c.path).c_str());
    request.SetTimeoutMs(300);
    Outcome out = Perform(request);
    // 28 is libcurl's time-out code. The limit covers the whole exchange, so it also ends one that
    // stalls after the headers have arrived.
    EXPECT_EQ(28, out.result) << c.path;
    EXPECT_FALSE(out.success);
    // Once the headers are in, the status is 200 although the exchange failed, so the status alone
    // does not prove success. A stall before them leaves it at 0.
    EXPECT_EQ(c.stall_before_header ? 0 : 200, out.http_code) << c.path;
  }
}

TEST_F(HttpRequestTest, ErrorStatusCompletesButIsNotSuccess) {
  server_.Route("/missing", HttpReply::Text("page not here", 404));
  HttpRequest request;
  request.SetUrl(server_.Url("/missing").c_str());
  Outcome out = Perform(request);
  EXPECT_EQ(0, out.result);
  EXPECT_FALSE(out.success);
  EXPECT_EQ(0, out.curl_code);
  EXPECT_EQ(404, out.http_code);
  EXPECT_EQ("page not here", out.body);
}

// The three bodies cover an empty one, one with a zero byte that would be cut to "a" if its length
// came from strlen, and one of 5000 bytes.
TEST_F(HttpRequestTest, PostBodiesAndHeadersGoOutAsGiven) {
  server_.Route("/p", HttpReply::Text("ok"));
  struct Case {
    std::string body;
  } cases[] = {{""}, {std::string("a\0b", 3)}, {std::string(5000, 'p')}};
  for (const Case& c : cases) {
    // Drops the previous case's request, so index 0 below is the one sent by this case.
    server_.ClearRequests();
    HttpRequest request;
    request.SetUrl(server_.Url("/p").c_str());
    // These setters return 0 on success, not a bool.
    ASSERT_EQ(0, request.SetHeaders({{"X-B", "2"}, {"X-A", "1"}}));
    ASSERT_EQ(0, request.SetPostData(c.body.data(), static_cast<int>(c.body.size())));
    EXPECT_EQ(0, Perform(request).result);
    auto requests = server_.Requests();
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ("POST", requests[0].method);
    EXPECT_EQ(std::to_string(c.body.size()), requests[0].Header("Content-Length"));
    EXPECT_EQ(c.body, requests[0].body);
    EXPECT_EQ("1", requests[0].Header("X-A"));
    EXPECT_EQ("2", requests[0].Header("X-B"));
  }
}

// Starting and then stopping a server gives a URL whose port has just lost its listener, so the
// connection fails and no status is ever received.
TEST_F(HttpRequestTest, UnreachableServerReportsFailureThroughTheCallback) {
  HttpTestServer closed;
  ASSERT_TRUE(closed.Start());
  const std::string url = closed.Url("/x");
  closed.Stop();
  HttpRequest request;
  request.SetUrl(url.c_str());
  Outcome out = Perform(request);
  EXPECT_NE(0, out.result);
  EXPECT_EQ(1, out.calls);
  EXPECT_FALSE(out.success);
  EXPECT_EQ(0, out.http_code);
}

class HttpsRequestTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server_.Start()); }
  // The bundle path is set through a static call and would otherwise carry over into later tests.
  void TearDown() override { CurlGlobal::SetCaBundlePathForTesting(std::string()); }
  HttpTestServer server_{HttpTestServer::Scheme::kHttps};
};

TEST_F(HttpsRequestTest, PeerIsCheckedAgainstTheBundle) {
  server_.Route("/s", HttpReply::Text("secret"));
  // With the test CA as the bundle the exchange succeeds.
  CurlGlobal::SetCaBundlePathForTesting(server_.CaFile());
  {
    HttpRequest request;
    request.SetUrl(server_.Url("/s").c_str());
    Outcome out = Perform(request);
    EXPECT_EQ(0, out.result);
    EXPECT_EQ("secret", out.body);
  }
  // With no bundle file the system's store is used, which does not know the test CA: the
  // certificate is refused rather than accepted unchecked.
  CurlGlobal::SetCaBundlePathForTesting("/nonexistent/cacert.pem");
  {
    HttpRequest request;
    request.SetUrl(server_.Url("/s").c_str());
    Outcome out = Perform(request);
    // The certificate is refused during the TLS handshake, before the HTTP request is sent, so
    // none of the body can have arrived.
    EXPECT_EQ(CURLE_PEER_FAILED_VERIFICATION, out.result);
    EXPECT_TRUE(out.body.empty());
  }
}

}  // namespace
}  // namespace netfw::http
