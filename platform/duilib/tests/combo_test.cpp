/*
 * Drives a combo box in a real window by calls, keys, wheel and clicks, and checks the choice
 * through its text and the "itemselect" notifications it sends. The fixture opens the window and
 * attaches a spy to its manager; Selections turns what the spy recorded into short strings and
 * empties it. A test therefore calls Selections once after its preparation, to drop those entries,
 * before the steps it checks.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/input.h"
#include "platform/testing/ui_test.h"
#include "platform/testing/test_window.h"

using namespace DuiLib;

namespace {

class ComboTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Items are numbered from 0 in this order, and number 2 is disabled. The stepping tests rely
    // on that gap between 1 and 3.
    w_ = std::make_unique<duitest::MarkupWindow>(duitest::InWindow(
        L"<VerticalLayout>"
        L"<Combo name=\"period\" height=\"24\" dropboxsize=\"0,200\">"
        L"<ListLabelElement name=\"d\" text=\"日线\" userdata=\"day\"/>"
        L"<ListLabelElement name=\"w\" text=\"周线\" userdata=\"week\"/>"
        L"<ListLabelElement name=\"x\" text=\"停用\" enabled=\"false\"/>"
        L"<ListLabelElement name=\"m\" text=\"月线\" userdata=\"month\"/>"
        L"</Combo>"
        L"<Control name=\"rest\"/>"
        L"</VerticalLayout>"));
    hwnd_ = w_->Open(100, 100, 400, 300);
    PumpUntilIdle();
    // Attached after the window has settled, so notifications from opening it are not recorded.
    spy_.Attach(&w_->pm());
    combo_ = Find<CComboUI>(hwnd_, L"period");
    ASSERT_NE(combo_, nullptr);
  }
  void TearDown() override {
    // Detached while the manager still exists, because the next line destroys the window that
    // holds it.
    spy_.Attach(nullptr);
    w_.reset();
    PumpUntilIdle();
    UiTest::TearDown();
  }
  // "new/old" of each "itemselect" since the last call.
  std::vector<std::string> Selections() {
    // The casts to int make "nothing chosen before" read as -1 and not as a huge unsigned number.
    std::vector<std::string> out;
    for (const auto& e : spy_.entries())
      if (e.type == DUI_MSGTYPE_ITEMSELECT)
        out.push_back(std::to_string(static_cast<int>(e.wParam)) + "/" + std::to_string(static_cast<int>(e.lParam)));
    spy_.Clear();
    return out;
  }
  std::unique_ptr<duitest::MarkupWindow> w_;
  HWND hwnd_ = nullptr;
  CComboUI* combo_ = nullptr;
  platform::testing::NotifySpy spy_;
};

// The first choice reports "1/-1", as nothing was chosen before. A refused choice sends no
// notification.
TEST_F(ComboTest, SelectItemReportsAndTheTextFollows) {
  EXPECT_EQ(combo_->GetCurSel(), -1);
  EXPECT_EQ(combo_->GetText(), L"");
  ASSERT_TRUE(combo_->SelectItem(1));
  EXPECT_EQ(Selections(), (std::vector<std::string>{"1/-1"}));
  EXPECT_EQ(combo_->GetText(), L"周线");
  EXPECT_EQ(combo_->GetItemAt(combo_->GetCurSel())->GetUserData(), L"week");
  EXPECT_FALSE(combo_->SelectItem(2)) << "a disabled item cannot be chosen";
  EXPECT_TRUE(Selections().empty());
  ASSERT_TRUE(combo_->SelectItem(1));
  EXPECT_EQ(Selections(), (std::vector<std::string>{"1/1"})) << "choosing the same item again reports again";
  auto texts = Repaint(hwnd_).In("period").Texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back(), L"周线");
}

// From item 1, Down skips the disabled 2 and gives "3/1", the second Down has nowhere to go and
// reports nothing, Up gives "1/3" and the wheel "0/1".
TEST_F(ComboTest, KeysAndTheWheelStepOverDisabledItems) {
  combo_->SelectItem(1);
  combo_->SetFocus();
  Selections();
  Key(VK_DOWN);
  EXPECT_EQ(combo_->GetText(), L"月线");
  Key(VK_DOWN);  // already last
  Key(VK_UP);
  ASSERT_TRUE(Wheel(hwnd_, L"period", WHEEL_DELTA));  // up: back to the first
  EXPECT_EQ(Selections(), (std::vector<std::string>{"3/1", "1/3", "0/1"}));
  EXPECT_EQ(combo_->GetText(), L"日线");
  combo_->SetScrollSelect(false);
  ASSERT_TRUE(Wheel(hwnd_, L"period", -WHEEL_DELTA));
  EXPECT_TRUE(Selections().empty()) << "without scrollselect the wheel leaves the choice alone";
}

TEST_F(ComboTest, TheDropDownSelectsOnClickAndClosesOnFocusLoss) {
  combo_->SelectItem(0);
  Selections();
  ASSERT_TRUE(Click(hwnd_, L"period"));
  ASSERT_TRUE(combo_->IsDropped());
  HWND drop = combo_->GetDropWindow();
  ASSERT_TRUE(IsWindowVisible(drop));
  RECT dr, cr = combo_->GetPos();
  GetWindowRect(drop, &dr);
  // The combo's position is relative to the window, which was opened at y = 100, while
  // GetWindowRect gives screen coordinates.
  EXPECT_EQ(dr.top, 100 + cr.bottom) << "opens under the combo";
  EXPECT_EQ(dr.right - dr.left, cr.right - cr.left);
  EXPECT_TRUE(Selections().empty()) << "opening shows the current item without choosing it";
  ASSERT_TRUE(Click(drop, L"m"));
  EXPECT_EQ(Selections(), (std::vector<std::string>{"3/0"}));
  EXPECT_EQ(combo_->GetText(), L"月线");
  EXPECT_FALSE(combo_->IsDropped());
  // The choice destroys the drop-down window rather than hiding it, so the handle must be fetched
  // again after the next opening.
  EXPECT_FALSE(IsWindow(drop));

  // Items added at run time show up in the next drop-down.
  auto* late = new CListLabelElementUI;
  late->SetName(L"y");
  late->SetText(L"年线");
  combo_->Add(late);
  ASSERT_TRUE(Click(hwnd_, L"period"));
  drop = combo_->GetDropWindow();
  ASSERT_NE(Find(drop, L"y"), nullptr);
  // A click elsewhere in the window takes the focus and closes the drop-down, choosing nothing.
  ASSERT_TRUE(Click(hwnd_, L"rest"));
  EXPECT_FALSE(combo_->IsDropped());
  EXPECT_FALSE(IsWindow(drop));
  EXPECT_TRUE(Selections().empty());
}

// Removing the combo must take its separate drop-down window with it. combo_ is not used after
// that point, and TearDown does not touch it.
TEST_F(ComboTest, DeletingTheComboWithItsDropDownOpenIsClean) {
  ASSERT_TRUE(Click(hwnd_, L"period"));
  HWND drop = combo_->GetDropWindow();
  ASSERT_TRUE(IsWindow(drop));
  static_cast<CContainerUI*>(w_->pm().GetRoot())->Remove(combo_);
  PumpUntilIdle();
  EXPECT_FALSE(IsWindow(drop));
}

}  // namespace
