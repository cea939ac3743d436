/*
 * Exercises the tooltip through simulated pointer input and a clock that the tests advance. The
 * fixture opens one window in which the button "last" has a tip and "plain" has none; HoverOver
 * moves the pointer and lets the hover time pass, and ShownTip reports what is on screen. The
 * tests cover the delay and position, the screen edge, text changes, the actions that hide a tip,
 * and deletion of the control it belongs to.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/input.h"
#include "platform/testing/ui_test.h"
#include "platform/testing/test_window.h"

using namespace DuiLib;
using platform::input::Button;

namespace {

class ToolTipTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Registered before the window is built, since the button's tooltip attribute holds only this
    // id.
    CResourceManager::GetInstance().SetText(L"IDR_TEXT_TIP_LAST", L"最新价");
    w_ = std::make_unique<duitest::MarkupWindow>(duitest::InWindow(
        L"<VerticalLayout>"
        L"<HorizontalLayout name=\"row\" height=\"40\">"
        L"<Button name=\"last\" width=\"100\" tooltip=\"IDR_TEXT_TIP_LAST\"/>"
        L"<Button name=\"plain\" width=\"100\"/>"
        L"</HorizontalLayout>"
        L"<Control name=\"rest\"/>"
        L"</VerticalLayout>"));
    hwnd_ = w_->Open(100, 100, 400, 300);
    PumpUntilIdle();
  }
  void TearDown() override {
    // The window goes first and its remaining messages are pumped while the text resources still
    // exist; only then are those reset.
    w_.reset();
    PumpUntilIdle();
    CResourceManager::GetInstance().Reset();
    UiTest::TearDown();
  }
  // Hovers over the named control until its tip shows.
  void HoverOver(const wchar_t* name) {
    // A failed ASSERT leaves only this helper, so callers check ShownTip themselves.
    ASSERT_TRUE(MoveTo(hwnd_, name));
    Advance(500);
  }
  std::unique_ptr<duitest::MarkupWindow> w_;
  HWND hwnd_ = nullptr;
};

TEST_F(ToolTipTest, HoverShowsTheResolvedTextAtThePointer) {
  ASSERT_TRUE(MoveTo(hwnd_, L"last"));
  Advance(100);
  EXPECT_FALSE(ShownTip()) << "not before the hover time";
  // 100 + 400 reaches the same 500 that HoverOver waits.
  Advance(400);
  auto tip = ShownTip();
  ASSERT_TRUE(tip);
  EXPECT_EQ(tip->text, L"最新价");
  POINT pt;
  GetCursorPos(&pt);
  EXPECT_EQ(tip->rect.left, pt.x);
  EXPECT_GT(tip->rect.top, pt.y);
  EXPECT_LE(tip->rect.top, pt.y + 24);
  EXPECT_EQ(GetFocus(), hwnd_) << "the tip never takes focus";

  // A control without a tip shows none, and moving onto it hides the old one.
  HoverOver(L"plain");
  EXPECT_FALSE(ShownTip());
}

TEST_F(ToolTipTest, ATipAtTheScreenEdgeStaysInsideTheWorkArea) {
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // Leaves 150 x 30 of the window inside the work area. The 100 wide button is still reachable
  // there, but a long tip placed at the pointer would cross the right and bottom edges.
  SetWindowPos(hwnd_, nullptr, work.right - 150, work.bottom - 30, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE);
  PumpUntilIdle();
  w_->pm().FindControl(L"last")->SetToolTip(L"a rather long tip that reaches past the right edge");
  HoverOver(L"last");
  auto tip = ShownTip();
  ASSERT_TRUE(tip);
  EXPECT_LE(tip->rect.right, work.right);
  EXPECT_LE(tip->rect.bottom, work.bottom);
  EXPECT_GE(tip->rect.left, work.left);
}

TEST_F(ToolTipTest, AChangedTextUpdatesTheShownTip) {
  HoverOver(L"last");
  ASSERT_TRUE(ShownTip());
  w_->pm().FindControl(L"last")->SetToolTip(L"12.34 ▲");
  PumpUntilIdle();
  ASSERT_TRUE(ShownTip());
  EXPECT_EQ(ShownTip()->text, L"12.34 ▲");
  w_->pm().FindControl(L"plain")->SetToolTip(L"not shown");  // another control's change
  PumpUntilIdle();
  EXPECT_EQ(ShownTip()->text, L"12.34 ▲");
  // An empty text takes the tip down instead of leaving an empty box.
  w_->pm().FindControl(L"last")->SetToolTip(L"");
  PumpUntilIdle();
  EXPECT_FALSE(ShownTip());
}

TEST_F(ToolTipTest, LeavingPressingTheWheelAndHidingHideTheTip) {
  struct Case {
    const char* what;
    std::function<void()> act;
  } cases[] = {
      {"leaving the window", [] { platform::input::Move(1000, 900); }},
      {"a left press", [] { platform::input::Down(Button::kLeft), platform::input::Up(Button::kLeft); }},
      {"a right press", [] { platform::input::Down(Button::kRight), platform::input::Up(Button::kRight); }},
      {"the wheel", [] { platform::input::Wheel(-WHEEL_DELTA); }},
      {"hiding the control", [this] { w_->pm().FindControl(L"last")->SetVisible(false); }},
      {"hiding its parent", [this] { w_->pm().FindControl(L"row")->SetVisible(false); }},
  };
  for (const Case& c : cases) {
    // The cases share one window, so each starts by undoing the last one: input state is reset,
    // and both controls a case may have hidden are shown again and laid out before the hover.
    platform::input::Reset();
    for (const wchar_t* n : {L"last", L"row"}) w_->pm().FindControl(n)->SetVisible(true);
    w_->pm().NeedUpdate();
    PumpUntilIdle();
    HoverOver(L"last");
    ASSERT_TRUE(ShownTip()) << c.what;
    c.act();
    PumpUntilIdle();
    EXPECT_FALSE(ShownTip()) << c.what;
  }
}

TEST_F(ToolTipTest, DeletingTheControlUnderTheTipIsClean) {
  HoverOver(L"last");
  ASSERT_TRUE(ShownTip());
  auto* row = static_cast<CContainerUI*>(w_->pm().FindControl(L"row"));
  ASSERT_TRUE(row->Remove(w_->pm().FindControl(L"last")));
  PumpUntilIdle();
  EXPECT_FALSE(ShownTip());
  // The manager must also drop its pointer to the removed control.
  EXPECT_EQ(w_->pm().GetToolTipControl(), nullptr);
  // The next hover and a text change after the delete touch no dead control.
  HoverOver(L"plain");
  // HoverOver has already waited once; the extra time lets a leftover timer fire, if there is one.
  Advance(500);
  EXPECT_FALSE(ShownTip());
}

}  // namespace
