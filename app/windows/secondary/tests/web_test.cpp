// A secondary window's web pages over the harness layout with recording web panels: one panel
// per web type loaded again only for another address, closing and reopening, whose title the
// tag keeps, and a panel that does not build.
#include <gtest/gtest.h>

#include "app/windows/secondary/tests/sub_controller_harness.h"

namespace subwnd_test {
namespace {

TEST_F(SubControllerTest, TheSameAddressSelectsThePanelAnotherAddressLoadsIt) {
  MakeRecordingController();
  ASSERT_TRUE(controller_->SwitchToPage(4, nullptr));
  log_.clear();
  ASSERT_TRUE(Web(9, L"https://a.example/", L"研报"));
  ASSERT_TRUE(Web(9, L"https://a.example/", L"研报"));
  ASSERT_TRUE(Web(9, L"https://b.example/", L"研报"));
  EXPECT_EQ((Strings{"web created", "load https://a.example/ 9", "reload", "reload", "load https://b.example/ 9",
                     "reload"}),
            log_);
  EXPECT_EQ(1, web_->GetCount());
  EXPECT_EQ(1, pageArea_->GetCurSel());
  EXPECT_FALSE(market_->IsVisible());
  EXPECT_EQ(static_cast<cefrel::IOnjsDialogHandler*>(controller_.get()), WebPanel(9)->jsListener);
  EXPECT_EQ(Strings({Text(L"IDR_TEXT_BIZ_MAIN_MARKET_HUANGJIN"), "[研报]"}), Tabs());

  // Back on the market page, then the web tag again: the web view, reloaded as its tag asks.
  ASSERT_TRUE(controller_->SwitchToPage(4, nullptr));
  EXPECT_EQ(0, pageArea_->GetCurSel());
  EXPECT_TRUE(market_->IsVisible());
  log_.clear();
  ASSERT_TRUE(Click(hwnd_, L"研报"));
  EXPECT_EQ(1, pageArea_->GetCurSel());
  EXPECT_EQ((Strings{"reload"}), log_);

  EXPECT_FALSE(controller_->ShowWebTagPanel(0, 4, L"隐藏", L"https://c.example/", nullptr, false));
  EXPECT_EQ(nullptr, WebPanel(4));
}

TEST_F(SubControllerTest, ClosingAWebTagDestroysItsPanelAndReopeningBuildsANewOne) {
  MakeRecordingController();
  ASSERT_TRUE(controller_->SwitchToPage(4, nullptr));
  ASSERT_TRUE(Web(9, L"https://a.example/", L"研报"));
  log_.clear();
  ASSERT_TRUE(DoubleClick(hwnd_, L"研报"));
  PumpUntilIdle();
  EXPECT_EQ((Strings{"destroyed"}), log_);
  EXPECT_EQ(nullptr, WebPanel(9));
  EXPECT_EQ(0, web_->GetCount());
  ASSERT_TRUE(Web(9, L"https://a.example/", L"研报"));
  EXPECT_EQ((Strings{"destroyed", "web created", "load https://a.example/ 9", "reload"}), log_);
  EXPECT_EQ(1, web_->GetCount());
}

TEST_F(SubControllerTest, WebTypeSevenKeepsTheGivenTitleOtherTypesTheirTagsTitle) {
  MakeRecordingController();
  ASSERT_TRUE(Web(7, L"https://a.example/", L"个人中心"));
  EXPECT_EQ(nullptr, WebPanel(7)->titleListener);
  ASSERT_TRUE(Web(7, L"https://a.example/", L"我的"));
  ASSERT_TRUE(Web(2, L"https://b.example/", L"资讯"));
  EXPECT_EQ(static_cast<IWebTitleChangedHandler*>(controller_.get()), WebPanel(2)->titleListener);
  controller_->OnWebTitleChanged(2, L"https://b.example/x", L"今日要闻");
  ASSERT_TRUE(Web(2, L"https://b.example/", L"资讯"));
  EXPECT_EQ((Strings{"我的", "[今日要闻]"}), Tabs());
}

TEST_F(SubControllerTest, AWebPanelThatDoesNotBuildStillShowsItsTagAndTheWebView) {
  MakeRecordingController();
  ASSERT_TRUE(controller_->SwitchToPage(4, nullptr));
  failWebPanels_ = true;
  EXPECT_TRUE(Web(9, L"https://a.example/", L"研报"));
  EXPECT_EQ(nullptr, WebPanel(9));
  EXPECT_EQ(1, pageArea_->GetCurSel());
  EXPECT_EQ(Strings({Text(L"IDR_TEXT_BIZ_MAIN_MARKET_HUANGJIN"), "[研报]"}), Tabs());
  // Its tag shows the web view again, without a page.
  ASSERT_TRUE(controller_->SwitchToPage(4, nullptr));
  ASSERT_TRUE(Click(hwnd_, L"研报"));
  EXPECT_EQ(1, pageArea_->GetCurSel());
  failWebPanels_ = false;
  ASSERT_TRUE(Web(9, L"https://a.example/", L"研报"));
  EXPECT_NE(nullptr, WebPanel(9));
}

}  // namespace
}  // namespace subwnd_test
