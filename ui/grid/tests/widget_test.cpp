// The widget base's message dispatch and paint, and the buttons built on it.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "platform/gdi_recorder.h"
#include "platform/tooltips.h"
#include "ui/grid/mf_button.h"
#include "ui/grid/tests/grid_test_host.h"

namespace {

// Counts what the dispatcher lets through. Its handlers return 1, so a test can tell from the
// result of ProcessMsg whether a message reached the widget or was filtered out with 0.
class SpyWidget : public CMFBase {
 public:
  std::vector<UINT> keys;
  int downs = 0, ups = 0;
  int OnKeyDown(UINT vk, UINT, UINT) override { keys.push_back(vk); return 1; }
  int OnLButtonDown(UINT, int, int) override { ++downs; return 1; }
  int OnLButtonUp(UINT, int, int) override { ++ups; return 1; }
  void Paint(HDC dc, int x_offset, int y_offset) override {
    // The offsets move the widget's host coordinates into those of the surface being painted: with
    // left 10 and an offset of 10 the fill starts at 0.
    RECT r{rect_.left - x_offset, rect_.top - y_offset, rect_.right - x_offset, rect_.bottom - y_offset};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
};

struct ClickCounter {
  int clicks = 0;
  INT_PTR last_id = -1;
  void OnClick(INT_PTR id, INT_PTR) { ++clicks; last_id = id; }
};

class WidgetTest : public grid_test::HostTest {};

TEST_F(WidgetTest, ListedKeysAlwaysArriveOthersOnlyUnderTheCursor) {
  SpyWidget w;
  ASSERT_TRUE(w.Create(10, 10, 100, 50, host_));
  struct Case {
    UINT vk;
    bool always;
  };
  // The function keys are not treated as one group: F1, F5 and F10 arrive wherever the cursor is,
  // while F2 needs it over the widget, as the left and right arrows do.
  const Case cases[] = {{VK_RETURN, true}, {VK_PRIOR, true}, {VK_NEXT, true}, {VK_UP, true}, {VK_DOWN, true},
                        {VK_INSERT, true}, {VK_DELETE, true}, {VK_F1, true}, {VK_F5, true}, {VK_F10, true},
                        {VK_LEFT, false}, {VK_RIGHT, false}, {'A', false}, {VK_F2, false}, {VK_ESCAPE, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vk);
    // The key message carries no point, so the dispatcher has to go by the system cursor. The
    // widget covers x 10 to 110 and y 10 to 60.
    CursorAt(300, 300);  // outside
    w.keys.clear();
    w.ProcessMsg(WM_KEYDOWN, c.vk, 0);
    EXPECT_EQ(!w.keys.empty(), c.always);
    CursorAt(20, 20);  // inside
    w.keys.clear();
    w.ProcessMsg(WM_KEYDOWN, c.vk, 0);
    // Exactly one call is expected for listed keys too: being under the cursor must not deliver
    // them a second time.
    EXPECT_EQ(w.keys.size(), 1u);
  }
}

TEST_F(WidgetTest, AReleaseOutsideStillArrivesAPressOutsideDoesNot) {
  SpyWidget w;
  w.Create(10, 10, 100, 50, host_);
  EXPECT_EQ(w.ProcessMsg(WM_LBUTTONDOWN, MK_LBUTTON, At(300, 300)), 0);
  EXPECT_EQ(w.downs, 0);
  // A widget that saw the press has to learn of the release wherever it happens, or it would stay
  // pressed. The spy gets this one even without a press before it.
  EXPECT_EQ(w.ProcessMsg(WM_LBUTTONUP, 0, At(300, 300)), 1);
  EXPECT_EQ(w.ups, 1);
  EXPECT_EQ(w.ProcessMsg(WM_LBUTTONDOWN, MK_LBUTTON, At(20, 20)), 1);
  EXPECT_EQ(w.downs, 1);
  // Visibility is checked before the release rule: a hidden widget gets nothing, even for a point
  // inside it.
  w.SetVisible(false);
  EXPECT_EQ(w.ProcessMsg(WM_LBUTTONUP, 0, At(20, 20)), 0);
  EXPECT_EQ(w.ups, 1);
}

TEST_F(WidgetTest, OnePaintIsOneBlitClippedToTheClipRectangle) {
  SpyWidget w;
  w.Create(10, 10, 100, 50, host_);
  // The widget spans 10,10 to 110,60, so its overlap with this clip is 10,10 to 60,40, the one
  // rectangle that may reach the window.
  w.SetClipRect(RECT{0, 0, 60, 40});
  platform::gdi::Recorder rec;
  w.Invalidate();
  const auto ops = rec.ops();
  ASSERT_EQ(ops.Of("fill_rect").size(), 2u);  // the RGB(1,1,1) ground, then the widget at its own origin
  EXPECT_EQ(ops.Of("fill_rect")[0].brush, RGB(1, 1, 1));
  EXPECT_EQ(ops.Of("fill_rect")[1].rect.left, 0);
  std::vector<platform::gdi::DrawOp> to_window;
  for (const auto& op : grid_test::OpsOf(ops, "blt")) {
    // Only blits that land on the host window count; drawing into another surface is left out of
    // the total.
    if (op.hwnd == host_) to_window.push_back(op);
  }
  ASSERT_EQ(to_window.size(), 1u);
  const RECT want{10, 10, 60, 40};
  EXPECT_TRUE(EqualRect(&to_window[0].rect, &want));
  // Hidden widgets and hidden hosts paint nothing.
  rec.Clear();
  ShowWindow(host_, SW_HIDE);
  w.Invalidate();
  EXPECT_TRUE(rec.ops().empty());
}

class ButtonTest : public grid_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    button_.Create(host_, 10, 10, 60, 20, "ok");
    button_.SetId(42);
    // The handler holds the address of counter_ and a member function, and SetId's 42 is what it
    // must receive as the id. The test keeps no pointer to the handler after passing it on.
    button_.AddClickHandler(new MemHandler<ClickCounter>(&counter_, &ClickCounter::OnClick));
  }
  EvntButton button_;
  ClickCounter counter_;
};

// The button covers x 10 to 70 and y 10 to 30, so 20,20 is inside and 200,200 outside. The second
// round expects the click count to stay at 1, since a release outside cancels the press.
TEST_F(ButtonTest, AClickNeedsPressAndReleaseInside) {
  button_.ProcessMsg(WM_LBUTTONDOWN, MK_LBUTTON, At(20, 20));
  EXPECT_EQ(button_.GetState(), CMFButton::kPressed);
  button_.ProcessMsg(WM_LBUTTONUP, 0, At(20, 20));
  EXPECT_EQ(counter_.clicks, 1);
  EXPECT_EQ(counter_.last_id, 42);
  // Press inside, leave, release outside: no click, and the button is normal again.
  button_.ProcessMsg(WM_LBUTTONDOWN, MK_LBUTTON, At(20, 20));
  button_.ProcessMsg(WM_MOUSEMOVE, MK_LBUTTON, At(200, 200));
  button_.ProcessMsg(WM_LBUTTONUP, 0, At(200, 200));
  EXPECT_EQ(counter_.clicks, 1);
  EXPECT_EQ(button_.GetState(), CMFButton::kNormal);
}

TEST_F(ButtonTest, ADisabledButtonSwallowsItsClickAndIsVeiled) {
  button_.SetEnabled(false);
  // Returning 1 marks the message as handled, so a disabled button still takes the click away from
  // whatever would be asked next, yet runs no handler.
  EXPECT_EQ(button_.ProcessMsg(WM_LBUTTONDOWN, MK_LBUTTON, At(20, 20)), 1);
  EXPECT_EQ(button_.ProcessMsg(WM_LBUTTONUP, 0, At(20, 20)), 1);
  EXPECT_EQ(counter_.clicks, 0);
  EXPECT_EQ(button_.GetState(), CMFButton::kNormal);
  platform::gdi::Recorder rec;
  button_.Invalidate();
  // The veil is the single path fill of the paint; a second one would mean it was drawn twice.
  const auto veils = rec.ops().Of("gp_fill_path");
  ASSERT_EQ(veils.size(), 1u);
}

TEST_F(ButtonTest, MovingToAnotherButtonResetsTheFirst) {
  EvntButton other;
  other.Create(host_, 100, 10, 60, 20, "no");
  button_.ProcessMsg(WM_MOUSEMOVE, 0, At(20, 20));
  EXPECT_EQ(button_.GetState(), CMFButton::kHover);
  // The hovered button is kept once for the whole class, not per button. That is how a button
  // entered later can find the one to reset, which gets no move message of its own.
  EXPECT_EQ(CMFButton::CurrentHover(), &button_);
  // The owner forwards the move to the second button first: it must reset the first itself.
  other.ProcessMsg(WM_MOUSEMOVE, 0, At(110, 20));
  EXPECT_EQ(button_.GetState(), CMFButton::kNormal);
  EXPECT_EQ(other.GetState(), CMFButton::kHover);
  EXPECT_EQ(CMFButton::CurrentHover(), &other);
}

TEST_F(ButtonTest, TheTipShowsOnHoverAndHidesOnPress) {
  button_.SetTipText(L"restore the order");
  button_.ProcessMsg(WM_MOUSEMOVE, 0, At(20, 20));
  // Runs the waiting window messages before the visible tips are read.
  Pump();
  auto tips = platform::tooltips::Visible();
  ASSERT_EQ(tips.size(), 1u);
  EXPECT_EQ(tips[0].text, L"restore the order");
  button_.ProcessMsg(WM_LBUTTONDOWN, MK_LBUTTON, At(20, 20));
  Pump();
  EXPECT_TRUE(platform::tooltips::Visible().empty());
}

}  // namespace
