// The drop-down list: its size, a pick reaching the button once, and losing the focus.
#include "ui/controls/drop_down_list_wnd.h"

#include <gtest/gtest.h>

#include <memory>

#include "shell/tests/test_frame.h"
#include "platform/testing/ui_test.h"

namespace {

using shell_test::MarkupFrame;

// Four rows of 24 px with the header hidden make the popup 96 px high. The markup gives no width,
// which comes from the button.
constexpr const wchar_t* kList =
    L"<Window><List name=\"list\" header=\"hidden\" itemselectedbkcolor=\"#FF3A3C44\">"
    L"<ListLabelElement text=\"全部\" height=\"24\"/><ListLabelElement text=\"机构\" height=\"24\"/>"
    L"<ListLabelElement text=\"游资\" height=\"24\"/><ListLabelElement text=\"北向\" height=\"24\"/>"
    L"</List></Window>";

// Holds a frame with one selected option button and a drop-down list that stays hidden until Drop.
// Picks reach picks_ through the button's notifications, not through the list.
class DropDownTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    hwnd_ = frame_.Open(300, 200);
    PumpUntilIdle();
    button_ = Find<DuiLib::COptionUI>(hwnd_, L"filter");
    ASSERT_NE(nullptr, button_);
    button_->OnNotify.Add(this, [this](void* p) {
      auto* msg = static_cast<DuiLib::TNotifyUI*>(p);
      // wParam carries the index of the picked row.
      if (msg->sType == DUI_MSGTYPE_ITEMSELECT) picks_.push_back(static_cast<int>(msg->wParam));
      return true;
    });
    list_ = std::make_unique<CDropDownListWnd>(hwnd_, kList);
    ASSERT_TRUE(IsWindow(list_->GetHWND()));
    EXPECT_FALSE(IsWindowVisible(list_->GetHWND()));
  }
  void TearDown() override {
    // The list window goes first, while the frame whose handle it was given still exists.
    list_.reset();
    UiTest::TearDown();
  }
  // Takes an offset from the button's top left corner and returns screen coordinates, which ShowAt
  // and SetCursorPos both work in.
  POINT ButtonScreen(int dx, int dy) {
    const RECT rc = button_->GetPos();
    POINT pt{rc.left + dx, rc.top + dy};
    ClientToScreen(hwnd_, &pt);
    return pt;
  }
  void Drop() {
    // The offset of the button's full height, 26, gives its lower left corner, where the popup's
    // top left belongs.
    const POINT below = ButtonScreen(0, button_->GetFixedHeight());
    list_->ShowAt(button_, below.x, below.y);
    PumpUntilIdle();
  }

  MarkupFrame frame_{L"<Window size=\"300,200\"><VerticalLayout><Option name=\"filter\" width=\"120\" height=\"26\""
                     L" text=\"席位\" selected=\"true\"/><Control/></VerticalLayout></Window>"};
  HWND hwnd_ = nullptr;
  DuiLib::COptionUI* button_ = nullptr;
  std::unique_ptr<CDropDownListWnd> list_;
  std::vector<int> picks_;
};

TEST_F(DropDownTest, FourItemsGiveAPopupAsWideAsTheButton) {
  Drop();
  RECT rc{};
  GetWindowRect(list_->GetHWND(), &rc);
  EXPECT_EQ(120, rc.right - rc.left);
  EXPECT_EQ(96, rc.bottom - rc.top);
  const POINT below = ButtonScreen(0, 26);
  EXPECT_EQ(below.x, rc.left);
  EXPECT_EQ(below.y, rc.top);
  EXPECT_TRUE(IsWindowVisible(list_->GetHWND()));
  EXPECT_NE(list_->GetHWND(), GetActiveWindow());  // shown without taking the focus
}

TEST_F(DropDownTest, PickingTheThirdItemReachesTheButtonOnce) {
  // Shown three times on purpose: if each ShowAt added another link to the button, one click would
  // arrive as three picks.
  Drop();
  Drop();
  Drop();
  auto* list = Find<DuiLib::CListUI>(list_->GetHWND(), L"list");
  ASSERT_NE(nullptr, list);
  const RECT third = list->GetItemAt(2)->GetPos();
  EXPECT_EQ(2 * 24, third.top);  // the popup shows every item
  ASSERT_TRUE(ClickAt(list_->GetHWND(), POINT{(third.left + third.right) / 2, (third.top + third.bottom) / 2}));
  EXPECT_EQ(std::vector<int>{2}, picks_);
  EXPECT_EQ(L"游资", button_->GetText().str());
  EXPECT_FALSE(IsWindowVisible(list_->GetHWND()));
}

TEST_F(DropDownTest, LosingTheFocusHidesAndDeselectsUnlessOverTheButton) {
  struct Case {
    bool over_button;
    bool still_selected;
  };
  // The button covers 120 by 26 px, so the offset (10, 10) lies over it and (250, 150) well
  // outside.
  for (const Case& c : {Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(c.over_button);
    // Selected again in each round, because the first round ends with the button deselected.
    button_->Selected(true);
    Drop();
    const POINT at = c.over_button ? ButtonScreen(10, 10) : ButtonScreen(250, 150);
    SetCursorPos(at.x, at.y);
    // SendMessageW returns after the window has handled the message, so the results can be checked
    // without pumping.
    SendMessageW(list_->GetHWND(), WM_KILLFOCUS, 0, 0);
    EXPECT_FALSE(IsWindowVisible(list_->GetHWND()));
    EXPECT_EQ(c.still_selected, button_->IsSelected());
  }
  EXPECT_TRUE(picks_.empty());
}

}  // namespace
