// The simulator's pages: each address the client opens gets an HTML page that calls the bridge
// the way the client expects of it, and what the address carries never reaches the markup.
#include <gtest/gtest.h>

#include <string>

#include "testing/web_server/sim_pages.h"

namespace qrvl_testing::web {
namespace {

RecordedRequest Get(const std::string& target) {
  RecordedRequest r;
  r.method = "GET";
  r.target = target;
  r.path = target.substr(0, target.find('?'));
  return r;
}

struct PageCase {
  const char* key;
  const char* target;
  const char* must_hold;  // a text of the page: its title, a bridge call
};

TEST(SimPages, EveryPageAddressShowsItsPageWithItsBridgeCalls) {
  const PageCase cases[] = {
      {"IDR_URL_SHSTOCK_F10", "/f10/sh?code=600000&token=t", "F10 600000 浦发银行"},
      {"IDR_URL_SZSTOCK_F10", "/f10/sz?code=000001", "velk('user.info'"},
      {"IDR_URL_ST_DLG_NEWS", "/stock/news?market=1&code=600519", "open.zx-info-list"},
      {"IDR_URL_ST_DLG_NEWS", "/stock/news?code=600519&article=2", "贵州茅台新闻第2篇"},
      {"IDR_URL_ST_DLG_NOTICE", "/stock/notice?code=600000", "openStock('1','600000')"},
      {"IDR_URL_ST_DLG_REPORT", "/stock/report?code=300750", "宁德时代 研报"},
      {"IDR_URL_ZX_LIST_NEWS", "/zxg/news?market=1&code=600000&versioncode=3", "open.zx-info-list"},
      {"IDR_URL_ZX_LIST_NOTICE", "/zxg/notice?market=0&code=000001&versioncode=3", "平安银行"},
      {"IDR_URL_FEEDBACK", "/service/feedback?token=t", "velk('click.id'"},
      {"IDR_URL_ONLINE_SERVICE", "/service/online?token=t", "type:'kefu',msg:'kefuMsg'"},
      {"IDR_URL_CUSTOMER_SERVICE", "/service/customer?versioncode=3", "客户服务"},
      {"IDR_URL_OPEN_ACCOUNT", "/service/open_account", "开户"},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.target);
    std::optional<HttpReply> page = SimPageFor(c.key, Get(c.target));
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(200, page->status);
    ASSERT_FALSE(page->headers.empty());
    EXPECT_EQ("text/html; charset=utf-8", page->headers[0].second);
    EXPECT_NE(std::string::npos, page->body.find(c.must_hold));
    EXPECT_NE(std::string::npos, page->body.find("velk://["));  // the bridge's call form
  }
  EXPECT_FALSE(SimPageFor("IDR_URL_GET_USER_INFO", Get("/api/get_user_info")).has_value());
}

TEST(SimPages, PagesOfTheirOwnAddressAndWhatAnAddressCannotInject) {
  bool message_centre = false, home = false;
  for (auto& [path, handler] : SimPageRoutes()) {
    const HttpReply page = handler(Get(path));
    EXPECT_NE(std::string::npos, page.body.find("<title>")) << path;
    if (path == "/msgcenter") message_centre = page.body.find("msgcenter.notify_unread_msg_count") != std::string::npos;
    if (path == "/home") home = page.body.find("velk('user.info'") != std::string::npos;
  }
  EXPECT_TRUE(message_centre);
  EXPECT_TRUE(home);
  // A code with markup in it: only its digits count, and an unknown one shows a known stock.
  const std::optional<HttpReply> page =
      SimPageFor("IDR_URL_STOCK_F10", Get("/f10?code=%3Cscript%3Ealert(1)%3C/script%3E"));
  ASSERT_TRUE(page.has_value());
  EXPECT_EQ(std::string::npos, page->body.find("alert(1)"));
  EXPECT_NE(std::string::npos, page->body.find("F10 600000"));
}

}  // namespace
}  // namespace qrvl_testing::web
