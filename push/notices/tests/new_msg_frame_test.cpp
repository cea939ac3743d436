// The tray's new-message strip: where it shows, its ignore button, a click elsewhere, leaving.
#include <gtest/gtest.h>

#include "push/notices/new_msg_frame.h"
#include "push/notices/tests/notice_test_support.h"

namespace notice_test {
namespace {

class NewMsgFrameTest : public NoticeFixture {
 protected:
  void SetUp() override {
    NoticeFixture::SetUp();
    frame_ = std::make_unique<NewMsgFrame>();
    frame_->SetOwnerWindow(owner_hwnd_);
    strip_ = frame_->GetHWND();
    ASSERT_NE(nullptr, strip_);
    MsgCenter::GetInstance()->AddPushMsgUI(&unread_);
  }
  void TearDown() override {
    MsgCenter::GetInstance()->RemovePushMsgUI(&unread_);
    frame_.reset();
    NoticeFixture::TearDown();
  }
  void ShowAt(int x, int y) {
    SetCursorPos(x, y);
    frame_->ShowAtCursor();
    PumpUntilIdle();
  }

  std::unique_ptr<NewMsgFrame> frame_;
  HWND strip_ = nullptr;
  UnreadRecorder unread_;
};

TEST_F(NewMsgFrameTest, ShowsLeftOfAndAboveTheCursorWithoutFocus) {
  SetActiveWindow(owner_hwnd_);
  ShowAt(1700, 1050);
  ASSERT_TRUE(IsWindowVisible(strip_));
  const RECT at = Rect(strip_);
  EXPECT_EQ(1600, at.left);
  EXPECT_EQ(1004, at.top);
  EXPECT_EQ(1600 + 221, at.right);
  EXPECT_EQ(1004 + 46, at.bottom);
  EXPECT_TRUE(Topmost(strip_));
  EXPECT_NE(strip_, GetActiveWindow());
  SetCursorPos(1650, 1020);
  EXPECT_TRUE(frame_->IsCursorInside());
  SetCursorPos(1599, 1020);
  EXPECT_FALSE(frame_->IsCursorInside());
  SavePng(strip_, "new_msg_strip");
}

TEST_F(NewMsgFrameTest, IgnoreClearsTheUnreadStateForEveryObserver) {
  UnreadRecorder other;
  MsgCenter::GetInstance()->AddPushMsgUI(&other);
  ShowAt(800, 500);
  ASSERT_TRUE(Click(strip_, L"ignorebtn"));
  EXPECT_FALSE(IsWindowVisible(strip_));
  EXPECT_EQ(std::vector<std::string>{"0:"}, unread_.heard);
  EXPECT_EQ(std::vector<std::string>{"0:"}, other.heard);
  EXPECT_EQ(0u, owner_->Count(1554)) << "ignoring opens nothing";
  MsgCenter::GetInstance()->RemovePushMsgUI(&other);
}

TEST_F(NewMsgFrameTest, AClickElsewhereAsksForTheChatAndLeavingHides) {
  ShowAt(800, 500);
  ASSERT_TRUE(ClickAt(strip_, POINT{20, 23}));
  EXPECT_FALSE(IsWindowVisible(strip_));
  EXPECT_EQ(1u, owner_->Count(1554));
  EXPECT_TRUE(unread_.heard.empty());

  ShowAt(800, 500);
  MoveTo(strip_, POINT{20, 23});
  ASSERT_TRUE(IsWindowVisible(strip_));
  MoveTo(owner_hwnd_, POINT{5, 5});
  EXPECT_FALSE(IsWindowVisible(strip_)) << "moving off the strip hides it";
  EXPECT_EQ(1u, owner_->Count(1554));
}

}  // namespace
}  // namespace notice_test
