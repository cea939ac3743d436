// Web pages in page tags over the harness page area, with recording web panels: one panel and
// one tag per web-layout type, navigation only for a new address, whose title a tag keeps, and
// what closing a web tag does to its panel.
#include <gtest/gtest.h>

#include "app/shell/page_controller/tests/controller_harness.h"

namespace pagectl_test {
namespace {

using Strings = std::vector<std::string>;

using page_area_fakes::RecordingWebPanel;

class WebTest : public ControllerTest {
 protected:
  // Replaces only the message box and the panel creator, so the tests can read refusals from
  // boxes_ and panel activity from log_. A test that needs the built-in creator must set up its
  // own Services.
  void MakeWebController() {
    MainPanelController::Services s;
    s.pageTypes = RecordingTable();
    s.msgBox = [this](HWND, const wchar_t*, const wchar_t*, const wchar_t* body, int, int) {
      boxes_.push_back(Narrow(body));
      return 0;
    };
    // The new panel has to be added to parent before it is returned, because WebTagPanels::Show
    // selects its control in that same area and the area owns it from then on.
    s.webPanelCreator = [this](DuiLib::CContainerUI* parent, DuiLib::CNotifyPump*) -> IWebLayoutPage* {
      auto* panel = new RecordingWebPanel(&log_);
      parent->Add(panel);
      log_.push_back("created");
      return panel;
    };
    MakeController(std::move(s));
  }
  bool Web(int16_t type, const std::wstring& url, const std::wstring& title) {
    return controller_->ShowWebTagPanel(0, type, title, url, nullptr, true);
  }
  // The static_cast holds only for controllers built by MakeWebController, whose creator makes
  // RecordingWebPanel. Gives null when the type has no panel.
  RecordingWebPanel* Panel(int16_t type) { return static_cast<RecordingWebPanel*>(controller_->GetWebPanel(type)); }
  // The probe carries no address: a web tag is found by kind and layout type, so the lookup still
  // works after the tag has moved to another URL. The result points into the manager's storage and
  // lasts until the tag closes.
  const pagetag::tagPageTagData* Tag(int16_t type) {
    pagetag::tagPageTagData probe;
    probe.kind = pagetag::kTagWeb;
    probe.web.layoutId = type;
    return controller_->GetPageTabMgr().FindPageTag(probe);
  }

  Strings log_;
  Strings boxes_;
};

TEST_F(WebTest, TheDefaultCreatorMakesTheWebPagePanel) {
  RegisterWebControls();
  MainPanelController::Services s;
  s.pageTypes = RecordingTable();
  MakeController(std::move(s));
  ASSERT_TRUE(Web(3, L"https://a.example/", L"活动"));
  auto* panel = dynamic_cast<WebLayoutPanel*>(controller_->GetWebPanel(3));
  ASSERT_NE(nullptr, panel);
  ASSERT_NE(nullptr, panel->web());
  EXPECT_EQ(L"https://a.example/", panel->GetCurrentUrl());
  EXPECT_EQ(3, panel->layout_type());
  EXPECT_TRUE(panel->reload_when_shown());
  EXPECT_EQ(panel, Find<DuiLib::CTabLayoutUI>(hwnd_, L"yunying_tablayout")->GetItemAt(0));
}

// Three shows of type 3 give three reload requests but two loads. The first loads a.example while
// creating the panel, the second loads b.example because the address differs, and the third finds
// b.example already current.
TEST_F(WebTest, OneTypeIsOnePanelAndOneTagNavigatedOnlyForANewAddress) {
  MakeWebController();
  ASSERT_TRUE(Web(3, L"https://a.example/", L"活动甲"));
  ASSERT_TRUE(Web(3, L"https://b.example/", L"活动乙"));
  ASSERT_TRUE(Web(3, L"https://b.example/", L"活动乙"));
  EXPECT_EQ((Strings{"created", "load https://a.example/ 3", "reload", "load https://b.example/ 3", "reload", "reload"}),
            log_);
  EXPECT_EQ(1, Find<DuiLib::CTabLayoutUI>(hwnd_, L"yunying_tablayout")->GetCount());
  EXPECT_EQ((Strings{"[活动甲]"}), Tabs());  // a page-titled type keeps its tag's title
  EXPECT_EQ(L"https://b.example/", Tag(3)->web.url);
  EXPECT_EQ(1, global_->GetCurSel());
  EXPECT_EQ(static_cast<cefrel::IOnjsDialogHandler*>(controller_.get()), Panel(3)->jsListener);
  EXPECT_EQ(static_cast<IWebTitleChangedHandler*>(controller_.get()), Panel(3)->titleListener);
  EXPECT_EQ((Strings{"0:0", "0:0", "0:0"}), usage_);

  // With the last argument false the call fails and leaves no panel behind for type 4.
  EXPECT_FALSE(controller_->ShowWebTagPanel(0, 4, L"隐藏", L"https://c.example/", nullptr, false));
  EXPECT_EQ(nullptr, Panel(4));
}

TEST_F(WebTest, OnlyTypeSevenKeepsTheCallersTitleOtherTypesFollowTheirPage) {
  MakeWebController();
  ASSERT_TRUE(Web(7, L"https://a.example/", L"个人中心"));
  EXPECT_EQ(nullptr, Panel(7)->titleListener);
  ASSERT_TRUE(Web(7, L"https://a.example/", L"我的"));
  ASSERT_TRUE(Web(2, L"https://b.example/", L"资讯"));
  EXPECT_EQ((Strings{"我的", "[资讯]"}), Tabs());
  // The page's own title replaces the one given at creation, and the later show with the old
  // caller title must not bring that back.
  controller_->OnWebTitleChanged(2, L"https://b.example/x", L"今日要闻");
  ASSERT_TRUE(Web(2, L"https://b.example/", L"资讯"));
  EXPECT_EQ((Strings{"我的", "[今日要闻]"}), Tabs());
}

TEST_F(WebTest, ClosingAWebTagDestroysItsPanelAndReopeningMakesANewOne) {
  MakeWebController();
  // A market tag is opened first, so the web tag is not the only one in the bar when it closes.
  ASSERT_TRUE(controller_->SwitchToPage(4, nullptr, nullptr, 0));
  ASSERT_TRUE(Web(3, L"https://a.example/", L"活动"));
  log_.clear();
  ASSERT_TRUE(DoubleClick(hwnd_, L"活动"));
  PumpUntilIdle();
  EXPECT_EQ((Strings{"destroyed"}), log_);
  EXPECT_EQ(nullptr, Panel(3));
  EXPECT_EQ(0, Find<DuiLib::CTabLayoutUI>(hwnd_, L"yunying_tablayout")->GetCount());
  ASSERT_TRUE(Web(3, L"https://a.example/", L"活动"));
  EXPECT_EQ((Strings{"destroyed", "created", "load https://a.example/ 3", "reload"}), log_);

  // A tag activated by the user reloads its page once after a show request, type 5 always.
  ASSERT_TRUE(Web(5, L"https://e.example/", L"公告"));
  log_.clear();
  // Each click lands on the tab that is not current. Showing type 3 stored flag 1, so its first
  // click reloads and stores 0, and its second does not reload. Type 5 reloads both times whatever
  // its flag.
  for (const wchar_t* tab : {L"活动", L"公告", L"活动", L"公告"}) ASSERT_TRUE(Click(hwnd_, tab));
  EXPECT_EQ((Strings{"reload", "reload", "no reload", "reload"}), log_);

  // Close all keeps the market tags of type 2 only, and every web panel goes.
  controller_->CloseAllPageTags();
  EXPECT_EQ(nullptr, Panel(3));
  EXPECT_EQ(nullptr, Panel(5));
  EXPECT_EQ(0, bar_->GetCount());
}

TEST_F(WebTest, TheTagLimitRefusesANewPanelOnly) {
  MakeWebController();
  ASSERT_TRUE(Web(3, L"https://a.example/", L"活动"));
  // One web tag plus the 29 page types left after skipping 11 make exactly 30 tags, which equals
  // kMaxPageTags.
  for (uint16_t type = 1; type <= 30; ++type) {
    if (type == 11) continue;
    ASSERT_TRUE(controller_->SwitchToPage(type, nullptr, nullptr, 0));
  }
  ASSERT_EQ(30, bar_->GetCount());
  EXPECT_FALSE(Web(4, L"https://d.example/", L"新页"));
  EXPECT_EQ((Strings{Text(L"IDR_TEXT_PAGETAG_NUM_MAX_TIPS")}), boxes_);
  // Type 3 already has a panel, so the limit is not consulted: the page navigates at 30 tags and
  // no second message appears.
  EXPECT_TRUE(Web(3, L"https://b.example/", L"活动"));
  EXPECT_EQ(1u, boxes_.size());
}

}  // namespace
}  // namespace pagectl_test
