// The bottom-right notice: one table from pushed message to page, texts and tag; the "more"
// buttons and the banner; what it refuses; and where it shows on two monitors.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/display.h"
#include "push/notices/bottom_right_frame.h"
#include "push/notices/tests/notice_test_support.h"
#include "push/push_service.h"
#include "base/text/encoding.h"

namespace notice_test {
namespace {

std::string Alert(int type, const char* title, const char* content) {
  return std::string(R"({"messageId":"m1","sendType":1,"body":{"alertType":)") + std::to_string(type) +
         R"(,"msgTitle":")" + title + R"(","alertContent":")" + content + "\"}}";
}

class BottomRightFrameTest : public NoticeFixture {
 protected:
  void SetUp() override {
    NoticeFixture::SetUp();
    frame_ = std::make_unique<BottomRightFrame>();
    frame_->SetOwnerWindow(owner_hwnd_);
    ASSERT_NE(nullptr, frame_->GetHWND());
  }
  void TearDown() override {
    frame_.reset();
    platform::user::SetMonitors(platform::user::ParseScreens(""));
    NoticeFixture::TearDown();
  }
  HWND notice() const { return frame_->GetHWND(); }
  std::wstring Text(const wchar_t* name) { return Find(notice(), name)->GetText().GetData(); }
  bool Shown() const { return IsWindowVisible(notice()) != FALSE; }

  std::unique_ptr<BottomRightFrame> frame_;
};

TEST_F(BottomRightFrameTest, EachMessageShowsItsPageAndTexts) {
  const std::wstring suffix = L"您的专属客服发来新的消息";
  struct Case {
    const char* what;
    std::string message;
    bool shown;
    int page;
    const wchar_t* title_control;
    std::wstring title;
    const wchar_t* content_control;
    std::wstring content;
  };
  const Case cases[] = {
      {"alert 0", Alert(0, "T0", "C0"), true, 1, L"optional_monitor_title", L"T0", L"optional_monitor_content", L"C0"},
      {"alert 1", Alert(1, "T1", "C1"), true, 1, L"optional_monitor_title", L"T1", L"optional_monitor_content", L"C1"},
      {"alert 2", Alert(2, "T2", "C2"), true, 2, L"shareholder_monitor_title", L"T2", L"shareholder_monitor_content",
       L"C2"},
      {"alert 3", Alert(3, "T3", "C3"), true, 3, L"private_placement_monitor_title", L"T3",
       L"private_placement_monitor_content", L"C3"},
      {"alert 4", Alert(4, "T4", "C4"), true, 4, L"foreign_capital_monitor_title", L"T4",
       L"foreign_capital_monitor_content", L"C4"},
      {"alert 5", Alert(5, "T5", "C5"), true, 5, L"senior_executive_monitor_title", L"T5",
       L"senior_executive_monitor_content", L"C5"},
      {"unread with content", R"({"messageId":"m","sendType":1,"body":{"msgType":"2","msgTitle":"K","alertContent":"hi "}})",
       true, 6, L"unread_message_monitor_title", L"K", L"unread_message_monitor_content", L"hi " + suffix},
      {"unread, numeric type, no content", R"({"messageId":"m","sendType":1,"body":{"msgType":2,"msgTitle":"K"}})", true,
       6, L"unread_message_monitor_title", L"K", L"unread_message_monitor_content", suffix},
      {"wide texts in the ANSI code page", WideToAnsi(L"{\"messageId\":1,\"sendType\":1,\"body\":{\"alertType\":2,"
                                                      L"\"msgTitle\":\"股东增持\",\"alertContent\":\"浦发银行\"}}"),
       true, 2, L"shareholder_monitor_title", L"股东增持", L"shareholder_monitor_content", L"浦发银行"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShowWindow(notice(), SW_HIDE);
    frame_->ShowNotifyWindow(c.message);
    PumpUntilIdle();
    ASSERT_EQ(c.shown, Shown());
    EXPECT_EQ(c.page, frame_->CurrentPageIndex());
    EXPECT_EQ(c.title, Text(c.title_control));
    EXPECT_EQ(c.content, Text(c.content_control));
  }
  SavePng(notice(), "bottom_right_notice_shareholder");
  frame_->ShowNotifyWindow(Alert(1, "T1", "C1"));
  SavePng(notice(), "bottom_right_notice_watch_list");
  frame_->ShowNotifyWindow(R"({"messageId":"m","sendType":1,"body":{"msgType":"2","msgTitle":"K"}})");
  SavePng(notice(), "bottom_right_notice_unread");
}

TEST_F(BottomRightFrameTest, RefusedMessagesShowNothingAndSayWhy) {
  struct Case {
    const char* what;
    std::string message;
    const char* line;
  };
  const Case cases[] = {
      {"other alert type", Alert(7, "T", "C"), nullptr},
      {"not JSON", "{\"messageId\":", "show notify window->reader parse failed,message:{\"messageId\":"},
      {"no sendType", R"({"messageId":"m","body":{"alertType":1}})",
       "show notify window error:message: no body or no messageId or no sendType"},
      {"no body", R"({"messageId":"m","sendType":1})", "no body or no messageId or no sendType"},
      {"alert type not a number", R"({"messageId":"m","sendType":1,"body":{"alertType":"x"}})",
       "show notify window exception:"},
      {"title an object", R"({"messageId":"m","sendType":1,"body":{"alertType":1,"msgTitle":{}}})",
       "show notify window exception:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui_controls_test::ClientLogCapture log;
    frame_->ShowNotifyWindow(c.message);
    PumpUntilIdle();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(1u, log.Holding("BottomRightFrame::ShowNotifyWindow|show notify window: message:"));
    if (c.line) { EXPECT_EQ(1u, log.Holding(c.line)); }
  }
}

// A layout without the tab control shows nothing.
class TablessNotice : public BottomRightFrame {
 protected:
  DuiLib::CDuiString GetSkinFile() override {
    return L"<Window size=\"452,282\"><VerticalLayout><Label name=\"optional_monitor_title\"/></VerticalLayout></Window>";
  }
};

TEST_F(BottomRightFrameTest, ALayoutWithoutItsTabShowsNothing) {
  TablessNotice tabless;
  tabless.SetOwnerWindow(owner_hwnd_);
  tabless.ShowNotifyWindow(Alert(1, "T", "C"));
  PumpUntilIdle();
  EXPECT_FALSE(IsWindowVisible(tabless.GetHWND()));
  EXPECT_EQ(-1, tabless.CurrentPageIndex());
}

TEST_F(BottomRightFrameTest, EachMoreButtonOpensItsPageAndHides) {
  struct Case {
    int alert;  // -1: the unread message
    const wchar_t* button;
    const char* page;  // null: message 1554 to the owner
  };
  const Case cases[] = {
      {0, L"optional_monitor_more_btn", "watch-list"},
      {2, L"shareholder_monitor_more_btn", "shareholders"},
      {3, L"private_placemetn_monitor_more_btn", "private-fund 4"},
      {4, L"foreign_capital_monitor_more_btn", "foreign-capital"},
      {5, L"senior_executive_monitor_more_btn", "executives"},
      {-1, L"unread_message_monitor_more_btn", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alert);
    pages_.pages.clear();
    owner_->seen.clear();
    if (c.alert < 0) {
      frame_->ShowNotifyWindow(R"({"messageId":"m","sendType":1,"body":{"msgType":"2"}})");
    } else {
      frame_->ShowNotifyWindow(std::string(R"({"messageId":"m","sendType":1,"body":{"orgType":4,"alertType":)") +
                               std::to_string(c.alert) + "}}");
    }
    PumpUntilIdle();
    ASSERT_TRUE(Shown());
    ASSERT_TRUE(Click(notice(), c.button));
    PumpUntilIdle();
    EXPECT_FALSE(Shown());
    if (c.page) {
      EXPECT_EQ(std::vector<std::string>{c.page}, pages_.pages);
      EXPECT_EQ(0u, owner_->seen.size());
    } else {
      EXPECT_TRUE(pages_.pages.empty());
      EXPECT_EQ(1u, owner_->Count(1554));
    }
  }
}

TEST_F(BottomRightFrameTest, OrganisationTypeTagsOnlyThePrivateFundButton) {
  DuiLib::CControlUI* more = Find(notice(), L"private_placemetn_monitor_more_btn");
  frame_->ShowNotifyWindow(R"({"messageId":"m","sendType":1,"body":{"alertType":3,"orgType":4}})");
  EXPECT_EQ(4u, more->GetTag());
  frame_->ShowNotifyWindow(R"({"messageId":"m","sendType":1,"body":{"alertType":2,"orgType":9}})");
  EXPECT_EQ(4u, more->GetTag());
  frame_->ShowNotifyWindow(R"({"messageId":"m","sendType":1,"body":{"msgType":1,"orgType":9}})");
  EXPECT_EQ(4u, more->GetTag());
}

TEST_F(BottomRightFrameTest, PictureNoticeShowsThePictureAndOpensOnlyWebLinks) {
  // The push service's picture: a real PNG drawn by a window of our own.
  const std::wstring picture = velk_push::PushService::PicturePath();
  std::filesystem::create_directories(std::filesystem::path(WideToUtf8(picture)).parent_path());
  duitest::MarkupWindow art(duitest::InWindow(
      L"<VerticalLayout bkcolor=\"#FF2563EB\"><Label text=\"推送图片\" textcolor=\"#FFFFFFFF\" align=\"center\"/></VerticalLayout>",
      450, 246));
  const HWND drawn = art.Open(0, 0, 450, 246);
  PumpUntilIdle();
  InvalidateRect(drawn, nullptr, FALSE);
  UpdateWindow(drawn);
  ASSERT_TRUE(platform::display::SavePng(drawn, WideToUtf8(picture)));
  art.Destroy();

  frame_->ShowNotifyWindow(
      R"({"messageId":"m","sendType":1,"body":{"msgType":1,"msgContentUrl":"https://ad.example/a","isSkip":0}})");
  PumpUntilIdle();
  ASSERT_TRUE(Shown());
  EXPECT_EQ(0, frame_->CurrentPageIndex());
  EXPECT_EQ(picture, std::wstring(Find(notice(), L"bk")->GetBkImage()));
  EXPECT_NE(nullptr, frame_->GetPaintManager().GetImageEx(picture.c_str()));
  SavePng(notice(), "bottom_right_notice_picture");
  ASSERT_TRUE(Click(notice(), L"banner_btn"));
  EXPECT_TRUE(Shown()) << "a notice without a link to follow stays";

  // A script link is refused before the opener; the web link after it is the only one opened.
  frame_->ShowNotifyWindow(
      R"j({"messageId":"m","sendType":1,"body":{"msgType":1,"msgContentUrl":"javascript:alert(1)","isSkip":1}})j");
  ASSERT_TRUE(Click(notice(), L"banner_btn"));
  frame_->ShowNotifyWindow(
      R"({"messageId":"m","sendType":1,"body":{"msgType":1,"msgContentUrl":"https://ad.example/b","isSkip":1}})");
  ASSERT_TRUE(Shown());
  ASSERT_TRUE(Click(notice(), L"banner_btn"));
  EXPECT_FALSE(Shown());
  EXPECT_EQ(std::vector<std::string>{"https://ad.example/b"}, WaitOpened(1));
}

TEST_F(BottomRightFrameTest, ShowsOnTheMonitorHoldingMostOfTheMainWindow) {
  platform::user::SetMonitors(platform::user::ParseScreens("1920x1080;1600x900@1920,0"));
  struct Case {
    const char* what;
    RECT main;
    RECT notice;
  };
  const Case cases[] = {
      // The primary's work area ends 40 px above its bottom (the taskbar).
      {"mostly on the primary", {1000, 100, 2200, 700}, {1920 - 452, 1040 - 34 - 282, 1920, 1040 - 34}},
      {"mostly on the second", {1700, 100, 3000, 700}, {3520 - 452, 900 - 34 - 282, 3520, 900 - 34}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetWindowPos(owner_hwnd_, nullptr, c.main.left, c.main.top, c.main.right - c.main.left,
                 c.main.bottom - c.main.top, SWP_NOZORDER | SWP_NOACTIVATE);
    SetActiveWindow(owner_hwnd_);
    frame_->ShowNotifyWindow(Alert(1, "T", "C"));
    PumpUntilIdle();
    const RECT at = Rect(notice());
    EXPECT_EQ(c.notice.left, at.left);
    EXPECT_EQ(c.notice.top, at.top);
    EXPECT_EQ(c.notice.right, at.right);
    EXPECT_EQ(c.notice.bottom, at.bottom);
    EXPECT_TRUE(Topmost(notice()));
    EXPECT_NE(notice(), GetActiveWindow());
    EXPECT_FALSE(GetWindowLongW(notice(), GWL_EXSTYLE) & WS_EX_APPWINDOW);
  }
  // A new message while shown replaces the page and the texts in place.
  frame_->ShowNotifyWindow(Alert(4, WideToAnsi(L"新标题").c_str(), WideToAnsi(L"新内容").c_str()));
  EXPECT_EQ(4, frame_->CurrentPageIndex());
  EXPECT_EQ(L"新标题", Text(L"foreign_capital_monitor_title"));
}

}  // namespace
}  // namespace notice_test
