// The engine's default driver fetches pages through the program's HTTP client: the status of
// an answered page, or the engine's network error when the exchange fails.
#include "browser/engine_fetch.h"
#include "platform/cef/tests/engine_test_support.h"
#include "testing/http_server/http_test_server.h"

namespace {

class EngineProbeTest : public cef_test::EngineFixture {};

TEST_F(EngineProbeTest, PagesOfTheLocalServerGiveTheirStatusAndAClosedPortAnError) {
  qrvl_testing::HttpTestServer server;
  ASSERT_TRUE(server.Start());
  server.Route("/ok", qrvl_testing::HttpReply::Text("<html></html>"));
  server.Route("/gone", qrvl_testing::HttpReply::Text("no", 404));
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
    for (const std::wstring& e : events)
      if (e.rfind(L"LoadEnd:main", 0) == 0 || e.rfind(L"LoadError:main", 0) == 0) loads.push_back(e);
    ASSERT_FALSE(loads.empty()) << std::string(c.url.begin(), c.url.end());
    EXPECT_EQ(c.expected, loads.front()) << std::string(c.url.begin(), c.url.end());
  }
  EXPECT_EQ(1u, server.RequestsTo("/ok").size()) << "a page is fetched once";
  EXPECT_EQ(1u, server.RequestsTo("/gone").size());
}

}  // namespace
