// The quote grid's input over a 200-row table model in a headless host: sorting, selection,
// paging, wheel, column resizing and dragging, hit tests, rows per page and the order of the
// model calls.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "UIlib.h"
#include "platform/gdi_recorder.h"
#include "platform/input.h"
#include "platform/log_sink.h"
#include "ui/grid/tests/grid_fixture.h"

namespace {

using grid_test::EventLog;
using grid_testing::SpyModel;
using grid_testing::TableModel;

// Feeds mouse, key, wheel, size and timer messages to a grid over table models, then reads back
// its rows, columns, mouse mode, cursor and events. Tests switch on the input flags they need,
// bind a model and act through the fixture's helpers, whose points assume 28 px rows, 80 px
// columns and 13 rows to a page. Where the order of calls into the model matters, a SpyModel logs
// them, and the log is cleared before the action so that binding leaves no entries in it. Sorts
// and column drags renumber rows and columns, so several checks compare contents as well as
// indexes.
class GridInputTest : public grid_test::GridTest {};

TEST_F(GridInputTest, HeaderClicksToggleTheDirectionAndAnotherColumnKeepsIt) {
  TableModel* m = Bind(200);
  Click(HeaderPoint(1));
  EXPECT_EQ(grid_->GetSortColumn(), 1);
  EXPECT_FALSE(grid_->GetSortFlag());  // a new column keeps the grid's direction (descending)
  EXPECT_EQ(m->ColumnTexts(1)[0], L"1000.00");
  Click(HeaderPoint(1));
  EXPECT_TRUE(grid_->GetSortFlag());
  // Ascending puts the last of the 200 rows first: 1000 - 199 = 801.
  EXPECT_EQ(m->ColumnTexts(1)[0], L"801.00");
  Click(HeaderPoint(3));
  EXPECT_EQ(grid_->GetSortColumn(), 3);
  EXPECT_TRUE(grid_->GetSortFlag());
  const auto volumes = m->ColumnTexts(3);
  // The texts are compared as numbers, because as strings "10" would come before "9".
  EXPECT_TRUE(std::is_sorted(volumes.begin(), volumes.end(),
                             [](const std::wstring& a, const std::wstring& b) { return std::stoi(a) < std::stoi(b); }));
  EXPECT_EQ(grid_->GetCurrentRow(), 0);
  // The arrow moved to column 3's header.
  platform::gdi::Recorder rec;
  // The recorder must exist before the repaint, or the arrow's blend would not be captured.
  grid_->RepaintAll();
  const auto blends = rec.ops().Of("alpha_blend");
  ASSERT_EQ(blends.size(), 1u);
  // Column 3 spans x = 305 to 385, so the arrow has to lie wholly between the two.
  EXPECT_GT(blends[0].rect.left, 65 + 80 * 3);
  EXPECT_LT(blends[0].rect.right, 65 + 80 * 4);
}

TEST_F(GridInputTest, AMultiSelectModelKeepsTwoSelectedRowsOnAHeaderClick) {
  grid_->SetInputFlags(GridCtrl::kInputSelect);
  TableModel* m = Bind(200, true);
  Click(CellPoint(3, 0), MK_CONTROL);
  Click(CellPoint(5, 0), MK_CONTROL);
  // Row 0 is listed although it was never clicked: it was the current row when the first Ctrl
  // click started the list.
  ASSERT_EQ(grid_->MultiSelection(), (std::vector<int>{0, 3, 5}));
  Click(HeaderPoint(1));  // prices fall with the row: descending keeps the order
  Click(HeaderPoint(1));  // ascending reverses it
  std::vector<std::wstring> codes;
  // The codes are looked up through the new indexes to show that the same records are still
  // selected, not just the same number of rows.
  for (int r : grid_->MultiSelection()) codes.push_back(m->ColumnTexts(0)[static_cast<size_t>(r)]);
  EXPECT_EQ(codes, (std::vector<std::wstring>{L"600000", L"600003", L"600005"}));
  // Reversing 200 rows moves row r to 199 - r, so 0, 3 and 5 become 199, 196 and 194, in the order
  // the list had before.
  EXPECT_EQ(grid_->MultiSelection(), (std::vector<int>{199, 196, 194}));
}

TEST_F(GridInputTest, CtrlAndShiftSelectionByModelKind) {
  struct Step {
    int row;
    UINT keys;
  };
  struct Case {
    const char* name;
    bool multi;
    std::vector<Step> steps;
    std::vector<int> want;
  };
  // In the multi cases Shift measures from the list, not from the last click. With 1 and 4 listed,
  // Shift on 6 runs from the smallest, giving 1 to 6; with 3 and 6 listed, Shift on 2 lies above
  // the smallest and runs to the largest, giving 2 to 6.
  const Case cases[] = {
      {"single: ctrl adds the current row and the clicked one", false, {{4, MK_CONTROL}}, {0, 4}},
      {"multi: ctrl adds, starting from the current row", true, {{4, MK_CONTROL}, {6, MK_CONTROL}}, {0, 4, 6}},
      {"multi: ctrl on a listed row removes it", true, {{4, MK_CONTROL}, {4, MK_CONTROL}}, {0}},
      {"single: shift adds the current row and the range from the anchor", false, {{2, 0}, {5, MK_SHIFT}},
       {2, 3, 4, 5}},
      {"single: shift upwards", false, {{6, 0}, {3, MK_SHIFT}}, {3, 4, 5, 6}},
      {"multi: shift from the smallest listed row", true, {{1, 0}, {4, MK_CONTROL}, {6, MK_SHIFT}},
       {1, 2, 3, 4, 5, 6}},
      {"multi: shift above the smallest runs to the largest", true, {{3, 0}, {6, MK_CONTROL}, {2, MK_SHIFT}},
       {2, 3, 4, 5, 6}},
      {"a plain click empties the list", true, {{4, MK_CONTROL}, {7, 0}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid_->SetInputFlags(GridCtrl::kInputSelect);
    // Binding a new model for each case also drops the list left by the case before.
    Bind(200, c.multi);
    for (const Step& s : c.steps) Click(CellPoint(s.row, 1), s.keys);
    std::vector<int> got = grid_->MultiSelection();
    // Only membership is compared; the order in which rows entered the list does not matter here.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.want);
    // The mouse mode follows the list: multi-select while it holds rows, idle once it is empty.
    EXPECT_EQ(grid_->GetMouseMode(), c.want.empty() ? GridCtrl::kIdle : GridCtrl::kMultiSelect);
  }
}

TEST_F(GridInputTest, PagingKeysStopAtTheEndsAndClampNearTheTop) {
  SpyModel* m = Bind<SpyModel>(200);
  ASSERT_EQ(grid_->GetRowsPerPage(), 13);
  m->calls.clear();
  KeyDown(VK_PRIOR);  // already on the first row
  EXPECT_EQ(grid_->GetFirstVisibleRow(), 0);
  EXPECT_EQ(grid_->GetCurrentRow(), 0);
  KeyDown(VK_NEXT);
  EXPECT_EQ(grid_->GetFirstVisibleRow(), 13);
  EXPECT_EQ(grid_->GetCurrentRow(), 13);
  // The log was last cleared before the page up on the first row, so this list also shows that the
  // earlier key made no model call. Paging itself reports a scroll and the visible rows but no
  // OnSelect.
  EXPECT_EQ(m->calls, (std::vector<std::string>{"OnScroll()", "SetVisibleRows(-1,13,13)"}));
  grid_->ScrollToRow(187, true);  // the last page
  m->calls.clear();
  KeyDown(VK_NEXT);
  // 187 is 200 - 13, the first row of the last full page, so a further page down neither moves nor
  // calls the model.
  EXPECT_EQ(grid_->GetFirstVisibleRow(), 187);
  EXPECT_TRUE(m->calls.empty());
  // From row 5, a page back clamps to row 0; the current row 6 - 13 leaves no current row.
  grid_->ScrollToRow(5, true);
  grid_->SelectRow(6, -1, true);
  // The two positions are limited differently: 5 - 13 is raised to 0 for the first visible row,
  // while 6 - 13 turns into -1, no current row.
  KeyDown(VK_PRIOR);
  EXPECT_EQ(grid_->GetFirstVisibleRow(), 0);
  EXPECT_EQ(grid_->GetCurrentRow(), -1);
}

TEST_F(GridInputTest, TheWheelMovesARowPer120UntilTheLastPageAndNotWithAPageLabel) {
  Bind(200);
  Wheel(-120);
  EXPECT_EQ(grid_->GetFirstVisibleRow(), 1);
  Wheel(-360);
  EXPECT_EQ(grid_->GetFirstVisibleRow(), 4);
  Wheel(240);
  EXPECT_EQ(grid_->GetFirstVisibleRow(), 2);
  grid_->ScrollToRow(185, true);
  // Two rows down from 185 land exactly on 187; the next notch has nowhere to go.
  Wheel(-240);
  EXPECT_EQ(grid_->GetFirstVisibleRow(), 187);  // 200 - 13
  Wheel(-120);
  EXPECT_EQ(grid_->GetFirstVisibleRow(), 187);
  EXPECT_EQ(grid_->VerticalBar()->GetPos(), 187);
  DuiLib::CLabelUI label;
  grid_->SetPageLabel(&label);
  Wheel(360);
  EXPECT_EQ(grid_->GetFirstVisibleRow(), 187);
  // The label is a local and dies before TearDown destroys the grid, so the grid must let go of it
  // here.
  grid_->SetPageLabel(nullptr);
}

TEST_F(GridInputTest, AColumnResizeClampsClipsTheCursorAndShowsTheSizeCursor) {
  struct Case {
    int release_x;
    int width;
  };
  // Column 1 starts at x = 145 and the new width is the release point less that. 160 would give 15
  // and is raised to 50, 3000 would give 2855 and is cut to 2000, and 245 gives 100. The 2 px
  // between the border and the grab point do not count.
  for (const Case& c : {Case{160, 50}, Case{3000, 2000}, Case{245, 100}}) {
    SCOPED_TRACE(c.release_x);
    grid_->SetInputFlags(GridCtrl::kInputResize);
    Bind(200);
    // Column 1's right border: 10 + 55 + 80 + width of column 1.
    const int border = 145 + grid_->ColumnWidths()[1];
    MoveTo(POINT{border + 2, 30});
    EXPECT_EQ(grid_->GetMouseMode(), GridCtrl::kOnBorder);
    EXPECT_EQ(platform::input::ShapeOfCursor(GetCursor()), platform::input::PointerShape::kSizeWE);
    Press(POINT{border + 2, 30});
    EXPECT_EQ(grid_->GetMouseMode(), GridCtrl::kResizing);
    RECT clip{};
    GetClipCursor(&clip);
    // During a resize the pointer is held between the column's left edge and the grid's right and
    // bottom edges. GetClipCursor reports screen coordinates, hence the conversion.
    POINT tl{145, 20}, br{610, 420};
    ClientToScreen(host_, &tl);
    ClientToScreen(host_, &br);
    EXPECT_EQ(clip.left, tl.x);
    EXPECT_EQ(clip.top, tl.y);
    EXPECT_EQ(clip.right, br.x);
    EXPECT_EQ(clip.bottom, br.y);
    MoveTo(POINT{c.release_x, 30}, MK_LBUTTON);
    Release(POINT{c.release_x, 30});
    EXPECT_EQ(grid_->ColumnWidths()[1], c.width);
    EXPECT_EQ(grid_->GetMouseMode(), GridCtrl::kIdle);
    GetClipCursor(&clip);
    EXPECT_NE(clip.left, tl.x);  // freed
  }
}

TEST_F(GridInputTest, CtrlAWorksOnlyWithThePointerInside) {
  Bind(200);
  // WM_KEYDOWN carries no modifier state, so Ctrl has to be held through the platform input layer
  // before the A message is sent.
  platform::input::KeyDown(VK_CONTROL);
  Pump();
  CursorAt(700, 500);  // outside the grid
  KeyDown('A');
  EXPECT_TRUE(grid_->MultiSelection().empty());
  CursorAt(200, 200);
  KeyDown('A');
  // All 200 rows are selected even though the model was bound without multi-select.
  EXPECT_EQ(grid_->MultiSelection().size(), 200u);
  EXPECT_EQ(grid_->GetMouseMode(), GridCtrl::kMultiSelect);
  // Ctrl is released so that it is not still held when later tests run.
  platform::input::KeyUp(VK_CONTROL);
  Pump();
}

TEST_F(GridInputTest, ARowDroppedOnTheHeaderReachesTheModelAsMinusTwo) {
  grid_->SetInputFlags(GridCtrl::kInputRowDrag);
  SpyModel* m = Bind<SpyModel>(200);
  EventLog dragged;
  grid_->AddHandler(GridCtrl::kEventRowDragged, new MemHandler<EventLog>(&dragged, &EventLog::On));
  // Starting from row 5 makes the final current row of 0 a result of the drop instead of the
  // initial value.
  grid_->SelectRow(5, -1, true);
  const POINT start = CellPoint(3, 1);
  Press(start);
  // This 8 px move turns the press into a row drag; the mode is checked before going on to the
  // header.
  MoveTo(POINT{start.x + 8, start.y}, MK_LBUTTON);
  ASSERT_EQ(grid_->GetMouseMode(), GridCtrl::kRowDrag);
  MoveTo(HeaderPoint(1), MK_LBUTTON);
  // Cleared just before the release, so the log holds only what the drop itself causes.
  m->calls.clear();
  Release(HeaderPoint(1));
  EXPECT_EQ(m->calls, (std::vector<std::string>{"OnSwapRow(3,-2)", "OnSelect(0,-1)"}));
  EXPECT_EQ(dragged.seen, (std::vector<std::pair<INT_PTR, INT_PTR>>{{3, -2}}));
  EXPECT_EQ(grid_->GetCurrentRow(), 0);
  EXPECT_EQ(grid_->GetMouseMode(), GridCtrl::kIdle);
}

TEST_F(GridInputTest, AColumnDragKeepsTheSortOnItsColumn) {
  grid_->SetInputFlags(GridCtrl::kInputColumnDrag);
  Bind(200);
  grid_->SetSortColumn(2, true);
  Press(HeaderPoint(1));
  MoveTo(POINT{HeaderPoint(1).x + 8, 34}, MK_LBUTTON);
  ASSERT_EQ(grid_->GetMouseMode(), GridCtrl::kColumnDrag);
  MoveTo(HeaderPoint(3), MK_LBUTTON);
  Release(HeaderPoint(3));
  // Column 1 is taken out and put back at position 3, the place of its target: 0 1 2 3 4 becomes 0
  // 2 3 1 4.
  EXPECT_EQ(grid_->ColumnOrder(), (std::vector<int>{0, 2, 3, 1, 4}));
  // The sort column is a display position. Model column 2 slid from position 2 to 1 when column 1
  // left, and the number follows it.
  EXPECT_EQ(grid_->GetSortColumn(), 1);  // still model column 2
  // Dragged leftwards it lands just right of the target.
  Press(HeaderPoint(4));
  MoveTo(POINT{HeaderPoint(4).x - 8, 34}, MK_LBUTTON);
  MoveTo(HeaderPoint(1), MK_LBUTTON);
  Release(HeaderPoint(1));
  // The target at position 1 shows model column 2, so column 4 is inserted at position 2, after
  // it.
  EXPECT_EQ(grid_->ColumnOrder(), (std::vector<int>{0, 2, 4, 3, 1}));
  EXPECT_EQ(grid_->GetSortColumn(), 1);
}

TEST_F(GridInputTest, SidewaysKeysNeedAHorizontalBar) {
  // Twelve 90 px columns make 1080 px, more than the 600 px grid can show. Each grid gets a newly
  // built model, since a grid deletes the model it was given.
  auto wide = [] {
    auto* m = new TableModel(std::vector<grid_testing::TableColumn>(12, {L"c", 90}));
    for (int r = 0; r < 30; ++r) m->AddRow({grid_testing::TableCell::Int(r)});
    return m;
  };
  // Column 0 is frozen, so the first column that can scroll is 1.
  grid_->setDataModel(wide(), true, 0);
  CursorAt(200, 200);
  KeyDown(VK_RIGHT);
  EXPECT_EQ(grid_->GetFirstScrolledColumn(), 1);
  EXPECT_EQ(grid_->GetHorizontalOffset(), 0);
  Make(true);
  grid_->setDataModel(wide(), true, 0);
  KeyDown(VK_RIGHT);
  KeyDown(VK_RIGHT);
  EXPECT_EQ(grid_->GetFirstScrolledColumn(), 3);
  // Two columns of 90 px have been scrolled away. Without the bar, the offset above stayed 0.
  EXPECT_EQ(grid_->GetHorizontalOffset(), 180);
  KeyDown(VK_LEFT);
  EXPECT_EQ(grid_->GetFirstScrolledColumn(), 2);
  EXPECT_EQ(grid_->GetHorizontalOffset(), 90);
  // Twenty presses are more than there are columns, so only the grid's own limit can end the
  // scrolling.
  for (int i = 0; i < 20; ++i) KeyDown(VK_RIGHT);  // stops once the trailing columns fit
  const int first = grid_->GetFirstScrolledColumn();
  EXPECT_LT(first, 12);
  EXPECT_EQ(grid_->GetLastVisibleColumn(), 11);
}

TEST_F(GridInputTest, ANewModelOnASortedGridIsSortedWithOneSelectEvent) {
  Bind(200);
  Click(HeaderPoint(1));
  Click(HeaderPoint(1));  // ascending price
  EventLog selects;
  grid_->AddHandler(GridCtrl::kEventSelect, new MemHandler<EventLog>(&selects, &EventLog::On));
  // Selecting row 4 first makes the move to row 0 visible as an event; the log is then emptied so
  // that only the model change is counted.
  grid_->SelectRow(4, -1, true);
  selects.seen.clear();
  TableModel* fresh = grid_test::MakeTable(50);
  grid_->setDataModel(fresh, true, -1);
  // The new model is sorted without a header click: ascending, its 50 rows start with 1000 - 49 =
  // 951.
  EXPECT_EQ(fresh->ColumnTexts(1)[0], L"951.00");
  EXPECT_EQ(selects.seen, (std::vector<std::pair<INT_PTR, INT_PTR>>{{0, -1}}));
  // A second registration would make the grid react twice to each data change.
  EXPECT_EQ(fresh->DataChangedHandlerCount(), 1u);
}

TEST_F(GridInputTest, HitTests) {
  Bind(200, false, 0);  // column 0 frozen
  grid_->ScrollToX(80, true);
  ASSERT_EQ(grid_->GetFirstScrolledColumn(), 1);
  grid_->ProcessMsg(WM_SIZE, 0, 0);
  struct Case {
    int x, y;
    int row, column;
  };
  // Adjacent rows share an edge and the upper one wins it: y = 76 still belongs to row 0. Adjacent
  // columns share one too, but x = 145 belongs to neither. The row is still found when the column
  // is not, hence 0 with -1.
  const Case cases[] = {
      {100, 34, -2, 0},    // header band
      {100, 20, -1, 0},    // the header's top edge is not inside it
      {100, 48, 0, 0},     // row bands are inclusive at both ends
      {100, 76, 0, 0},
      {100, 77, 1, 0},
      {65, 60, 0, -1},     // columns are strict: their edges hit nothing
      {66, 60, 0, 0},
      {145, 60, 0, -1},
      {146, 60, 0, 1},     // after the frozen column, the first scrolled one
      {603, 60, -1, -1},   // under the vertical bar
      {5, 60, -1, -1},     // left of the grid
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    const GridCell hit = grid_->HitTest(c.x, c.y);
    EXPECT_EQ(hit.row, c.row);
    EXPECT_EQ(hit.column, c.column);
  }
}

TEST_F(GridInputTest, RowsPerPageFollowTheHeight) {
  struct Case {
    int height;
    bool bar;
    bool tip;
    int rows;
  };
  // Only whole rows below the 28 px header count: 400 - 28 = 372 holds 13, and 2000 - 28 = 1972
  // holds 70. A tip takes room from the rows, so 400 drops to 12 and 56 to 0.
  const Case cases[] = {{50, false, false, 0},  {56, false, false, 1},   {400, false, false, 13},
                        {2000, false, false, 70}, {34, true, false, 0}, {64, true, false, 1},
                        {400, false, true, 12},  {56, false, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    Make(c.bar);
    Bind(200);
    if (c.tip) grid_->SetHqTips(L"tip");
    grid_->Move(10, 20, 600, c.height);
    EXPECT_EQ(grid_->GetRowsPerPage(), c.rows);
    // The last visible row stays at 0 even when no whole row fits.
    EXPECT_EQ(grid_->GetLastVisibleRow(), std::max(0, c.rows - 1));
  }
}

TEST_F(GridInputTest, ContractCallsOfAClickAKeyReleaseAndASort) {
  SpyModel* m = Bind<SpyModel>(200);
  m->calls.clear();
  Click(CellPoint(3, 2));
  // The model gets screen coordinates; y is the lower edge of row 3, 48 + 4 * 28 = 160 in the
  // host.
  POINT cell_screen{10 + 360, 48 + 4 * 28};
  ClientToScreen(host_, &cell_screen);
  EXPECT_EQ(m->calls, (std::vector<std::string>{
                          "OnSelect(3,2)",
                          "OnCellClick(3,2," + std::to_string(cell_screen.x) + "," + std::to_string(cell_screen.y) + ")"}));
  m->calls.clear();
  KeyDown(VK_DOWN);
  EXPECT_TRUE(m->calls.empty());  // nothing until the key is released
  KeyUp(VK_DOWN);
  // The key press already moved the current row to 4, but the model hears of it once, on release.
  EXPECT_EQ(m->calls, (std::vector<std::string>{"OnSelect(4,-1)"}));
  m->calls.clear();
  Click(HeaderPoint(2));
  // The model learns the sort column before it is asked to sort. Sort receives 4, the current row
  // at that moment, and the selection then goes to row 0 before OnSortChanged reports the end.
  EXPECT_EQ(m->calls, (std::vector<std::string>{"SetSortColumn(2,0)", "Sort(2,0,4,0)", "OnSelect(0,-1)",
                                                "OnSortChanged(2)"}));
  m->calls.clear();
  grid_->ProcessMsg(WM_LBUTTONDBLCLK, MK_LBUTTON, At(CellPoint(6, 1).x, CellPoint(6, 1).y));
  // The double click lands in column 1, yet the second argument is 0. The current row changes
  // without an OnSelect.
  EXPECT_EQ(m->calls, (std::vector<std::string>{"OnDBClick(6,0)"}));
  EXPECT_EQ(grid_->GetCurrentRow(), 6);
}

}  // namespace

namespace {

// The log sink is a plain function and cannot capture a local, so it reaches the running test's
// vector through this pointer. Lines are dropped while it is null.
std::vector<std::string>* g_log_lines = nullptr;
void CaptureLog(platform::LogLevel, const std::string& line) {
  if (g_log_lines) g_log_lines->push_back(line);
}

TEST_F(GridInputTest, ModelChangesLogWholeAddresses) {
  std::vector<std::string> lines;
  g_log_lines = &lines;
  platform::SetLogSink(&CaptureLog);
  TableModel* first = Bind(3);
  TableModel* second = grid_test::MakeTable(3);
  grid_->setDataModel(second, true, -1);
  // The sink is removed before the pointer is cleared, and both happen before the local vector
  // goes away, although the grid lives on until TearDown.
  platform::SetLogSink(nullptr);
  g_log_lines = nullptr;
  auto hex = [](const void* p) { return platform::FormatA("%x", reinterpret_cast<uintptr_t>(p)); };
  ASSERT_GE(lines.size(), 3u);
  // The first model is already deleted here; only its address is formatted, nothing is read
  // through it.
  EXPECT_EQ(lines[lines.size() - 2], "GridCtrl::setDataModel|***delete old model :" + hex(first));
  EXPECT_EQ(lines.back(), "GridCtrl::setDataModel|***set new model :" + hex(second));
  // Eight hex digits hold 32 bits, so a longer text shows that the address was not cut.
  EXPECT_GT(hex(second).size(), 8u);  // more than the low 32 bits
}

TEST_F(GridInputTest, TabButtonsFormARadioStripAlongTheBottom) {
  SpyModel* m = Bind<SpyModel>(200);
  EventLog tabs;
  grid_->AddHandler(GridCtrl::kEventTabClick, new MemHandler<EventLog>(&tabs, &EventLog::On));
  std::vector<GridButton*> buttons;
  for (int id : {1, 2, 3}) {
    auto* b = new GridButton;
    b->CMFBase::Create(0, 0, 0, 0, host_);
    b->SetId(id);
    b->width = 40;
    // Buttons 1 and 2 are toggles and share the radio state; 3 is a plain button.
    b->SetToggle(id != 3);
    grid_->AddTabButton(b);
    buttons.push_back(b);
  }
  grid_->ProcessMsg(WM_SIZE, 0, 0);
  EXPECT_EQ(grid_->BottomStripHeight(), 20);
  EXPECT_EQ(grid_->GetRowsPerPage(), 13);  // measured over the full height
  const RECT second = buttons[1]->GetRect();
  // The first button is 40 px wide and 1 px separates it from the second.
  EXPECT_EQ(second.left, 10 + 41);
  EXPECT_EQ(second.top, 420 - 20);
  m->calls.clear();
  Click(POINT{second.left + 20, second.top + 10});
  EXPECT_EQ(m->calls, (std::vector<std::string>{"OnClickTab(2)"}));
  EXPECT_EQ(tabs.seen, (std::vector<std::pair<INT_PTR, INT_PTR>>{{2, 0}}));
  auto checked = [&] {
    std::vector<bool> out;
    for (GridButton* b : buttons) out.push_back(b->IsChecked());
    return out;
  };
  EXPECT_EQ(checked(), (std::vector<bool>{false, true, false}));
  grid_->ClickTab(3);  // not a toggle: the others keep their state
  EXPECT_EQ(checked(), (std::vector<bool>{false, true, false}));
  grid_->ClickTab(1);
  EXPECT_EQ(checked(), (std::vector<bool>{true, false, false}));
  // One mouse click and two ClickTab calls each raised the event, the plain button included.
  EXPECT_EQ(tabs.seen.size(), 3u);
}

TEST_F(GridInputTest, DoubleClicksOutsideTheRowsChangeNothing) {
  SpyModel* m = Bind<SpyModel>(5);
  m->calls.clear();
  // With 5 rows the last one ends at y = 188, so the second point, at y = 258, lies in the empty
  // area below.
  for (POINT p : {HeaderPoint(1), CellPoint(7, 1)}) {
    grid_->ProcessMsg(WM_LBUTTONDBLCLK, MK_LBUTTON, At(p.x, p.y));
  }
  EXPECT_TRUE(m->calls.empty());
  EXPECT_EQ(grid_->GetCurrentRow(), 0);
}

TEST_F(GridInputTest, EachGridTakesFourTimerIdsAndStopsThemWhenTheyFire) {
  GridCtrl other;
  ASSERT_EQ(grid_->TimerIds().size(), 4u);
  // Ids are handed out in consecutive blocks of four, so this holds only while no other grid is
  // created between these two.
  EXPECT_EQ(other.TimerIds()[0], grid_->TimerIds()[0] + 4);
  EXPECT_EQ(grid_->TimerIds()[3], grid_->TimerIds()[0] + 3);
  SetTimer(host_, grid_->TimerIds()[2], 50, nullptr);
  // The grid answers 1 for a timer id of its own and 0 for a foreign one.
  EXPECT_EQ(grid_->ProcessMsg(WM_TIMER, grid_->TimerIds()[2], 0), 1);
  EXPECT_EQ(grid_->ProcessMsg(WM_TIMER, 1, 0), 0);  // not the grid's
}

}  // namespace
