// The grid's paint pass over recorded ops, the partial repaint of changed cells, a seeded run
// of random input, and a PNG of the grid when QRVL_TEST_PNG_DIR is set.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "UIlib.h"
#include "platform/display.h"
#include "platform/gdi_recorder.h"
#include "platform/testing/picture_pair.h"
#include "ui/grid/tests/grid_fixture.h"

namespace {

using grid_test::EventLog;
using grid_testing::SpyModel;
using grid_testing::TableCell;
using grid_testing::TableModel;
using platform::gdi::DrawOp;
using platform::gdi::DrawOps;

// Runs the grid inside the fixture's host window and judges a paint pass in two ways: by the
// drawing ops taken down while it runs, and by pixels set against a fresh full pass. RepaintAll
// and Repaint return the ops of a single pass; ToHost and RowFills then cut them down to copies
// reaching the window and to row backgrounds. Op rectangles are relative to the grid, while copies
// to the host are offset by the grid's place in it, 10,20 unless a test moves it.
class GridPaintTest : public grid_test::GridTest {
 protected:
  // The recorder is local, so the ops are those of this forced full pass and nothing painted
  // before it.
  DrawOps RepaintAll() {
    platform::gdi::Recorder rec;
    grid_->RepaintAll();
    return rec.ops();
  }
  // Unlike RepaintAll this only invalidates, so the grid may redraw just the cells that changed.
  // The ops are read straight after the call, which relies on the grid painting before Invalidate
  // returns.
  DrawOps Repaint() {
    platform::gdi::Recorder rec;
    grid_->Invalidate();
    return rec.ops();
  }
  std::vector<DrawOp> ToHost(const DrawOps& ops) {
    std::vector<DrawOp> out;
    for (const DrawOp& op : grid_test::OpsOf(ops, "blt")) {
      // Blits that go anywhere but the host window are dropped, so what is left is what the user
      // would see change.
      if (op.hwnd == host_) out.push_back(op);
    }
    return out;
  }
  // Row fills of one colour (full-width fills inside the grid), as row indexes of the page.
  std::vector<int> RowFills(const DrawOps& ops, COLORREF color, int width = 600) {
    std::vector<int> rows;
    for (const DrawOp& op : grid_test::OpsOf(ops, "fill_rect")) {
      // The header ends at 28 and a line follows, so page row 0 starts at 29. With grid lines off
      // it starts at 28 and this test would drop it, so the helper suits grids with lines only.
      if (op.brush == color && op.rect.right - op.rect.left == width && op.rect.top > 28) {
        // A fill with top 85 gives (85 - 29) / 28 = 2, the third row of the page. Rows come out in
        // the order they were painted.
        rows.push_back((op.rect.top - 29) / 28);
      }
    }
    return rows;
  }
};

TEST_F(GridPaintTest, GoldenDumpOfASmallGrid) {
  // The assignment below destroys the previous grid, so Target() is cleared first and set again
  // only when the new grid has been created and given its arrows.
  Target() = nullptr;
  grid_ = std::make_unique<GridCtrl>();
  grid_->Create(10, 20, 330, 150, host_, false);
  grid_->LoadSortArrows(L"" QRVL_SOURCE_DIR "/res/skin/common/grid_arrow.png");
  Target() = grid_.get();
  auto* m = new TableModel({{L"code", 90, 0x24}, {L"price", 90}, {L"change", 90}});
  for (int r = 0; r < 8; ++r) {
    // Row 3 has no change value, which is where the "---" looked for below comes from. Prices run
    // from 10.50 to 17.50 with the row, so sorting them upwards keeps the rows in place and page
    // row 1 is still model row 1.
    m->AddRow({TableCell::Text(platform::FormatW(L"60%04d", r)), TableCell::Number(10.5 + r),
               r == 3 ? TableCell::Missing() : TableCell::Number(r - 2.25)});
  }
  m->At(1, 1).background = RGB(57, 11, 8);  // a rise flash on the selected row
  grid_->setDataModel(m, true, -1);
  Click(HeaderPoint(1));
  Click(HeaderPoint(1));  // ascending by price
  grid_->SelectRow(1, -1, true);
  MoveTo(CellPoint(2, 0));  // hover row 2
  const DrawOps ops = RepaintAll();
  const std::string dump = ops.Dump();
  const std::string path = QRVL_SOURCE_DIR "/ui/grid/tests/golden/small_grid.txt";
  // The temporary stream is closed at the end of this statement, before the file is read back. A
  // run with the variable set therefore compares the dump with itself; the checks further down do
  // not use the file and still hold in such a run.
  if (std::getenv("QRVL_UPDATE_GOLDEN")) std::ofstream(path) << dump;
  std::ifstream in(path);
  std::stringstream golden;
  golden << in.rdbuf();
  EXPECT_EQ(dump, golden.str()) << "set QRVL_UPDATE_GOLDEN=1 to rewrite " << path;
  // The parts the dump must hold, independent of its format.
  const auto texts = ops.Texts();
  for (const wchar_t* t : {L"序号", L"code", L"price", L"change", L"1", L"600000", L"10.50", L"---"}) {
    EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << platform::FormatA("%ls", t);
  }
  EXPECT_EQ(ops.Of("alpha_blend").size(), 1u);  // the sort arrow
  // The selected row keeps its own fill across the whole 330 width even though one of its cells
  // has a flash background; the hovered row 2 has a different colour.
  EXPECT_EQ(RowFills(ops, RGB(45, 50, 69), 330), (std::vector<int>{1}));
  EXPECT_EQ(RowFills(ops, RGB(29, 32, 44), 330), (std::vector<int>{2}));
  // With four rows on the page this comes to 1 + 3 + 1 + 4 * 5 = 25 lines.
  EXPECT_EQ(ops.Of("line").size(), 1u + 3 + 1 + 4 * (1 + 1 + 3));  // corner, columns, under header, rows
}

// Counts the writes and still passes them on, so a test can check both the text shown and how
// often it was set.
class CountingLabel : public DuiLib::CLabelUI {
 public:
  int writes = 0;
  void SetText(const wchar_t* text) override {
    ++writes;
    CLabelUI::SetText(text);
  }
};

TEST_F(GridPaintTest, ThePageLabelShowsLastPageOfPagesAndIsWrittenOnlyOnChange) {
  // A 28 pixel header and twenty rows of 28, so that 45 rows make three pages: 20, 20 and 5.
  grid_->Move(10, 0, 600, 28 + 20 * 28);
  Bind(45);
  CountingLabel label;
  grid_->SetPageLabel(&label);
  ASSERT_EQ(grid_->GetRowsPerPage(), 20);
  RepaintAll();
  EXPECT_EQ(label.GetText(), L"1/3");
  grid_->ScrollToRow(25, true);
  // The page number follows the last visible row, not the first: 44 / 20 + 1 = 3, where first row
  // 25 would give 2.
  EXPECT_EQ(grid_->GetLastVisibleRow(), 44);
  EXPECT_EQ(label.GetText(), L"3/3");
  const int writes = label.writes;
  RepaintAll();
  EXPECT_EQ(label.writes, writes);
  // The label is a local while the grid belongs to the fixture and lives on after the test body,
  // so the grid must let go of the pointer first.
  grid_->SetPageLabel(nullptr);
}

TEST_F(GridPaintTest, AFixedTenRowPageIsMovedByPageScrollOnlyAndStopsAtBothEnds) {
  Bind(26);  // rows 0..25; the grid's height alone holds 13
  CountingLabel label;
  grid_->SetPageLabel(&label);
  grid_->SetVScrollBarWidth(0);
  grid_->SetFixedRowsPerPage(true);
  grid_->SetRowsPerPage(10);
  RepaintAll();
  ASSERT_EQ(grid_->GetRowsPerPage(), 10);
  EXPECT_EQ(label.GetText(), L"1/3");
  const RECT bar = grid_->VerticalBar()->GetRect();
  EXPECT_TRUE(IsRectEmpty(&bar)) << "a zero-width bar still takes a strip";
  // By height alone 700 pixels would hold (700 - 29) / 28 = 23 rows, so a count still at 10 shows
  // that the fixed setting wins.
  grid_->Move(10, 20, 600, 700);  // a taller grid keeps its page
  RepaintAll();
  EXPECT_EQ(grid_->GetRowsPerPage(), 10);
  // Each step starts where the one before it ended, so the order matters. The first row moves by
  // ten and is held between 0 and 26 - 10 = 16: forward 0, 10, 16, then back 6, 0. Going back from
  // 16 gives rows 6 to 15, which are off the page grid, and the label takes its number from row
  // 15: 15 / 10 + 1 = 2.
  const struct {
    bool forward;
    int first, last;
    const wchar_t* label;
  } steps[] = {
      {false, 0, 9, L"1/3"},    // nothing before the first page
      {true, 10, 19, L"2/3"},   //
      {true, 16, 25, L"3/3"},   // the last page ends on the last row
      {true, 16, 25, L"3/3"},   // nothing after it
      {false, 6, 15, L"2/3"},   //
      {false, 0, 9, L"1/3"},    // clamped to the first row
      {false, 0, 9, L"1/3"},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    grid_->PageScroll(steps[i].forward);
    EXPECT_EQ(grid_->GetFirstVisibleRow(), steps[i].first);
    EXPECT_EQ(grid_->GetLastVisibleRow(), steps[i].last);
    EXPECT_EQ(label.GetText(), steps[i].label);
  }
  grid_->SetPageLabel(nullptr);
}

TEST_F(GridPaintTest, TheNoDataTextIsCentredInWhite) {
  Bind(0);
  grid_->SetNoDataTips(L"暂无数据");
  const DrawOps ops = RepaintAll();
  bool found = false;
  for (const DrawOp& op : grid_test::OpsOf(ops, "text")) {
    if (op.text != L"暂无数据") continue;
    found = true;
    EXPECT_EQ(op.text_color, RGB(255, 255, 255));
    // Masked, so other text flags may be set as well without failing the test.
    EXPECT_EQ(op.flags & (DT_CENTER | DT_VCENTER | DT_SINGLELINE), unsigned{DT_CENTER | DT_VCENTER | DT_SINGLELINE});
    // The text is centred over the grid's full area, header included, not just the space below the
    // header.
    const RECT whole{0, 0, 600, 400};
    EXPECT_TRUE(EqualRect(&op.rect, &whole));
  }
  EXPECT_TRUE(found);
  // Only the header besides it: no row background.
  const auto fills = grid_test::OpsOf(ops, "fill_rect");
  EXPECT_EQ(std::count_if(fills.begin(), fills.end(),
                          [](const DrawOp& op) { return op.rect.top > 28 && op.rect.bottom - op.rect.top == 28; }),
            0);
}

TEST_F(GridPaintTest, TheRestoreButtonIsDrawnAndClickableOnlyWithASortColumn) {
  SpyModel* m = Bind<SpyModel>(50);
  grid_->ShowRestoreButton(true);
  grid_->SetDefaultSortColumn(0);
  const std::wstring caption = grid_->RestoreButton()->GetText();
  // An empty caption could match any empty text in the ops, and the search below would prove
  // nothing.
  ASSERT_FALSE(caption.empty());
  auto has_caption = [&](const DrawOps& ops) {
    const auto t = ops.Texts();
    return std::find(t.begin(), t.end(), caption) != t.end();
  };
  EXPECT_FALSE(has_caption(RepaintAll()));
  const POINT button{10 + 12 + 17, 20 + 7 + 7};
  m->calls.clear();
  // No column is sorted yet, so a click where the button would be must not reach the model as a
  // sort. Only the one call is counted, since the click may cause others.
  Click(button);
  EXPECT_EQ(std::count(m->calls.begin(), m->calls.end(), "Sort(0,1,0,0)"), 0);
  Click(HeaderPoint(2));
  EXPECT_TRUE(has_caption(RepaintAll()));
  // Cleared again so that the first call seen is the one made by the button and not one left from
  // the header click.
  m->calls.clear();
  Click(button);
  EXPECT_EQ(m->calls.front(), "Sort(0,1,0,0)");
  EXPECT_EQ(grid_->GetSortColumn(), 0);
  EXPECT_TRUE(grid_->GetSortFlag());
}

TEST_F(GridPaintTest, WithRowsMultiSelectedTheCurrentRowShowsOnlyWhenListed) {
  Bind(50, true);
  grid_->SelectRow(3, -1, true);
  // With nothing listed in the selection the current row is the one highlighted. Once rows 1 and 5
  // are added, row 3 loses its fill although it is still current, and gets it back only by being
  // added itself.
  EXPECT_EQ(RowFills(RepaintAll(), RGB(45, 50, 69)), (std::vector<int>{3}));
  grid_->AddToSelection(1);
  grid_->AddToSelection(5);
  EXPECT_EQ(RowFills(RepaintAll(), RGB(45, 50, 69)), (std::vector<int>{1, 5}));
  grid_->AddToSelection(3);
  EXPECT_EQ(RowFills(RepaintAll(), RGB(45, 50, 69)), (std::vector<int>{1, 3, 5}));
}

TEST_F(GridPaintTest, DragPicturesBlendAt230OnlyWhileTheCursorIsInside) {
  grid_->SetInputFlags(GridCtrl::kInputRowDrag);
  Bind(50);
  const POINT start = CellPoint(2, 1);
  Press(start);
  // The 8 pixel move with the button down is what turns the press into a row drag, and the
  // picture's offset is counted from this point.
  MoveTo(POINT{start.x + 8, start.y}, MK_LBUTTON);
  ASSERT_EQ(grid_->GetMouseMode(), GridCtrl::kRowDrag);
  auto blends = [&](const DrawOps& ops) {
    std::vector<DrawOp> out;
    for (const DrawOp& op : grid_test::OpsOf(ops, "alpha_blend")) {
      // Picks the drag picture by its alpha, as other things, such as the sort arrow, are drawn
      // with alpha_blend too.
      if (op.alpha == 230) out.push_back(op);
    }
    return out;
  };
  // 13 pixels right of the press and 8 at the start of the drag, so the picture should sit at 13 -
  // 8 = 5.
  CursorAt(start.x + 13, start.y + 30);
  auto inside = blends(RepaintAll());
  ASSERT_EQ(inside.size(), 1u);
  EXPECT_EQ(inside[0].rect.left, 5);  // moved by the cursor since the drag began (at start.x + 8)
  EXPECT_EQ(inside[0].rect.right - inside[0].rect.left, 600);
  // The picture is centred on the cursor's height. The 20 is the grid's top in the host, taken off
  // because the op is relative to the grid.
  EXPECT_EQ((inside[0].rect.top + inside[0].rect.bottom) / 2, start.y + 30 - 20);
  // The grid covers 10 to 610 across and 20 to 420 down, so this point is outside it on both axes.
  CursorAt(700, 500);
  EXPECT_TRUE(blends(RepaintAll()).empty());
  Release(CellPoint(4, 1));
}

TEST_F(GridPaintTest, ThePaintHookGetsTheMemoryDcAndPackedOffsets) {
  Bind(20);
  EventLog hook;
  grid_->AddHandler(GridCtrl::kEventPaintHook, new MemHandler<EventLog>(&hook, &EventLog::On));
  RepaintAll();
  ASSERT_EQ(hook.seen.size(), 1u);
  EXPECT_EQ(reinterpret_cast<HDC>(hook.seen[0].first), grid_->BackBufferDC());
  // x is in the low word and y in the high word: 20 * 65536 + 10 = 1310730.
  EXPECT_EQ(hook.seen[0].second, static_cast<INT_PTR>(MAKELONG(10, 20)));
}

// Pixels of the back buffer, or of the host window, against a fresh full pass of the grid.
class PixelCompare {
 public:
  // The size must be that of the grid being compared, as both pictures and the fill in DiffFrom
  // use it.
  explicit PixelCompare(int w, int h) : pictures_(w, h), w_(w), h_(h) {}
  // How many pixels differ.
  int Diff(GridCtrl* grid) { return DiffFrom(grid->BackBufferDC(), 0, 0, grid); }
  // The same for what the host window shows of the grid: the copies must carry every row a
  // partial repaint redrew.
  int HostDiff(HWND host, GridCtrl* grid) {
    HDC window = GetDC(host);
    // The window's DC starts at the host's corner, so the grid's own position is where the copy
    // has to begin; the back buffer needs no such offset.
    const RECT r = grid->GetRect();
    const int diff = DiffFrom(window, r.left, r.top, grid);
    ReleaseDC(host, window);
    return diff;
  }

 private:
  int DiffFrom(HDC source, int x, int y, GridCtrl* grid) {
    // Copied before the grid paints again, so nothing Paint does to the grid's own buffer can
    // alter the picture being checked.
    pictures_.CopyFrom(0, source, x, y);
    const RECT all{0, 0, w_, h_};
    const COLORREF old = SetDCBrushColor(pictures_.dc(1), RGB(1, 1, 1));
    // Wipes what an earlier comparison left, since one object may be used many times. A pixel the
    // full pass fails to cover keeps this near-black and shows up as a difference from a source
    // that has another colour there.
    FillRect(pictures_.dc(1), &all, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    SetDCBrushColor(pictures_.dc(1), old);
    const RECT r = grid->GetRect();
    grid->Paint(pictures_.dc(1), r.left, r.top);
    return pictures_.DifferingPixels();
  }

  // Picture 0 holds the source, picture 1 the fresh full pass.
  platform::testing::PicturePair pictures_;
  int w_, h_;
};

TEST_F(GridPaintTest, ATickRedrawsAndCopiesOnlyTheChangedCells) {
  TableModel* m = Bind(200);
  RepaintAll();
  ASSERT_TRUE(grid_->LastPaintWasFull());
  // Nothing changed: nothing is drawn or copied.
  EXPECT_TRUE(ToHost(Repaint()).empty());
  EXPECT_EQ(grid_->LastPaintCellCount(), 0);

  // Number and background belong to the same cell, so the four writes up to the event make three
  // changed cells.
  m->At(1, 1).number = 2.5;
  m->At(1, 1).background = RGB(57, 11, 8);  // flashes
  m->At(4, 3).integer = 77;
  m->At(9, 0).color = RGB(2, 226, 244);  // colour only
  m->FireDataChanged(0, 0);
  // FireDataChanged repainted through the grid's handler; repeat it under the recorder.
  EXPECT_FALSE(grid_->LastPaintWasFull());
  EXPECT_EQ(grid_->LastPaintCellCount(), 3);
  // The same three cells need new values, because the paint set off by FireDataChanged already
  // drew the earlier ones and a repeat would find nothing to do.
  m->At(1, 1).number = 3.5;
  m->At(4, 3).integer = 78;
  m->At(9, 0).color = RGB(244, 246, 54);
  const DrawOps ops = Repaint();
  EXPECT_FALSE(grid_->LastPaintWasFull());
  EXPECT_EQ(grid_->LastPaintCellCount(), 3);
  const auto copies = ToHost(ops);
  ASSERT_EQ(copies.size(), 3u);
  std::vector<RECT> want;
  for (POINT p : {CellPoint(1, 1), CellPoint(4, 3), CellPoint(9, 0)}) {
    const GridCell c = grid_->HitTest(p.x, p.y);
    RECT r = grid_->GetCellRect(c);
    // GetCellRect is relative to the grid while the copies are in host coordinates, hence the
    // shift by the grid's position.
    OffsetRect(&r, 10, 20);
    want.push_back(r);
  }
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(EqualRect(&copies[i].rect, &want[i])) << i;
  // The colour-only change still draws its text again, and no text of a neighbouring cell appears.
  EXPECT_EQ(ops.Texts(), (std::vector<std::wstring>{L"3.50", L"78", L"600009"}));
  PixelCompare pixels(600, 400);
  EXPECT_EQ(pixels.Diff(grid_.get()), 0);
}

TEST_F(GridPaintTest, ScrollingAndHoverRepaintEverything) {
  Bind(200);
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"a scroll", [&] { grid_->ScrollToRow(5, true); }},
      {"a hover move", [&] { MoveTo(CellPoint(3, 2)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RepaintAll();
    // Started before the change, because scrolling and hovering repaint on their own without a
    // call from the test.
    platform::gdi::Recorder rec;
    c.change();
    const RECT whole{10, 20, 610, 420};
    const auto copies = ToHost(rec.ops());
    EXPECT_EQ(std::count_if(copies.begin(), copies.end(), [&](const DrawOp& op) { return EqualRect(&op.rect, &whole); }),
              1);
    PixelCompare pixels(600, 400);
    EXPECT_EQ(pixels.Diff(grid_.get()), 0);
  }
}

// Grid-relative band of page row `k` (grid lines on).
RECT RowBand(int k) { return RECT{0, 29 + 28 * k, 600, 57 + 28 * k}; }

TEST_F(GridPaintTest, ASortedPushChangingOneVisibleCellCopiesOnlyThatCell) {
  TableModel* m = Bind(200);
  grid_->SetSortColumn(1, false);  // prices fall with the row: the order is the rows' own
  m->FireDataChanged(0, 0);
  RepaintAll();
  struct Case {
    const char* name;
    int row, column;
    std::function<void()> change;
  };
  // The cases run one after another on the same grid. None of them changes the sort order, so the
  // model row and the page row stay the same number and CellPoint can use the row directly.
  const Case cases[] = {
      {"a column beside the sort key", 4, 3, [&] { m->At(4, 3).integer = 555; }},
      {"the sort key, staying between its neighbours", 4, 1, [&] { m->At(4, 1).number = 995.5; }},
      {"a colour only", 7, 2, [&] { m->At(7, 2).color = RGB(234, 40, 39); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    m->FireDataChanged(0, 0);
    EXPECT_FALSE(grid_->LastPaintWasFull());
    EXPECT_EQ(grid_->LastPaintCellCount(), 1);
    EXPECT_TRUE(grid_->LastPaintWholeRows().empty());
    ASSERT_EQ(grid_->LastPaintCopies().size(), 1u);
    const POINT p = CellPoint(c.row, c.column);
    const RECT cell = grid_->GetCellRect(grid_->HitTest(p.x, p.y));
    EXPECT_TRUE(EqualRect(&grid_->LastPaintCopies()[0], &cell));
    // Checks the window and not the back buffer: a cell redrawn correctly but never copied would
    // show only here.
    EXPECT_EQ(PixelCompare(600, 400).HostDiff(host_, grid_.get()), 0);
  }
}

TEST_F(GridPaintTest, APushCopiesTheChangedCellsOfARowAndNotTheUnchangedOnesBetween) {
  TableModel* m = Bind(200);
  RepaintAll();
  auto cell = [&](int row, int column) {
    const POINT p = CellPoint(row, column);
    return grid_->GetCellRect(grid_->HitTest(p.x, p.y));
  };
  auto joined = [](RECT a, const RECT& b) {
    UnionRect(&a, &a, &b);
    return a;
  };
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> cells;  // (page row, column) changed
    std::function<std::vector<RECT>()> copies;
  };
  // Touching cells share one copy, whether side by side or one above the other, while an unchanged
  // cell between two changed ones splits them, so its pixels are not copied.
  const Case cases[] = {
      {"two cells of a row with an unchanged one between", {{3, 1}, {3, 3}},
       [&] { return std::vector<RECT>{cell(3, 1), cell(3, 3)}; }},
      {"two neighbouring cells of a row", {{3, 2}, {3, 3}}, [&] { return std::vector<RECT>{joined(cell(3, 2), cell(3, 3))}; }},
      {"the same column of two rows one under the other", {{5, 3}, {6, 3}},
       [&] { return std::vector<RECT>{joined(cell(5, 3), cell(6, 3))}; }},
      {"a row's first and last cells", {{8, 0}, {8, 4}}, [&] { return std::vector<RECT>{cell(8, 0), cell(8, 4)}; }},
  };
  int tick = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Raised before use, so the amounts added below are never zero and each case really changes
    // its cells.
    ++tick;
    for (const auto& [row, column] : c.cells) {
      TableCell& t = m->At(row, column);
      if (t.kind == TableCell::Kind::kText) {
        t.text = platform::FormatW(L"%06d", 700000 + tick);
      } else {
        // Both values move, so the cell's content changes whichever of the two its kind shows.
        t.number += tick;
        t.integer += tick;
      }
    }
    m->FireDataChanged(0, 0);
    EXPECT_FALSE(grid_->LastPaintWasFull());
    // Cells are counted one by one even where their copies were joined: two neighbours give a
    // count of 2 and a single copy.
    EXPECT_EQ(grid_->LastPaintCellCount(), static_cast<int>(c.cells.size()));
    const std::vector<RECT> want = c.copies();
    const std::vector<RECT>& got = grid_->LastPaintCopies();
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_TRUE(EqualRect(&got[i], &want[i])) << i;
    // What the window shows is what a full pass draws: no stale pixels left by the copies.
    EXPECT_EQ(PixelCompare(600, 400).HostDiff(host_, grid_.get()), 0);
  }
}

TEST_F(GridPaintTest, AReSortOrASelectionRedrawsTheChangedRowsAsAFullPassWould) {
  struct Case {
    const char* name;
    bool horizontal_bar;
    int grid_lines;
    std::function<void(TableModel*)> change;
    int first_row, last_row;  // of the page, the band that changed
    std::vector<int> whole;   // rows whose fill changed
  };
  // Whole rows are those whose background changes, not those whose texts do. In the first case six
  // rows get new texts, but only row 2, which loses the highlight, and row 3, which gains it, are
  // redrawn whole. In the third the new item in row 12 has the same background, so the list is
  // empty.
  const Case cases[] = {
      // Row 5 rises to the top: rows 0-4 move down one, the current row 2 with its item to 3.
      {"a re-sort moving the current row", false, 1,
       [](TableModel* m) {
         m->At(5, 1).number = 2000;
         m->FireDataChanged(0, 0);
       },
       0, 5, {2, 3}},
      {"the same without grid lines, over a horizontal bar", true, 0,
       [](TableModel* m) {
         m->At(5, 1).number = 2000;
         m->FireDataChanged(0, 0);
       },
       0, 5, {2, 3}},
      // The last row of the page sinks out of it; the next one comes in under the bar.
      {"a re-sort at the page's foot", true, 1,
       [](TableModel* m) {
         m->At(12, 1).number = -1;
         m->FireDataChanged(0, 0);
       },
       12, 12, {}},
      {"a selection", false, 1, [this](TableModel*) { grid_->SelectRow(9, -1, true); }, 2, 9, {2, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case gets a new grid. The selection case captures the fixture and so reads grid_ when
    // it is run, after this replacement.
    Make(c.horizontal_bar);
    grid_->SetGridLines(c.grid_lines);
    TableModel* m = Bind(200);
    grid_->SetSortColumn(1, false);
    m->FireDataChanged(0, 0);
    grid_->SelectRow(2, -1, true);
    RepaintAll();
    // Window and full pass must agree before the change, or a difference found later could not be
    // put down to it.
    ASSERT_EQ(PixelCompare(600, 400).HostDiff(host_, grid_.get()), 0);
    c.change(m);
    EXPECT_FALSE(grid_->LastPaintWasFull());
    EXPECT_EQ(grid_->LastPaintWholeRows(), c.whole);
    // The copies lie in the changed band and reach both of its ends.
    ASSERT_FALSE(grid_->LastPaintCopies().empty());
    // Rows start one pixel higher without grid lines. Rows 0 to 5 then span 28 to 196; with lines,
    // row 12 alone spans 365 to 393.
    const int band_top = c.grid_lines ? RowBand(c.first_row).top : 28 + 28 * c.first_row;
    const int band_bottom = band_top + 28 * (c.last_row - c.first_row + 1);
    // Start values beyond any real rectangle, so the first copy replaces both.
    int top = 1 << 20, bottom = -1;
    for (const RECT& r : grid_->LastPaintCopies()) {
      top = std::min<int>(top, r.top);
      bottom = std::max<int>(bottom, r.bottom);
    }
    EXPECT_EQ(top, band_top);
    EXPECT_EQ(bottom, band_bottom);
    PixelCompare pixels(600, 400);
    EXPECT_EQ(pixels.Diff(grid_.get()), 0);
    EXPECT_EQ(PixelCompare(600, 400).HostDiff(host_, grid_.get()), 0);
  }
}

TEST_F(GridPaintTest, SeededRandomInputKeepsTheGridConsistent) {
  // A fixed seed repeats the same steps on each run of a build, so a step number printed by a
  // failure can be reached again.
  std::mt19937 rng(20261218);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (bool multi : {false, true}) {
    SCOPED_TRACE(multi);
    Make(pick(0, 1) == 1);
    // Selecting, both kinds of drag and resizing are switched on together, so random presses and
    // moves can lead into each of those modes.
    grid_->SetInputFlags(GridCtrl::kInputSelect | GridCtrl::kInputRowDrag | GridCtrl::kInputColumnDrag |
                         GridCtrl::kInputResize);
    TableModel* m = Bind(60, multi, pick(-1, 1));
    const UINT keys[] = {VK_PRIOR, VK_NEXT, VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_RETURN, 'A', VK_F5, VK_INSERT};
    bool held = false;
    PixelCompare pixels(600, 400);
    std::vector<RECT> last_copies;
    bool last_full = true;
    for (int step = 0; step < 1500; ++step) {
      // Reaches past the grid's edges at 610 and 420, and before 10 and 20, so some input lands
      // outside it.
      const POINT p{pick(0, 640), pick(0, 440)};
      // Control comes up in one step of five and Shift in one of five of the rest, that is 20% and
      // 16%, leaving 64% with neither.
      const UINT mods = pick(0, 4) == 0 ? MK_CONTROL : pick(0, 4) == 0 ? MK_SHIFT : 0;
      switch (pick(0, 9)) {
        case 0: Press(p, mods); held = true; break;
        case 1: case 2: MoveTo(p, held ? MK_LBUTTON : 0); break;
        case 3: Release(p, mods); held = false; break;
        case 4: KeyDown(keys[pick(0, 9)]); break;
        case 5: KeyUp(keys[pick(0, 9)]); break;
        case 6: Wheel(pick(-3, 3) * 120); break;
        case 7: {
          // May be zero, in which case the event fires with no row added.
          const int n = pick(0, 3);
          for (int i = 0; i < n; ++i) m->AddRow({TableCell::Text(L"x"), TableCell::Number(pick(0, 99))});
          m->FireDataChanged(pick(0, 1), 0);
          break;
        }
        case 8: {
          const int n = pick(0, 5);
          // The row count is tested on each turn because pick(0, -1) is not a valid range.
          // Removals average 2.5 rows against 1.5 added, so the 60 rows tend to run out and the
          // empty grid gets its share of steps.
          for (int i = 0; i < n && m->GetRowCount() > 0; ++i) m->RemoveRow(pick(0, m->GetRowCount() - 1));
          m->FireDataChanged(0, 0);
          break;
        }
        default: grid_->RepaintAll(); break;
      }
      // A repaint of the changes alone leaves what a full pass would draw.
      const std::vector<RECT>& copies = grid_->LastPaintCopies();
      // Not each step paints, so the costly pixel check runs only when the copies or the full flag
      // differ from those last seen. Two partial paints in a row with equal copies are therefore
      // checked once.
      const bool same = copies.size() == last_copies.size() &&
                        std::equal(copies.begin(), copies.end(), last_copies.begin(),
                                   [](const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; });
      if (!same || grid_->LastPaintWasFull() != last_full) {
        // Taken as a copy, since the reference above belongs to the grid and changes with its next
        // paint.
        last_copies = copies;
        last_full = grid_->LastPaintWasFull();
        if (!last_full) {
          ASSERT_EQ(pixels.Diff(grid_.get()), 0) << step;
        }
      }
      const int rows = m->GetRowCount();
      ASSERT_GE(grid_->GetCurrentRow(), -1) << step;
      ASSERT_LT(grid_->GetCurrentRow(), std::max(rows, 1)) << step;
      // The upper bound above is max(rows, 1), which would let row 0 pass in an empty grid; here
      // only -1 will do.
      if (rows == 0) {
        ASSERT_EQ(grid_->GetCurrentRow(), -1) << step;
      }
      ASSERT_GE(grid_->GetFirstVisibleRow(), 0) << step;
      ASSERT_LE(grid_->GetFirstVisibleRow(), std::max(0, rows - 1)) << step;
      const int mode = grid_->GetMouseMode();
      // Depends on kIdle being the lowest mode and kColumnDrag the highest.
      ASSERT_TRUE(mode >= GridCtrl::kIdle && mode <= GridCtrl::kColumnDrag) << step;
      // Only one direction is checked: without the button no drag or resize may go on, but a held
      // button need not have started one.
      if (!held) {
        ASSERT_TRUE(mode != GridCtrl::kRowDrag && mode != GridCtrl::kResizing && mode != GridCtrl::kColumnDrag)
            << step << " mode " << mode;
      }
    }
    // Ends a drag that may still be going after the last step, before the grid is replaced or torn
    // down.
    Release(POINT{100, 100});
  }
}

TEST_F(GridPaintTest, SavesAPngWhenAsked) {
  const char* dir = std::getenv("QRVL_TEST_PNG_DIR");
  // Skipped rather than failed, so ordinary runs need neither the variable nor a folder to write
  // to.
  if (!dir) GTEST_SKIP() << "QRVL_TEST_PNG_DIR is not set";
  grid_->SetInputFlags(GridCtrl::kInputSelect);
  TableModel* m = Bind(200, true);
  m->At(2, 1).background = RGB(57, 11, 8);
  m->At(3, 1).background = RGB(19, 45, 21);
  for (int r = 0; r < 13; ++r) m->At(r, 2).color = m->At(r, 2).number >= 0 ? RGB(234, 40, 39) : RGB(49, 237, 36);
  // Leaves a sorted column, rows clicked with and without Control, and a hovered row, so one
  // picture shows these states together.
  Click(HeaderPoint(1));
  Click(CellPoint(4, 0));
  Click(CellPoint(6, 0), MK_CONTROL);
  MoveTo(CellPoint(8, 2));
  grid_->RepaintAll();
  ASSERT_TRUE(platform::display::SavePng(host_, std::string(dir) + "/quote_grid.png"));
}

}  // namespace
