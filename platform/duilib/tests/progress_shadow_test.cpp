// The progress bar (how much of its fore image shows) and the window shadow (it follows its
// owner, hides with it and goes with it).
#include <gtest/gtest.h>

#include <string>

#include "platform/testing/test_window.h"
#include "platform/testing/ui_test.h"

using namespace DuiLib;

namespace {

// Lays out a bar 200 px wide over the range 10 to 110, so one unit of value is worth 2 px. The
// markup's value of 5 lies below the minimum, which is what the first checks of the test rely on.
class ProgressBarTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    w_ = std::make_unique<duitest::MarkupWindow>(duitest::InWindow(
        L"<VerticalLayout><Progress name=\"bar\" width=\"200\" height=\"10\" min=\"10\" max=\"110\" value=\"5\" "
        L"foreimage=\"common/button_bg.png\"/><Control/></VerticalLayout>"));
    hwnd_ = w_->Open(0, 0, 300, 100);
    PumpUntilIdle();
    bar_ = Find<CProgressUI>(hwnd_, L"bar");
    ASSERT_NE(bar_, nullptr);
  }
  void TearDown() override {
    // The window is destroyed before the base fixture's teardown, and the pump in between lets
    // messages left over from its end run out.
    w_.reset();
    PumpUntilIdle();
    UiTest::TearDown();
  }
  // The widest image drawn inside the bar; 0 when none.
  int DrawnWidth() {
    int widest = 0;
    // A fresh repaint is recorded on each call, cut down to what belongs to the bar, so a width
    // left from an earlier value cannot be counted.
    const platform::gdi::DrawOps drawn = Repaint(hwnd_).In("bar");
    for (const auto& op : drawn.ops())
      if (!op.image.empty()) widest = std::max(widest, static_cast<int>(op.rect.right - op.rect.left));
    return widest;
  }
  std::unique_ptr<duitest::MarkupWindow> w_;
  HWND hwnd_ = nullptr;
  CProgressUI* bar_ = nullptr;
};

TEST_F(ProgressBarTest, ForeImageCoversTheValuesShareAndValuesStayInRange) {
  EXPECT_EQ(bar_->GetValue(), 10) << "below min is held at min";
  EXPECT_EQ(DrawnWidth(), 0) << "an empty bar draws no fore image";
  // The width is (kept - 10) * 200 / 100: 35 gives 25 * 2 = 50. 500 is held at 110 and fills the
  // bar; 11 then shows that the fill shrinks again, to 2 px.
  struct Case {
    int value, kept, width;
  } cases[] = {{35, 35, 50}, {60, 60, 100}, {110, 110, 200}, {500, 110, 200}, {11, 11, 2}};
  for (const Case& c : cases) {
    bar_->SetValue(c.value);
    EXPECT_EQ(bar_->GetValue(), c.kept) << c.value;
    EXPECT_EQ(bar_->GetFilledWidth(), c.width) << c.value;
    EXPECT_EQ(DrawnWidth(), c.width) << c.value;
  }
  // Lowering the maximum to the minimum leaves a span of 0, the divisor in the width sum.
  bar_->SetMaxValue(10);
  EXPECT_EQ(bar_->GetValue(), 10);
  EXPECT_EQ(bar_->GetFilledWidth(), 0) << "an empty range shows nothing, and divides by nothing";
}

LRESULT CALLBACK ShadowOwnerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_APP) return 42;  // the owner's own handling survives the subclassing
  return DefWindowProcW(hwnd, msg, wp, lp);
}

class WindowShadowTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ShadowOwnerProc;
    wc.lpszClassName = L"shadow_owner_test";
    RegisterClassExW(&wc);
    owner_ = CreateWindowExW(0, L"shadow_owner_test", L"", WS_POPUP | WS_VISIBLE, 100, 80, 300, 200, nullptr,
                             nullptr, nullptr, nullptr);
    ASSERT_NE(owner_, nullptr);
  }
  void TearDown() override {
    // The test destroys the owner itself at its end; the check covers runs that stop at an earlier
    // assertion.
    if (IsWindow(owner_)) DestroyWindow(owner_);
    PumpUntilIdle();
    UiTest::TearDown();
  }
  // "left,top,right,bottom" of a window.
  static std::string RectOf(HWND hwnd) {
    RECT rc{};
    GetWindowRect(hwnd, &rc);
    return std::to_string(rc.left) + "," + std::to_string(rc.top) + "," + std::to_string(rc.right) + "," +
           std::to_string(rc.bottom);
  }
  HWND owner_ = nullptr;
};

TEST_F(WindowShadowTest, FollowsHidesAndGoesWithItsOwner) {
  auto shadow = std::make_unique<CWndShadow>();
  ASSERT_TRUE(shadow->Create(owner_));
  // The refused temporary dies at the end of this statement, and the checks below show that the
  // first shadow still works after that.
  EXPECT_FALSE(CWndShadow().Create(owner_)) << "one shadow per owner";
  EXPECT_EQ(shadow->GetDarkness(), 150u);
  EXPECT_EQ(shadow->GetSharpness(), 5u);
  EXPECT_FALSE(IsWindowVisible(shadow->GetHWND())) << "no edge yet: nothing to show";
  ASSERT_TRUE(shadow->SetSize(2));
  ASSERT_TRUE(shadow->SetPosition(0, 0));
  // A refused size leaves the earlier one in force: the rectangle below is still the owner's
  // 100,80,400,280 grown by 2 on each side.
  EXPECT_FALSE(shadow->SetSize(21));
  HWND hwnd = shadow->GetHWND();
  EXPECT_TRUE(IsWindowVisible(hwnd));
  EXPECT_EQ(RectOf(hwnd), "98,78,402,282");

  // The owner becomes 10,20,410,270, and the same edge of 2 around it gives 8,18,412,272.
  SetWindowPos(owner_, nullptr, 10, 20, 400, 250, SWP_NOZORDER | SWP_NOACTIVATE);
  PumpUntilIdle();
  EXPECT_EQ(RectOf(hwnd), "8,18,412,272");
  // The offset is added to the grown rectangle: 8 + 3 = 11 and 18 - 4 = 14. Nothing is pumped
  // before the check, so the move has to happen inside the call.
  ASSERT_TRUE(shadow->SetPosition(3, -4));
  EXPECT_EQ(RectOf(hwnd), "11,14,415,268");

  ShowWindow(owner_, SW_HIDE);
  PumpUntilIdle();
  EXPECT_FALSE(IsWindowVisible(hwnd));
  ShowWindow(owner_, SW_SHOW);
  PumpUntilIdle();
  EXPECT_TRUE(IsWindowVisible(hwnd));
  EXPECT_EQ(SendMessageW(owner_, WM_APP, 0, 0), 42);

  // Deleting the object removes the shadow and gives the owner its own procedure back.
  shadow.reset();
  // The handle was copied earlier because the object that held it is gone by now.
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(GetWindowLongPtrW(owner_, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&ShadowOwnerProc));

  // The owner's end takes a new shadow's window with it; the object is still the owner's.
  CWndShadow second;
  // This succeeds only if deleting the first shadow freed the owner for another one.
  ASSERT_TRUE(second.Create(owner_));
  second.SetSize(2);
  // Kept in a local, since the object's own handle is expected to be null once the owner is
  // destroyed.
  HWND second_hwnd = second.GetHWND();
  DestroyWindow(owner_);
  PumpUntilIdle();
  EXPECT_FALSE(IsWindow(second_hwnd));
  EXPECT_EQ(second.GetHWND(), nullptr);
}

}  // namespace
