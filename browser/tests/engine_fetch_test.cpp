// The engine's default driver fetches pages through the program's HTTP client: the status of
// an answered page, or the engine's network error when the exchange fails.
#include "browser/engine_fetch.h"
#include "platform/cef/tests/engine_test_support.h"
#include "testing/http_server/http_test_server.h"

namespace {

// Both fixture tests work the same way: routes are set on a local server, the fetch hook is
// installed, and CreateChild loads a URL and returns a client whose recorded events are checked.
// The events are read without a further wait, so the tests rely on the load being over when
// CreateChild returns.
class EngineProbeTest : public cef_test::EngineFixture {};

TEST_F(EngineProbeTest, PagesOfTheLocalServerGiveTheirStatusAndAClosedPortAnError) {
  qrvl_testing::HttpTestServer server;
  ASSERT_TRUE(server.Start());
  server.Route("/ok", qrvl_testing::HttpReply::Text("<html></html>"));
  server.Route("/gone", qrvl_testing::HttpReply::Text("no", 404));
  // This server runs only to obtain a port number. The port is read before Stop, after which a
  // connection there is refused and the load should end in -102.
  qrvl_testing::HttpTestServer closed;
  ASSERT_TRUE(closed.Start());
  const std::wstring closed_url = L"http://127.0.0.1:" + std::to_wstring(closed.port()) + L"/x";
  closed.Stop();
  InstallEngineFetchHook();

  const std::wstring base = L"http://127.0.0.1:" + std::to_wstring(server.port());
  struct Case {
    std::wstring url;
    std::wstring expected;  // the main frame's last load call
  } cases[] = {
      {base + L"/ok", L"LoadEnd:main:200:" + base + L"/ok"},
      {base + L"/gone", L"LoadEnd:main:404:" + base + L"/gone"},
      {closed_url, L"LoadError:main:-102"},
  };
  for (const Case& c : cases) {
    CefRefPtr<cef_test::RecordingClient> client = CreateChild(c.url);
    std::vector<std::wstring> events = client->events();
    std::vector<std::wstring> loads;
    // rfind with position 0 matches only at the start of the text, so it is a prefix test. Load
    // events of other frames are dropped.
    for (const std::wstring& e : events)
      if (e.rfind(L"LoadEnd:main", 0) == 0 || e.rfind(L"LoadError:main", 0) == 0) loads.push_back(e);
    // Stops the test before front() is called on an empty vector, which would be undefined.
    ASSERT_FALSE(loads.empty()) << std::string(c.url.begin(), c.url.end());
    EXPECT_EQ(c.expected, loads.front()) << std::string(c.url.begin(), c.url.end());
  }
  EXPECT_EQ(1u, server.RequestsTo("/ok").size()) << "a page is fetched once";
  EXPECT_EQ(1u, server.RequestsTo("/gone").size());
}

}  // namespace

namespace {

std::vector<std::wstring> Dialogs(const cef_test::RecordingClient& client) {
  std::vector<std::wstring> out;
  for (const std::wstring& e : client.events())
    if (e.rfind(L"JSDialog:", 0) == 0) out.push_back(e);
  return out;
}

TEST_F(EngineProbeTest, ALoopbackPageListingACallHasItMadeOnceAndAnOversizedOneNone) {
  const std::string call = "velk://[\"user.info\",\"1\",{\"type\":\"x\"}]";
  const std::string page = "<html><head><script type=\"application/x-velk-calls\">\n  " + call +
                           "\n  not a call\n</script></head><body></body></html>";
  qrvl_testing::HttpTestServer server;
  ASSERT_TRUE(server.Start());
  server.Route("/calls", qrvl_testing::HttpReply::Text(page));
  // The padding alone is as long as the cap, so the body exceeds it whatever the cap's value.
  server.Route("/big", qrvl_testing::HttpReply::Text(page + std::string(kProbeCallBodyCap, ' ')));
  InstallEngineFetchHook();
  const std::wstring base = L"http://127.0.0.1:" + std::to_wstring(server.port());

  CefRefPtr<cef_test::RecordingClient> listed = CreateChild(base + L"/calls");
  // The expected text has the origin without "/calls" and the call without its indentation.
  // Comparing whole vectors also proves that the "not a call" line produced no dialog.
  EXPECT_EQ(std::vector<std::wstring>{L"JSDialog:" + base + L":" + std::wstring(call.begin(), call.end())},
            Dialogs(*listed));
  CefRefPtr<cef_test::RecordingClient> big = CreateChild(base + L"/big");
  EXPECT_TRUE(Dialogs(*big).empty());
}

TEST(EngineProbeCalls, OnlyLoopbackHostsMayListCallsAndAtMostTheCap) {
  const struct {
    const char* url;
    bool loopback;
  } hosts[] = {
      {"http://127.0.0.1:8080/a", true},        {"https://localhost/a", true},
      {"http://[::1]:80/", true},               {"http://127.0.0.1.example.com/", false},
      {"http://user@127.0.0.1/", false},        {"https://web.example.com/?h=127.0.0.1", false},
      {"127.0.0.1/no-scheme", false},
  };
  for (const auto& h : hosts) EXPECT_EQ(h.loopback, IsLoopbackUrl(h.url)) << h.url;

  std::string many = "<script type=\"application/x-velk-calls\">\n";
  // Five more calls than the cap, each with its own number; the surplus is to be dropped without
  // losing the whole list.
  for (size_t i = 0; i < kProbeCallsCap + 5; ++i) many += "velk://[\"user.info\",\"" + std::to_string(i) + "\",{}]\n";
  EXPECT_EQ(kProbeCallsCap, ListedPageCalls(many + "</script>").size());
  EXPECT_TRUE(ListedPageCalls(many).empty()) << "an unclosed block lists nothing";
}

}  // namespace
