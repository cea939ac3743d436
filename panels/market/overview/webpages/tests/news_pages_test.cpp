// The news and live pages in the main window: one web control moved between the news tabs and
// loading each tab's address, pop-ups opened as web tags or declined, the load lines, and the
// reload when the quote link is back.
#include <gtest/gtest.h>

#include "base/util/param_template.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/overview/webpages/live_page.h"
#include "panels/market/overview/webpages/news_page.h"
#include "panels/market/overview/webpages/tests/web_page_fixture.h"
#include "panels/market/overview/webpages/web_pages.h"

namespace webpages_test {
namespace {

using webpages::MarketZiXunPanel;

class NewsPagesTest : public WebPageFixture {
 protected:
  void SetUp() override {
    WebPageFixture::SetUp();
    for (webpages::WebPageType& page : webpages::WebPageTypes()) {
      registrations_.push_back(std::make_unique<page_kit::ScopedPageRegistration>(page.type, page.creator));
    }
    web_ = Utf8ToWide(web_service().Endpoints()["web"]);
    today_ = AppendDateParam(L"x").substr(7);
  }
  MarketZiXunPanel* OpenNews() {
    auto* page = dynamic_cast<MarketZiXunPanel*>(OpenWebPage(41));
    tabs_ = page ? dynamic_cast<DuiLib::CTabLayoutUI*>(page->ControlOfRole("tabs")) : nullptr;
    EXPECT_TRUE(page && tabs_ && page->held());
    return tabs_ ? page : nullptr;
  }
  // The user picks the tab's option.
  void Select(const wchar_t* name) {
    auto* bar = dynamic_cast<DuiLib::CContainerUI*>(Page()->ControlOfRole("tab_bar"));
    ASSERT_NE(nullptr, bar);
    for (int i = 0; i < tabs_->GetCount(); ++i) {
      if (tabs_->GetItemAt(i)->GetName() != name) continue;
      auto* option = dynamic_cast<DuiLib::COptionUI*>(bar->GetItemAt(i));
      ASSERT_NE(nullptr, option);
      option->Selected(true);
    }
    PumpUntilIdle();
    EXPECT_EQ(std::wstring(name), tabs_->GetItemAt(tabs_->GetCurSel())->GetName().GetData());
  }
  size_t LoadsOf(const std::wstring& url) const {
    size_t n = 0;
    for (const std::wstring& load : NavigationsTo(url)) n += load == url;
    return n;
  }

  std::wstring web_, today_;
  DuiLib::CTabLayoutUI* tabs_ = nullptr;
  std::vector<std::unique_ptr<page_kit::ScopedPageRegistration>> registrations_;
};

TEST_F(NewsPagesTest, OneControlMovesBetweenTheTabsAndLoadsEachTabsAddress) {
  ui_controls_test::ClientLogCapture log;
  MarketZiXunPanel* page = OpenNews();
  ASSERT_NE(nullptr, page);
  CCefWebUI* web = page->held();
  const std::wstring notice = web_ + L"/hsnews/notice?date=" + today_;
  const std::wstring live = web_ + L"/hsnews/live?date=" + today_;
  ASSERT_TRUE(RunUntil([&] { return LoadsOf(notice) >= 1; }));  // the first tab at the create
  // As a user sees it: the page came from the local web service.
  ASSERT_TRUE(RunUntil([&] { return web->load_state() == cefrel::kLoadLoaded; }));
  EXPECT_FALSE(web_service().RequestsFor("IDR_URL_HS_NEWS_NOTICE").empty());
  SavePagePng("news_page");
  const size_t first = LoadsOf(notice);
  Select(L"hszx_live_web");
  Select(L"hszx_notice_web");
  EXPECT_EQ(web, page->held());
  EXPECT_EQ(tabs_->GetItemAt(0), web->GetParent());
  ASSERT_TRUE(RunUntil([&] { return LoadsOf(notice) > first; }));
  platform::cef::RunOnEngine([] {}, 2000);
  PumpUntilIdle();
  EXPECT_EQ(first + 1, LoadsOf(notice));
  EXPECT_EQ(1u, LoadsOf(live));
  EXPECT_EQ(notice, web->page_url());
  // Once per command whatever the number of tab switches; click.id is among them.
  EXPECT_TRUE(web->listeners().IsRegistered("click.id", page));
  EXPECT_EQ(1u, web->listeners().ListenersOf("open.web").size());

  // USERNAME is empty until a level-2 login answers; the others' values are there.
  Select(L"hszx_report_web");
  EXPECT_EQ(web_ + L"/hsnews/report?username=&date=" + today_, web->page_url());
  Select(L"hszx_toutiao_web");
  EXPECT_EQ(web_ + L"/hsnews/toutiao?versioncode=3&date=" + today_, web->page_url());
  Select(L"hszx_zixuan_web");
  EXPECT_EQ(web_ + L"/hsnews/zixuan?username=&date=" + today_, web->page_url());
  // Its address is logged without its query.
  EXPECT_EQ(1u, log.Holding("[MarketZiXunPanel] hszx zixuan web url[" + WideToUtf8(web_) + "/hsnews/zixuan")) << log.Joined();
  EXPECT_FALSE(log.Contains("username=")) << log.Joined();

  // A tab the page does not know stays empty; the control stays where it is.
  auto* other = new DuiLib::CVerticalLayoutUI();
  other->SetName(L"hszx_other_web");
  ASSERT_TRUE(tabs_->Add(other));
  tabs_->SelectItem(other);
  PumpUntilIdle();
  EXPECT_EQ(0, other->GetCount());
  EXPECT_EQ(tabs_->GetItemAt(4), web->GetParent());
}

TEST_F(NewsPagesTest, NewsPopupsOpenWebTagsLivePopupsShowNothing) {
  MarketZiXunPanel* news = OpenNews();
  ASSERT_NE(nullptr, news);
  RecordingTagHandler& tags = Tags();
  EXPECT_FALSE(news->held()->popup_handler->OnBeforePopup(web_ + L"/article/1", news->held()));
  ASSERT_EQ(1u, tags.web_tags.size());
  EXPECT_EQ(101, tags.web_tags[0].page_type);
  EXPECT_EQ(web_ + L"/article/1", tags.web_tags[0].url);
  // Asked by another control: nothing opens.
  EXPECT_FALSE(news->OnBeforePopup(web_ + L"/article/2", nullptr));
  EXPECT_EQ(1u, tags.web_tags.size());

  webpages::WebPageBase* live = OpenWebPage(43);
  ASSERT_TRUE(live && live->web());
  EXPECT_EQ(0u, live->web()->page_url().find(web_ + L"/live?token="));
  EXPECT_NE(nullptr, live->outer_listener());  // the window's controller
  EXPECT_FALSE(live->web()->popup_handler->OnBeforePopup(web_ + L"/article/3", live->web()));
  EXPECT_EQ(1u, tags.web_tags.size());
}

TEST_F(NewsPagesTest, LoadsAreLoggedAndAReconnectReloadsTheControl) {
  ui_controls_test::ClientLogCapture log;
  const std::wstring report = web_ + L"/hsnews/report?username=&date=" + today_;
  platform::cef::ScriptedPage failing;
  failing.error_code = -102;  // connection refused
  platform::cef::ScriptPage(report, failing);
  MarketZiXunPanel* page = OpenNews();
  ASSERT_NE(nullptr, page);
  const std::wstring notice = web_ + L"/hsnews/notice?date=" + today_;
  ASSERT_TRUE(RunUntil([&] { return log.Contains("[MarketZiXunPanel] success to load url[" + WideToUtf8(web_) + "/hsnews/notice]"); }))
      << log.Joined();
  Select(L"hszx_report_web");
  ASSERT_TRUE(RunUntil([&] { return log.HoldingAt(kLogError, "[MarketZiXunPanel] failed to load url[") == 1; })) << log.Joined();

  const size_t reloads = Reloads();
  EmitNet(0);
  ASSERT_TRUE(RunUntil([&] { return Reloads() == reloads + 1; }));
  EXPECT_EQ(1u, log.Holding("[MarketZiXunPanel] OnNetStatusChanged 网络状态改变[0]，长连接正常"));
  EXPECT_EQ(1u, log.Holding("[MarketZiXunPanel][OnNetStatusChanged]断线重连重新加载底部资讯!!!"));
}

}  // namespace
}  // namespace webpages_test
