// The shareholder monitoring page in the main window against the web engine stand-in: its
// address for a user without an id, the attention list asked before and after the first load
// end, the main window's entry, pop-ups and the path of an "open.web" call.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "base/userdata/user_data_mgr.h"
#include "base/util/param_template.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/overview/webpages/page_address.h"
#include "panels/market/overview/webpages/tests/web_page_fixture.h"
#include "panels/market/picking/webpages/shareholders_monitoring_page.h"
#include "shell/page_tag_handler.h"

namespace picking_webpages_test {
namespace {

using picking_webpages::MarketHuShenShareholdersMonitoringPanel;
constexpr const wchar_t* kKey = L"IDR_URL_SHAREHOLDERS_MONITORING";

class ShareholdersMonitoringTest : public webpages_test::WebPageFixture {
 protected:
  void SetUp() override {
    WebPageFixture::SetUp();
    registration_ = std::make_unique<page_kit::ScopedPageRegistration>(
        MarketHuShenShareholdersMonitoringPanel::kType,
        page_kit::KitPageCreator<MarketHuShenShareholdersMonitoringPanel>());
    saved_user_ = UserDataMgr::GetInstance().user_id;
  }
  void TearDown() override {
    UserDataMgr::GetInstance().user_id = saved_user_;
    WebPageFixture::TearDown();
  }
  MarketHuShenShareholdersMonitoringPanel* Open() {
    return dynamic_cast<MarketHuShenShareholdersMonitoringPanel*>(OpenPage(MarketHuShenShareholdersMonitoringPanel::kType));
  }
  size_t Attentions() const {
    const std::vector<std::wstring> scripts = Scripts();
    return static_cast<size_t>(std::count(scripts.begin(), scripts.end(), L"attention()"));
  }
  // The page's own address fails its first load, so the page has not loaded yet.
  static void FailFirstLoad() {
    platform::cef::ScriptedPage failing;
    failing.error_code = -105;
    platform::cef::ScriptPage(webpages::PageAddress(kKey, webpages::kUserId), failing);
  }

  std::unique_ptr<page_kit::ScopedPageRegistration> registration_;
  int32_t saved_user_ = -1;
};

TEST_F(ShareholdersMonitoringTest, LoadsWithUserIdZeroWhenNoUserIsLoggedIn) {
  UserDataMgr::GetInstance().user_id = 0;
  MarketHuShenShareholdersMonitoringPanel* page = Open();
  ASSERT_TRUE(page && page->web());
  const std::wstring today = AppendDateParam(L"x").substr(7);
  EXPECT_EQ(ServedBase("IDR_URL_SHAREHOLDERS_MONITORING") + L"?userid=0&date=" + today, page->web()->page_url());
  EXPECT_TRUE(page->web()->listeners().IsRegistered("open.web", page));
  EXPECT_TRUE(page->js_registered());
  ASSERT_TRUE(RunUntil([&] { return page->page_loaded(); }));
  SavePagePng("shareholders_monitoring_page");
}

TEST_F(ShareholdersMonitoringTest, AttentionAskedBeforeTheFirstLoadEndRunsOnceThereThenAtOnce) {
  FailFirstLoad();
  MarketHuShenShareholdersMonitoringPanel* page = Open();
  ASSERT_TRUE(page && page->web());
  ASSERT_TRUE(RunUntil([&] { return page->web()->load_state() == cefrel::kLoadFailed; }));
  page->ShowAttention();
  page->ShowAttention();
  PumpUntilIdle();
  EXPECT_EQ(0u, Attentions());
  EXPECT_TRUE(page->attention_pending());

  platform::cef::ClearScripts();  // the address loads now
  page->web()->Reload();
  ASSERT_TRUE(RunUntil([&] { return page->page_loaded(); }));
  ASSERT_TRUE(RunUntil([&] { return Attentions() >= 1; }));
  PumpUntilIdle();
  EXPECT_EQ(1u, Attentions());
  EXPECT_FALSE(page->attention_pending());

  page->ShowAttention();
  EXPECT_FALSE(page->attention_pending());
  ASSERT_TRUE(RunUntil([&] { return Attentions() == 2; }));
}

TEST_F(ShareholdersMonitoringTest, TheMainWindowsEntrySwitchesToThePageAndAsksForAttention) {
  ASSERT_TRUE(OpenPage(1));
  global::IPageTagHandler* pages = FindPageTagHandler(window());
  ASSERT_NE(nullptr, pages);
  pages->ShowShareholdersMonitoringPanel();
  ASSERT_TRUE(RunUntil([&] { return Attentions() == 1; })) << "attention() never ran";
  auto* page = dynamic_cast<MarketHuShenShareholdersMonitoringPanel*>(Page());
  ASSERT_NE(nullptr, page);
  EXPECT_TRUE(page->IsVisible());
  EXPECT_TRUE(page->page_loaded());
}

TEST_F(ShareholdersMonitoringTest, APopupIsCancelledAndOpenWebReachesTheControllerThenTheDefault) {
  MarketHuShenShareholdersMonitoringPanel* page = Open();
  ASSERT_TRUE(page && page->web());
  // The window's page factory gave the controller's command listener.
  EXPECT_NE(nullptr, page->outer_listener());
  EXPECT_EQ(page, page->web()->popup_handler);
  // The page opens a window: the engine is told to cancel it.
  platform::cef::ScriptedPage opening;
  opening.popups = {L"http://127.0.0.1/holders/popup"};
  platform::cef::ScriptPage(page->web()->page_url(), opening);
  page->web()->Reload();
  ASSERT_TRUE(RunUntil([] { return !platform::cef::GetRecords().popups.empty(); }));
  ASSERT_EQ(1u, platform::cef::GetRecords().popups.size());
  EXPECT_EQ(L"http://127.0.0.1/holders/popup", platform::cef::GetRecords().popups[0].url);
  EXPECT_TRUE(platform::cef::GetRecords().popups[0].cancelled);

  // The call reaches the controller once, which opens the page's link inside the window; the
  // default handling leaves it.
  struct Counting : cefrel::IOnjsDialogHandler {
    explicit Counting(cefrel::IOnjsDialogHandler* to) : next(to) {}
    void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* web) override {
      seen.push_back(info.cmdline);
      next->OnjsCallback(info, web);
    }
    cefrel::IOnjsDialogHandler* next;
    std::vector<std::string> seen;
  } counting(page->outer_listener());
  page->set_outer_listener(&counting);
  const std::wstring link = L"http://127.0.0.1/holders/detail";
  Deliver(page->web(), {Call(cefrel::JSONCMD_TYPE_OPEN_WEB, R"({"url":"http://127.0.0.1/holders/detail","title":"详情"})")});
  ASSERT_TRUE(RunUntil([&] { return !NavigationsTo(link).empty(); })) << "the link was not opened";
  page->set_outer_listener(counting.next);
  EXPECT_EQ((std::vector<std::string>{"open.web"}), counting.seen);
}

TEST_F(ShareholdersMonitoringTest, APageThatGoesLeavesNoListenerNorLoadCallbackOnItsControl) {
  DuiLib::CContainerUI* parent = dynamic_cast<DuiLib::CContainerUI*>(OpenPage(1)->GetParent());
  ASSERT_NE(nullptr, parent);
  PageCreateContext context;
  context.type = MarketHuShenShareholdersMonitoringPanel::kType;
  context.manager = parent->GetManager();
  auto page = std::make_unique<MarketHuShenShareholdersMonitoringPanel>(context);
  ASSERT_TRUE(page->CreatePage(parent, nullptr));
  MarketHuShenShareholdersMonitoringPanel* created = page.release();
  CCefWebUI* web = created->web();
  ASSERT_TRUE(web && Registered(web, created));
  ASSERT_NE(nullptr, web->load_end_callback);
  // The control outlives the page here, so a load end after the page went would find it.
  auto* holder = dynamic_cast<DuiLib::CContainerUI*>(web->GetParent());
  ASSERT_TRUE(holder && holder->Remove(web, true));
  parent->Remove(created);
  PumpUntilIdle();  // the tab layout deletes it in its delayed clean-up
  EXPECT_FALSE(Registered(web, created));
  EXPECT_EQ(nullptr, web->load_end_callback);
  EXPECT_EQ(nullptr, web->load_end_user_data);
  delete web;
}

}  // namespace
}  // namespace picking_webpages_test
