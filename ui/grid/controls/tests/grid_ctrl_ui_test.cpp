// The layout wrapper: its notifications, the hot keys, the model's pausing and what it passes
// on to the grid, in a real toolkit window with the spy model.
#include "ui/grid/controls/grid_ctrl_ui.h"

#include <gtest/gtest.h>

#include "shell/ui_signals.h"
#include "data_center/datacenter_signal.h"
#include "platform/gdi_recorder.h"
#include "ui/grid/controls/grid_registration.h"
#include "ui/grid/controls/tests/grid_ui_fixture.h"
#include "testing/another_window.h"

namespace {

using grid_testing::SpyModel;
using grid_ui_test::MakeSpyTable;
using platform::input::Button;

// Compares the whole recorded text, arguments included, so "SetVisible(0)" does not match a call
// with 1.
bool Called(const SpyModel* m, const std::string& call) {
  return std::find(m->calls.begin(), m->calls.end(), call) != m->calls.end();
}

class GridCtrlUiTest : public grid_ui_test::GridWindowTest {
 protected:
  // The grid class is registered before the layout that names it is opened. The log is emptied
  // last, so selections and focus changes made during the setup are not counted by a test.
  void SetUp() override {
    GridWindowTest::SetUp();
    RegisterGridControls();
    OpenWith(L"<VerticalLayout><GridCtrl name=\"grid\"/><Button name=\"other\" height=\"0\"/></VerticalLayout>");
    grid_ = Find<CGridCtrlUI>(hwnd_, L"grid");
    ASSERT_NE(nullptr, grid_);
    // Sixty rows leave room to page down several times from the top.
    model_ = MakeSpyTable(60);
    grid_->SetDataModel(model_, -1);
    ::SetFocus(hwnd_);
    grid_->SetFocus();
    PumpUntilIdle();
    log_.entries.clear();
  }
  // Emits on the shared signal, the way a real change of the connection reaches the grid.
  void EmitNet(int code) {
    data_center::structs::NetStatus status;
    status.eNetStatusCode = code;
    data_center::GetNetStatusSignal().emit(status);
  }

  CGridCtrlUI* grid_ = nullptr;
  SpyModel* model_ = nullptr;
};

// The steps build on each other and must keep their order: row 5 is selected, Down moves to 6,
// Page Down to 6 + page, Page Up back to 6, and the double click sets row 1 for the keys after it.
// The column sent is the clicked one, -1 for SelectRow and arrows, and 0 after paging.
TEST_F(GridCtrlUiTest, EveryGridEventBecomesItsNotification) {
  struct Step {
    const char* what;
    std::function<void()> act;
    const wchar_t* name;
    WPARAM wparam;
    LPARAM lparam;
  };
  const int page = grid_->GetGrid()->GetRowsPerPage();
  // Row 6 must still fit on the first page, or the rows expected after the arrow and paging steps
  // would not hold.
  ASSERT_GT(page, 6);
  const Step steps[] = {
      {"click a cell", [&] { ClickCell(2, 3); }, L"notify_grid_select", 2, 3},
      {"SelectRow", [&] { grid_->SelectRow(5); }, L"notify_grid_select", 5, -1},
      {"arrow released", [&] { Stroke(VK_DOWN); }, L"notify_grid_select", 6, -1},
      {"page down released", [&] { Stroke(VK_NEXT); }, L"notify_grid_select", static_cast<WPARAM>(6 + page), 0},
      {"page up released", [&] { Stroke(VK_PRIOR); }, L"notify_grid_select", 6, 0},
      {"double click", [&] { DoubleClickCell(1, 1); }, L"notify_grid_db_click", 1, 0},
      {"Enter", [&] { Stroke(VK_RETURN); }, L"notify_grid_vk_return", 1, 0},
      {"F1", [&] { Stroke(VK_F1); }, L"notify_grid_vk_f1", 1, 0},
      {"F5", [&] { Stroke(VK_F5); }, L"notify_grid_vk_f5", 1, 0},
      {"F10", [&] { Stroke(VK_F10); }, L"notify_grid_vk_f10", 1, 0},
      {"Insert", [&] { Stroke(VK_INSERT); }, L"notify_grid_vk_insert", 1, 0},
      {"Delete", [&] { Stroke(VK_DELETE); }, L"notify_grid_vk_delete", 1, 0},
      {"tab", [&] { grid_->GetGrid()->ClickTab(5); }, L"notify_grid_click_tab", 5, 0},
      {"row dropped", [&] { grid_->GetGrid()->SwapRow(GridCell{1, 0}, GridCell{3, 0}); }, L"notify_grid_swap_row", 1, 3},
      {"wheel", [&] {
         // The pointer is placed over the grid first because the wheel acts where the pointer is.
         // -240 is two notches of 120, yet one notification is expected.
         const POINT p = Screen(CellPoint(3, 1));
         platform::input::Move(p.x, p.y);
         platform::input::Wheel(-240);
         PumpKeys();
       }, L"notify_grid_scroll", 0, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    log_.entries.clear();
    s.act();
    const auto seen = log_.Of(s.name);
    ASSERT_EQ(1u, seen.size()) << testing::PrintToString(log_.GridTypes());
    EXPECT_EQ(grid_, seen[0].sender);
    EXPECT_EQ(s.wparam, seen[0].wparam);
    EXPECT_EQ(s.lparam, seen[0].lparam);
  }
}

// The point is readable during the send alone, so the log copies it then and the test compares the
// copy. A right click moves the current row without sending notify_grid_select.
TEST_F(GridCtrlUiTest, RightClickPointIsReadableDuringTheSend) {
  ClickCell(4, 2, Button::kRight);
  const auto seen = log_.Of(L"notify_grid_right_click");
  ASSERT_EQ(1u, seen.size());
  EXPECT_EQ(4u, seen[0].wparam);
  EXPECT_EQ(CellPoint(4, 2).x, seen[0].point.x);
  EXPECT_EQ(CellPoint(4, 2).y, seen[0].point.y);
  EXPECT_EQ(4, grid_->GetCurRow());
  EXPECT_TRUE(log_.Of(L"notify_grid_select").empty());
}

// A release marked with the injected extra info must be dropped before the model sees it and
// before the current row moves from 0. The unmarked click afterwards shows that the filter leaves
// no state behind.
TEST_F(GridCtrlUiTest, InjectedRightReleaseReachesNeitherGridNorBase) {
  ClickCell(4, 2, Button::kRight, CGridCtrlUI::kInjectedMouseExtraInfo);
  EXPECT_TRUE(log_.Of(L"notify_grid_right_click").empty());
  EXPECT_FALSE(Called(model_, "OnRightClick(4,2,220,154)"));
  EXPECT_EQ(0, grid_->GetCurRow());
  ClickCell(4, 2, Button::kRight);  // a real one still works
  EXPECT_EQ(1u, log_.Of(L"notify_grid_right_click").size());
}

// The handler counts cover the shortcuts, and the key stroke and click at the end cover the
// events: a second subscription would send each notification twice.
TEST_F(GridCtrlUiTest, SecondInitRegistersNothingTwice) {
  ShortcutMgr* shortcuts = ShortcutMgr::GetInstance();
  const size_t before[] = {shortcuts->HandlerCount(7), shortcuts->HandlerCount(10), shortcuts->HandlerCount(16),
                           shortcuts->HandlerCount(17), shortcuts->HandlerCount(20)};
  for (size_t n : before) EXPECT_EQ(1u, n);
  grid_->Init();  // as when the control moves between containers
  const size_t after[] = {shortcuts->HandlerCount(7), shortcuts->HandlerCount(10), shortcuts->HandlerCount(16),
                          shortcuts->HandlerCount(17), shortcuts->HandlerCount(20)};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(before[i], after[i]) << i;
  Stroke(VK_RETURN);
  ClickCell(3, 1);
  EXPECT_EQ(1u, log_.Of(L"notify_grid_vk_return").size());
  EXPECT_EQ(1u, log_.Of(L"notify_grid_select").size());
}

// The press goes to the other control and the release to the grid, so no Enter is reported. The
// full stroke after it must work, and the model's count of 1 shows that it too saw nothing of the
// first.
TEST_F(GridCtrlUiTest, EnterCountsOnlyWhenPressAndReleaseWereBothFocused) {
  Find<DuiLib::CControlUI>(hwnd_, L"other")->SetFocus();
  EXPECT_FALSE(grid_->IsFocused());
  Press(VK_RETURN);
  grid_->SetFocus();
  Release(VK_RETURN);
  EXPECT_TRUE(log_.Of(L"notify_grid_vk_return").empty());
  Stroke(VK_RETURN);
  EXPECT_EQ(1u, log_.Of(L"notify_grid_vk_return").size());
  EXPECT_EQ(1, std::count(model_->calls.begin(), model_->calls.end(), "OnVKReturn(0)"));
}

// Each repeated press scrolls one page, but the selection is announced once, on release. With 12
// rows a page, three presses give top row 36 and one notification for row 36, column 0.
TEST_F(GridCtrlUiTest, HeldPageDownPagesAgainAndReleaseReselectsWithColumnZero) {
  const int page = grid_->GetGrid()->GetRowsPerPage();
  for (int i = 0; i < 3; ++i) Press(VK_NEXT);  // key repeat
  EXPECT_EQ(3 * page, grid_->GetTopRow());
  EXPECT_TRUE(log_.Of(L"notify_grid_select").empty());
  Release(VK_NEXT);
  const auto seen = log_.Of(L"notify_grid_select");
  ASSERT_EQ(1u, seen.size());
  EXPECT_EQ(static_cast<WPARAM>(3 * page), seen[0].wparam);
  EXPECT_EQ(0, seen[0].lparam);
}

// A held key repeats its press, so acting on the release gives one notification per stroke; the
// press itself must send nothing.
TEST_F(GridCtrlUiTest, F5AndF10ActOnRelease) {
  for (UINT vk : {VK_F5, VK_F10}) {
    SCOPED_TRACE(vk);
    log_.entries.clear();
    Press(vk);
    EXPECT_TRUE(log_.GridTypes().empty());
    Release(vk);
    EXPECT_EQ(1u, log_.GridTypes().size());
  }
}

// The shortcuts are received outside the control, so the grid has to check its own focus. The
// unchanged top row shows that Page Down was ignored as well.
TEST_F(GridCtrlUiTest, HotKeysNeedTheFocus) {
  Find<DuiLib::CControlUI>(hwnd_, L"other")->SetFocus();
  for (UINT vk : {VK_RETURN, VK_F5, VK_F10, VK_NEXT}) Stroke(vk);
  EXPECT_TRUE(log_.GridTypes().empty());
  EXPECT_EQ(0, grid_->GetTopRow());
}

// Status 0 activates the model, 1 deactivates it and 2 leaves it as it is. The whole call list is
// compared, so an additional call would fail too.
TEST_F(GridCtrlUiTest, NetStatusActivatesOrDeactivatesTheModel) {
  struct Case {
    int status;
    const char* call;  // null: nothing
  };
  const Case cases[] = {{0, "OnActive(1)"}, {1, "OnActive(0)"}, {2, nullptr}, {0, "OnActive(1)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    model_->calls.clear();
    EmitNet(c.status);
    if (c.call) {
      EXPECT_EQ(std::vector<std::string>{c.call}, model_->calls);
    } else {
      EXPECT_TRUE(model_->calls.empty());
    }
  }
}

// States 0 and 3 hide the model, 1 and 2 show it, but a hidden control keeps it hidden: state 1
// with an invisible control still gives SetVisible(0). A state sent for another window is ignored.
TEST_F(GridCtrlUiTest, WindowStatePausesTheModelOfItsOwnWindowOnly) {
  struct Case {
    int state;
    bool control_visible;
    HWND window;  // null: the grid's own
    const char* call;
  };
  HWND other = qrvl_testing::AnotherWindow();
  const Case cases[] = {
      {0, true, nullptr, "SetVisible(0)"}, {3, true, nullptr, "SetVisible(0)"},
      {1, true, nullptr, "SetVisible(1)"}, {2, true, nullptr, "SetVisible(1)"},
      {1, false, nullptr, "SetVisible(0)"}, {0, true, other, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.state << " " << c.control_visible);
    grid_->SetVisible(c.control_visible);
    PumpUntilIdle();
    // Cleared after the pumping because setting the control's visibility calls the model as well.
    model_->calls.clear();
    GetMainWndStateSignal().emit(c.state, c.window ? c.window : hwnd_);
    if (c.call) {
      EXPECT_EQ(std::vector<std::string>{c.call}, model_->calls);
    } else {
      EXPECT_TRUE(model_->calls.empty());
    }
  }
}

TEST_F(GridCtrlUiTest, ControlVisibilityReachesTheModel) {
  grid_->SetVisible(false);
  EXPECT_TRUE(Called(model_, "SetVisible(0)"));
  model_->calls.clear();
  grid_->SetVisible(true);
  EXPECT_TRUE(Called(model_, "SetVisible(1)"));
}

// The grid owns its model, so model_ dangles after the first replacement and must not be used
// again here. Passing null is ignored: the second model and its 3 rows stay.
TEST_F(GridCtrlUiTest, NewModelReplacesTheOldOneAndNullKeepsIt) {
  SpyModel* second = MakeSpyTable(3);
  grid_->SetDataModel(second, -1);  // the first is deleted (ASan would see a leak or a reuse)
  EXPECT_EQ(second, grid_->GetDataModel());
  grid_->SetDataModel(nullptr, -1);
  EXPECT_EQ(second, grid_->GetDataModel());
  EXPECT_EQ(3, grid_->GetGrid()->GetRowCount());
}

// The selection has to hold two rows first, otherwise the empty result after the focus change
// would prove nothing.
TEST_F(GridCtrlUiTest, LosingTheFocusEmptiesTheMultiSelection) {
  ClickCell(1, 1);
  CtrlClickCell(3, 1);
  ASSERT_EQ(2u, grid_->GetGrid()->MultiSelection().size());
  Find<DuiLib::CControlUI>(hwnd_, L"other")->SetFocus();
  EXPECT_TRUE(grid_->GetGrid()->MultiSelection().empty());
}

// Invalidate has to clear the cached cells as well as repaint, or the next paint could show old
// values.
TEST_F(GridCtrlUiTest, InvalidateDropsTheModelsCache) {
  model_->calls.clear();
  grid_->Invalidate();
  EXPECT_TRUE(Called(model_, "ClearCache()"));
}

class GridClipTest : public grid_ui_test::GridWindowTest {};

// The grid is 400 high in a box of 200 and scrolled by 120, so 120 are hidden above and 80 below.
// The painted area must therefore match the box's top and bottom, not the grid's own.
TEST_F(GridClipTest, PaintsOnlyInsideItsVisibleAncestors) {
  RegisterGridControls();
  OpenWith(L"<VerticalLayout><Control height=\"50\"/>"
           L"<VerticalLayout name=\"box\" height=\"200\" vscrollbar=\"true\">"
           L"<GridCtrl name=\"grid\" height=\"400\"/></VerticalLayout></VerticalLayout>");
  auto* grid = Find<CGridCtrlUI>(hwnd_, L"grid");
  auto* box = Find<DuiLib::CContainerUI>(hwnd_, L"box");
  ASSERT_TRUE(grid && box);
  grid->SetDataModel(MakeSpyTable(40), -1);
  box->SetScrollPos(SIZE{0, 120});
  PumpUntilIdle();
  const RECT at = grid->GetPos();
  const RECT frame = box->GetPos();
  ASSERT_LT(at.top, frame.top);  // scrolled partly out of the box
  const auto blits = Repaint(hwnd_).In("grid").Of("blt");
  ASSERT_FALSE(blits.empty());
  // The final blit is the one measured, since earlier ones may belong to steps of the drawing.
  const auto& last = blits.ops().back();
  EXPECT_EQ(frame.top, last.rect.top);
  EXPECT_EQ(frame.bottom, last.rect.bottom);
  EXPECT_LE(last.rect.right, frame.right);
  SavePng(hwnd_, "grid_ctrl_ui_clipped");
}

}  // namespace
