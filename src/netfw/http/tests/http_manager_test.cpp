/*
 * Exercises HttpManager and the clients it hands out against a local server. A client is opened
 * for a URL, given its settings, run either directly or through the manager's queues, and handed
 * back with ReleaseClient, which queued cases do inside the completion callback. UnInit waits for
 * queued work, so tests that queue call it before they read what the callbacks stored. The time
 * limits are shared beyond one manager and are put back after each fixture test.
 */
#include "src/netfw/http/http_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "src/netfw/http/http_time_limits.h"
#include "testing/framed_server/log_capture.h"
#include "testing/http_server/http_test_server.h"

namespace netfw::http {
namespace {

using qrvl_testing::HttpReply;
using qrvl_testing::HttpTestServer;
using qrvl_testing::RecordedRequest;

class HttpManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Start());
    manager_.Init();
  }
  // Also runs after tests that have already called UnInit themselves, so a second call has to be
  // harmless.
  void TearDown() override {
    manager_.UnInit();
    SetHttpTimeLimitsForTesting(HttpTimeLimits());
  }
  // Declared before manager_, so it is destroyed after it and outlives the manager's work.
  HttpTestServer server_;
  HttpManager manager_;
};

TEST_F(HttpManagerTest, ClientRefusesEmptyArgumentsAndKeepsEarlierSettings) {
  server_.Route("/h", HttpReply::Text("ok"));
  EXPECT_EQ(nullptr, manager_.Open(nullptr));
  manager_.ReleaseClient(nullptr);
  IHttpClient* client = manager_.Open(server_.Url("/h").c_str());
  ASSERT_NE(nullptr, client);
  EXPECT_TRUE(client->SetHeaders({{"X-A", "1"}}));
  // A refused call must leave earlier settings alone: the X-A header set just above still reaches
  // the server below.
  EXPECT_FALSE(client->SetHeaders({}));
  EXPECT_FALSE(client->SetPostData(nullptr, 3));
  EXPECT_FALSE(client->SetPostData("abc", 0));
  EXPECT_FALSE(client->SetDownloadFilePath(nullptr));
  EXPECT_FALSE(client->SetTag(nullptr));
  EXPECT_FALSE(client->SetExtraValue(0));
  EXPECT_TRUE(client->SetTag("mod"));
  EXPECT_STREQ("mod", client->GetTag());
  EXPECT_TRUE(client->SendHttpRequest(false, false));
  ASSERT_EQ(1u, server_.Requests().size());
  EXPECT_EQ("1", server_.Requests()[0].Header("X-A"));
  manager_.ReleaseClient(client);
}

// The bool result says whether the exchange completed, not whether the server was content: a 404
// returns true, and only the time-out returns false.
TEST_F(HttpManagerTest, SendHttpRequestReportsTransportNotStatus) {
  std::atomic<int> calls{0};
  server_.Route("/x", [&calls](const RecordedRequest&) {
    // The old value of calls picks the status, and the next line reads the new one. Request one
    // sees 0 and gets 200, request two sees 1 and gets 404, and request three raises calls to 3
    // and stalls.
    HttpReply reply = HttpReply::Text(std::string("a\0b", 3), calls++ == 1 ? 404 : 200);
    if (calls == 3) reply.stall = std::chrono::seconds(30);
    return reply;
  });
  // 300 ms against a 30-second stall makes the third exchange time out quickly.
  SetHttpTimeLimitsForTesting({std::chrono::milliseconds(300)});
  IHttpClient* client = manager_.Open(server_.Url("/x").c_str());
  struct Step {
    bool result;
    int status;
  } steps[] = {{true, 200}, {true, 404}, {false, 404}};  // the time-out keeps the earlier status
  for (const Step& s : steps) {
    EXPECT_EQ(s.result, client->SendHttpRequest(false, true));
    EXPECT_EQ(s.status, client->GetStatusCode());
  }
  int length = 0;
  const char* data = client->GetResponseData(&length);
  EXPECT_EQ(0, length);  // the timed-out exchange's empty body replaced the earlier one
  (void)data;
  manager_.ReleaseClient(client);

  IHttpClient* fresh = manager_.Open(server_.Url("/x").c_str());
  server_.Route("/x", HttpReply::Text(std::string("a\0b", 3)));
  ASSERT_TRUE(fresh->SendHttpRequest(false, false));
  data = fresh->GetResponseData(&length);
  // The body holds a zero byte, so it must be rebuilt from the returned length of 3; read as a C
  // string it would end after "a".
  EXPECT_EQ(std::string("a\0b", 3), std::string(data, static_cast<size_t>(length)));
  manager_.ReleaseClient(fresh);
}

TEST_F(HttpManagerTest, PostWithoutDataSendsAnEmptyBodyAndRedirectsAreFollowed) {
  server_.Route("/from", HttpReply::Redirect("/to", 302));
  server_.Route("/to", HttpReply::Text("there"));
  server_.Route("/post", HttpReply::Text("ok"));
  IHttpClient* post = manager_.Open(server_.Url("/post").c_str());
  // SetPostData was never called, yet the request must still go out as a POST with an explicit
  // length of 0.
  ASSERT_TRUE(post->SendHttpRequest(true, false));
  ASSERT_EQ(1u, server_.RequestsTo("/post").size());
  EXPECT_EQ("POST", server_.RequestsTo("/post")[0].method);
  EXPECT_EQ("0", server_.RequestsTo("/post")[0].Header("Content-Length"));
  manager_.ReleaseClient(post);
  IHttpClient* redirected = manager_.Open(server_.Url("/from").c_str());
  ASSERT_TRUE(redirected->SendHttpRequest(false, true));  // the flag does not stop redirects
  EXPECT_STREQ("there", redirected->GetResponseBody());
  manager_.ReleaseClient(redirected);
}

TEST_F(HttpManagerTest, QueuedRequestsRunInOrderAsGetOnThePoolThread) {
  server_.Route("/q", HttpReply::Text("ok"));
  std::mutex mutex;
  std::vector<std::string> order;
  std::vector<std::thread::id> threads;
  const std::thread::id caller = std::this_thread::get_id();
  for (int i = 0; i < 5; ++i) {
    IHttpClient* client = manager_.Open((server_.Url("/q") + "?n=" + std::to_string(i)).c_str());
    // The queued path sends GET even when the client holds post data; the loop over the recorded
    // requests at the end checks this.
    client->SetPostData("body", 4);
    client->SetTag(std::to_string(i).c_str());
    // The callback refers to locals of this test, so UnInit has to drain the queue before they go
    // out of scope.
    ASSERT_TRUE(manager_.SendRequest(client, [&](IHttpClient* c, bool success) {
      std::lock_guard<std::mutex> lock(mutex);
      order.push_back(std::string(c->GetTag()) + (success ? "+" : "-"));
      threads.push_back(std::this_thread::get_id());
      // Comes last because the tag is read from the client above, and the client must not be used
      // once released.
      manager_.ReleaseClient(c);
    }));
  }
  manager_.UnInit();  // waits for the queue
  EXPECT_EQ((std::vector<std::string>{"0+", "1+", "2+", "3+", "4+"}), order);
  for (auto id : threads) {
    EXPECT_NE(caller, id);
    // One thread runs all five callbacks, which is why they finish in the order queued.
    EXPECT_EQ(threads[0], id);
  }
  for (const auto& r : server_.Requests()) EXPECT_EQ("GET", r.method);
}

TEST_F(HttpManagerTest, ALongDownloadDoesNotDelayAQueuedRequest) {
  // A shared_future can be copied into the route handler and waited on by more than one request.
  // The HEAD probe is answered at once; only the GET waits.
  std::promise<void> request_done;
  std::shared_future<void> done = request_done.get_future().share();
  server_.Route("/big", [done](const RecordedRequest& r) {
    // The download's body waits until the request has completed; were the two queued behind
    // each other, this would stall until the wait gives up and the test fails.
    if (r.method == "GET") done.wait_for(std::chrono::seconds(10));
    return HttpReply::File(std::string(1000, 'b'));
  });
  server_.Route("/small", HttpReply::Text("s"));
  // The process id keeps test runs going on at the same time from writing to the same file.
  const std::string target =
      (std::filesystem::temp_directory_path() / ("qrvl_mgr_dl_" + std::to_string(::getpid()))).string();
  IHttpClient* download = manager_.Open(server_.Url("/big").c_str());
  download->SetDownloadFilePath(target.c_str());
  std::atomic<bool> download_ok{false};
  std::atomic<bool> request_first{false};
  ASSERT_TRUE(manager_.DownloadFile(download, [&](IHttpClient* c, bool success) {
    download_ok = success;
    manager_.ReleaseClient(c);
  }));
  IHttpClient* request = manager_.Open(server_.Url("/small").c_str());
  ASSERT_TRUE(manager_.SendRequest(request, [&](IHttpClient* c, bool success) {
    // Must be read before set_value below, which lets the download's body go out; after that
    // download_ok could turn true at any moment.
    request_first = success && !download_ok;
    manager_.ReleaseClient(c);
    request_done.set_value();
  }));
  manager_.UnInit();
  EXPECT_TRUE(request_first);
  EXPECT_TRUE(download_ok);
  std::ifstream in(target);
  EXPECT_EQ(std::string(1000, 'b'), std::string(std::istreambuf_iterator<char>(in), {}));
  std::filesystem::remove(target);
}

TEST_F(HttpManagerTest, DownloadWithTheHeldETagFetchesNothing) {
  server_.Route("/e", HttpReply::File("new body", "\"v2\""));
  const std::string target =
      (std::filesystem::temp_directory_path() / ("qrvl_mgr_etag_" + std::to_string(::getpid()))).string();
  std::ofstream(target) << "old body";
  // The order matters: the 304 case needs "old body" still in place, and the second case then
  // overwrites it. On the 304 the client's own ETag is empty rather than the one it sent.
  struct Case {
    std::string etag;
    int status;
    std::string content;
    std::string response_etag;
  } cases[] = {{"\"v2\"", 304, "old body", ""}, {"\"v1\"", 200, "new body", "\"v2\""}};
  for (const Case& c : cases) {
    IHttpClient* client = manager_.Open(server_.Url("/e").c_str());
    client->SetETag(c.etag);
    client->SetDownloadFilePath(target.c_str());
    EXPECT_TRUE(client->DownloadFile());
    EXPECT_EQ(c.status, client->GetStatusCode());
    EXPECT_EQ(c.response_etag, client->GetETag());
    std::ifstream in(target);
    EXPECT_EQ(c.content, std::string(std::istreambuf_iterator<char>(in), {}));
    manager_.ReleaseClient(client);
  }
  std::filesystem::remove(target);
}

TEST(HttpManagerLifecycle, InitOnceAndUnInitWithoutInit) {
  // Created before the manager so that it catches the log line UnInit writes.
  qrvl_testing::LogCapture capture;
  HttpManager manager;
  EXPECT_TRUE(manager.UnInit());
  EXPECT_TRUE(capture.Contains("netfw::http::HttpManager::UnInit|end"));
  // The pointer is no real client, only non-null. Without Init the request has to be refused
  // before the client is touched.
  EXPECT_FALSE(manager.SendRequest(reinterpret_cast<IHttpClient*>(&manager), nullptr));
  EXPECT_TRUE(manager.Init());
  EXPECT_TRUE(manager.Init());
  EXPECT_TRUE(manager.UnInit());
}

}  // namespace
}  // namespace netfw::http
