// The compact grid in its wrapper: the painted band, its keys, double click, sorting and
// widths, what it paints, the floating window's states and its notifications.
#include "ui/grid/controls/mini_grid_ctrl_ui.h"

#include <gtest/gtest.h>

#include "shell/ui_signals.h"
#include "platform/gdi_recorder.h"
#include "ui/grid/controls/grid_registration.h"
#include "ui/grid/controls/tests/grid_ui_fixture.h"

namespace {

using grid_testing::SpyModel;
using grid_ui_test::MakeSpyTable;
using platform::input::Button;

size_t CountOf(const SpyModel* m, const std::string& call) {
  return static_cast<size_t>(std::count(m->calls.begin(), m->calls.end(), call));
}

// An F5 handler registered before the grid's.
class EarlierHandler : public shortcut_rel::IShortCutHandler {
 public:
  bool OnShortCut(uint16_t, bool released, const shortcut_rel::KeyCombination& key) override {
    if (released && key.key == VK_F5) ++f5_releases;
    return true;
  }
  int f5_releases = 0;
};

// A compact grid 500 wide whose top is at `top` in a 600 x 900 window: rows of 35, header 28,
// no row-number column, five 80 px columns (the first two frozen). A grid inside the band that
// holds all its rows shows them from row 0; rows of a grid reaching above the band are scrolled
// off.
class MiniGridTest : public grid_ui_test::GridWindowTest {
 protected:
  void Open(int top, int height, int rows = 6) {
    RegisterGridControls();
    ShortcutMgr::GetInstance()->LoadShortcut(ShortcutMgr::MakeShortcutIdList());
    ShortcutMgr::GetInstance()->RegisterShortcutHandler(7, &earlier_, nullptr);
    OpenWith(platform::FormatW(L"<VerticalLayout><MiniGridCtrl name=\"mini\" float=\"true\" pos=\"0,%d,500,%d\"/>"
                               L"<Button name=\"other\" float=\"true\" pos=\"520,0,540,20\"/></VerticalLayout>",
                               top, top + height),
             600, 900);
    mini_ = Find<CMiniGridCtrlUI>(hwnd_, L"mini");
    ASSERT_NE(nullptr, mini_);
    model_ = MakeSpyTable(rows);
    mini_->GetMiniGrid()->setDataModel(model_, true);
    ::SetFocus(hwnd_);
    mini_->SetFocus();
    PumpUntilIdle();
    log_.entries.clear();
    model_->calls.clear();
  }
  void TearDown() override {
    ShortcutMgr::GetInstance()->UnRegisterShortcutHandler(7, &earlier_);
    GridWindowTest::TearDown();
  }
  // Middle of a body cell of a visible row (0 = the first visible), in the band.
  POINT BandCell(int visible_row, int column) const {
    const RECT band = mini_->GetMiniGrid()->PaintedBand();
    return POINT{40 + 80 * column, band.top + 28 + 35 * visible_row + 17};
  }
  void ClickAt(POINT client, Button button = Button::kLeft, ULONG_PTR extra = 0) {
    const POINT p = Screen(client);
    platform::input::Click(p.x, p.y, button, extra);
    PumpKeys();
  }

  EarlierHandler earlier_;
  CMiniGridCtrlUI* mini_ = nullptr;
  SpyModel* model_ = nullptr;
};

TEST_F(MiniGridTest, PaintsTheBandBelow96AndAbove623) {
  Open(26, 800, 40);  // top 70 px above the band, bottom below it
  MiniGridCtrl* grid = mini_->GetMiniGrid();
  const RECT band = grid->PaintedBand();
  EXPECT_EQ(96, band.top);
  EXPECT_EQ(623, band.bottom);
  EXPECT_EQ(2, grid->GetFirstVisibleRow());
  EXPECT_EQ((623 - 96 - 28) / 35, grid->GetRowsPerPage());
  const auto ops = Repaint(hwnd_).In("mini");
  const auto blits = ops.Of("blt");
  ASSERT_FALSE(blits.empty());
  const auto& blit = blits.ops().back();
  EXPECT_EQ(96, blit.rect.top);
  EXPECT_EQ(623, blit.rect.bottom);
  // The header is drawn at the band's top, and the first row under it is row 2.
  bool header_at_band_top = false;
  const auto fills = ops.Of("fill_rect");
  for (const auto& op : fills.ops()) {
    if (op.target.rfind("bitmap", 0) == 0 && op.brush == RGB(37, 40, 49) && op.rect.top == 0) header_at_band_top = true;
  }
  EXPECT_TRUE(header_at_band_top);
  const auto texts = ops.Texts();
  EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), L"600002"));
  EXPECT_EQ(texts.end(), std::find(texts.begin(), texts.end(), L"600001"));
  SavePng(hwnd_, "mini_grid_band");
}

TEST_F(MiniGridTest, DrawsHeaderLinesOnlyAndNoScrollBars) {
  Open(100, 300);
  const auto ops = Repaint(hwnd_).In("mini");
  int header_lines = 0;
  const auto lines = ops.Of("line");
  for (const auto& op : lines.ops()) {
    EXPECT_LE(op.rect.top, 28) << "a line in the body";
    if (op.pen == RGB(23, 23, 23)) ++header_lines;
  }
  EXPECT_EQ(1 + 5 + 1, header_lines);  // after the corner, after each header cell, under the header
  const RECT bar = mini_->GetMiniGrid()->VerticalBar()->GetRect();
  EXPECT_TRUE(IsRectEmpty(&bar));
  EXPECT_EQ(0, mini_->GetMiniGrid()->GetRowNumberWidth());
}

TEST_F(MiniGridTest, F5CtrlAAndTheWheelDoNothing) {
  Open(100, 300);
  ClickAt(BandCell(1, 2));
  log_.entries.clear();
  model_->calls.clear();
  Stroke(VK_F5);
  EXPECT_TRUE(log_.Of(L"notify_grid_vk_f5").empty());
  EXPECT_EQ(0u, CountOf(model_, "OnVKF5(1)"));
  EXPECT_EQ(0, earlier_.f5_releases);  // taken from the earlier handler all the same
  platform::input::KeyDown(VK_CONTROL);
  PumpKeys();
  Stroke('A');
  Release(VK_CONTROL);
  EXPECT_TRUE(mini_->GetMiniGrid()->MultiSelection().empty());
  const int first = mini_->GetMiniGrid()->GetFirstVisibleRow();
  const POINT p = Screen(BandCell(2, 2));
  platform::input::Move(p.x, p.y);
  platform::input::Wheel(-360);
  PumpKeys();
  EXPECT_EQ(first, mini_->GetMiniGrid()->GetFirstVisibleRow());
  EXPECT_EQ(0u, CountOf(model_, "OnScroll()"));
}

TEST_F(MiniGridTest, DoubleClickMakesTheRowCurrentWithoutASelection) {
  Open(100, 300);
  const POINT p = Screen(BandCell(3, 2));
  platform::input::Click(p.x, p.y);
  platform::input::Click(p.x, p.y);
  PumpKeys();
  EXPECT_EQ(3, mini_->GetCurRow());
  EXPECT_EQ(1u, log_.Of(L"notify_grid_db_click").size());
  EXPECT_EQ(3u, log_.Of(L"notify_grid_db_click")[0].wparam);
  EXPECT_EQ(1u, CountOf(model_, "OnDBClick(3,0)"));
  // The first click selected row 3; the double click itself sent no second selection.
  EXPECT_EQ(1u, log_.Of(L"notify_grid_select").size());
}

TEST_F(MiniGridTest, NewModelDropsTheSortAndSelectsNothing) {
  Open(100, 300);
  ClickAt(POINT{200, 100 + 14});  // header of column 2
  ASSERT_EQ(2, mini_->GetMiniGrid()->GetSortColumn());
  EXPECT_EQ(1u, CountOf(model_, "SetSortColumn(2,0)"));
  log_.entries.clear();
  SpyModel* next = MakeSpyTable(5);
  mini_->GetMiniGrid()->setDataModel(next, true);
  EXPECT_EQ(-1, mini_->GetMiniGrid()->GetSortColumn());
  EXPECT_EQ(-1, mini_->GetCurRow());
  EXPECT_TRUE(log_.Of(L"notify_grid_select").empty());
  for (const std::string& call : next->calls) {
    EXPECT_EQ(std::string::npos, call.find("Sort")) << call;
    EXPECT_EQ(std::string::npos, call.find("OnSelect")) << call;
  }
  EXPECT_EQ(1, mini_->GetMiniGrid()->GetLastFrozenColumn());
}

TEST_F(MiniGridTest, ColumnWidthsStopAt500) {
  Open(100, 300);
  const int border = 80;  // right edge of column 0 (no row-number column)
  MoveTo(hwnd_, POINT{border, 100 + 10});
  const POINT from = Screen(POINT{border, 110});
  platform::input::Move(from.x, from.y);
  platform::input::Down(Button::kLeft);
  const POINT to = Screen(POINT{590, 110});
  platform::input::Move(to.x, to.y);
  platform::input::Up(Button::kLeft);
  PumpKeys();
  ASSERT_FALSE(mini_->GetMiniGrid()->ColumnWidths().empty());
  EXPECT_EQ(500, mini_->GetMiniGrid()->ColumnWidths()[0]);
}

TEST_F(MiniGridTest, FloatingWindowStatesPauseTheModel) {
  Open(100, 300);
  struct Case {
    int state;
    bool control_visible;
    const char* call;
  };
  const Case cases[] = {{0, true, "SetVisible(0)"}, {3, true, "SetVisible(0)"}, {4, true, "SetVisible(0)"},
                        {1, true, "SetVisible(1)"}, {2, true, "SetVisible(1)"}, {1, false, "SetVisible(0)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.state << " " << c.control_visible);
    mini_->SetVisible(c.control_visible);
    PumpUntilIdle();
    model_->calls.clear();
    GetMiniWndStateSignal().emit(c.state);
    EXPECT_EQ(std::vector<std::string>{c.call}, model_->calls);
  }
  model_->calls.clear();
  GetMainWndStateSignal().emit(0, hwnd_);  // the main window's signal is not its own
  EXPECT_TRUE(model_->calls.empty());
}

TEST_F(MiniGridTest, InjectedRightReleaseReachesItAndScrollingSendsNoNotification) {
  Open(26, 800, 40);
  ClickAt(BandCell(2, 2), Button::kRight, CGridCtrlUI::kInjectedMouseExtraInfo);
  ASSERT_EQ(1u, log_.Of(L"notify_grid_right_click").size());
  EXPECT_EQ(4u, log_.Of(L"notify_grid_right_click")[0].wparam);  // two rows are above the band
  // Arrow down past the last visible row scrolls by one.
  MiniGridCtrl* grid = mini_->GetMiniGrid();
  grid->SelectRow(grid->GetLastVisibleRow(), -1, false);
  model_->calls.clear();
  log_.entries.clear();
  Stroke(VK_DOWN);
  EXPECT_EQ(1u, CountOf(model_, "OnScroll()"));
  EXPECT_TRUE(log_.Of(L"notify_grid_scroll").empty());
  EXPECT_EQ(1u, log_.Of(L"notify_grid_select").size());
}

}  // namespace
