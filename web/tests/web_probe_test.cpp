// A layout's web control against a real local server, the engine fetching each page through
// the program's HTTP client: a served page shows, a missing one tells the host its status.
#include <gtest/gtest.h>

#include "browser/engine_fetch.h"
#include "platform/utf8.h"
#include "testing/http_server/http_test_server.h"
#include "web/tests/web_test_support.h"

namespace web_test {
namespace {

class WebProbeTest : public WebFixture {};

TEST_F(WebProbeTest, AServedPageShowsAndAMissingOneReportsItsStatus) {
  qrvl_testing::HttpTestServer server;
  ASSERT_TRUE(server.Start());
  server.Route("/page.html", qrvl_testing::HttpReply::Text("<html><body>ok</body></html>"));
  server.Route("/missing.html", qrvl_testing::HttpReply::Text("gone", 404));
  StartEngine();
  InstallEngineFetchHook();
  const std::wstring base = platform::kernel_text::FromUtf8(server.BaseUrl());

  CCefWebUI* web = Open(L"WebUrl=\"" + base + L"/page.html\"");
  ASSERT_NE(nullptr, web);
  web->Reload();  // the layout's URL, first load
  ASSERT_TRUE(WaitUntil([&] { return web->load_state() == cefrel::kLoadLoaded; }));
  EXPECT_TRUE(window_->seen.empty());
  EXPECT_EQ(1u, server.RequestsTo("/page.html").size());

  web->LoadUrl(base + L"/missing.html");
  ASSERT_TRUE(WaitUntil([&] { return window_->Count(WM_WEB_HTTP_STATUS_ERROR) == 1; }));
  EXPECT_EQ(base + L"/missing.html", window_->seen[0].url);
  EXPECT_EQ(404, window_->seen[0].lp);
  EXPECT_EQ(cefrel::kLoadLoaded, web->load_state());
  platform::cef::SetFetchHook(nullptr);
}

}  // namespace
}  // namespace web_test
