// The circulating-holder models: holder cells (escaped names among them), the holder sort with
// its selection, and the positions' and trades' cells with the float against a disclosure close.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "platform/gdi.h"
#include "platform/gdi_recorder.h"
#include "platform/duilib/ui_manager.h"
#include "ui/grid_models/tool_pages/holder_models.h"
#include "ui/grid_models/tool_pages/tests/tool_test_util.h"
#include "ui/grid_models/tests/skin_images.h"

namespace {

using tool_test::CellAt;
using tool_test::kFigure;
using tool_test::RowCodes;
using namespace hq_colors;

// The name is narrowed because holderName is a byte string, while the tests spell names as wide
// literals. Fields not set here keep their defaults, and the cell test relies on that: a holder
// built this way shows --- for its stock count in column 5.
CirHolderHeroInfo Holder(const std::wstring& name, double average, bool has_new = false) {
  CirHolderHeroInfo h;
  h.holderName = WideToAnsi(name);
  h.avgProfitRatio = average;
  h.hasNew = has_new;
  return h;
}

class HolderModelTest : public tool_test::SeededStoreTest {};

TEST_F(HolderModelTest, HolderCells) {
  // Each figure below feeds one expected cell of row 0: 12.345 rounds to 12.35%, and 123456789 is
  // divided by 100 million to give 1.23亿. The second holder keeps its defaults, so the dashes are
  // checked in row 1.
  CirHolderHeroInfo full = Holder(L"摩根", 12.345, true);
  full.stockNum = 17;
  full.maxProfitRatio = -3;
  full.maxInvestment = 123456789;
  full.yearPeriodProfitRatio = 0;
  full.allStat.declareAvgNinetyPriceChg = -0.004;
  full.allStat.declareAvgNinetyRatio = 55.5;
  GridModelCirHolderHero model;
  model.SetData({full, Holder(L"瑞银", 7654321.0)});
  ASSERT_EQ(8, model.GetColumnCount());
  // For the rich cell the expected colour is 0, because the colour of the name sits in the markup
  // and not in the cell.
  struct Case {
    int row, column;
    const wchar_t* text;
    COLORREF color;
    bool rich;
  } cases[] = {
      {0, 0, L"{i util/new.png} {f 1400}{c #F4F636}摩根{/c}{/f}", 0, true},
      {1, 0, L"瑞银", kYellow, false},
      {0, 1, L"12.35%", kFigure, false},
      {1, 1, L"---", kGrey, false},
      {0, 2, L"-3.00%", kFigure, false},
      {0, 3, L"1.23亿", kFigure, false},
      {0, 4, L"0.00%", kFigure, false},
      {0, 5, L"17", kFigure, false},
      {1, 5, L"---", kGrey, false},
      {0, 6, L"0.00%", kGreen, false},  // -0.004 loses its minus, keeps its colour
      {0, 7, L"55.50%", kRed, false},
      {1, 7, L"---", kGrey, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.row << "," << c.column);
    const tool_test::ReadCell cell = CellAt(model, c.row, c.column);
    // The cell's text is a wide string object, so this compares characters and not the address of
    // the literal.
    EXPECT_EQ(c.text, cell.text);
    EXPECT_EQ(c.color, cell.color);
    EXPECT_EQ(c.rich, cell.rich);
    // Only a cell with an image tag names a file, so the check that the image can be drawn runs
    // for the new holder's name alone.
    if (cell.text.find(L"{i ") != std::wstring::npos) grid_test::ExpectImagesDrawable(cell.text);
  }
  // The cast has no check at run time, so the type named here must be the one the model stores for
  // its rows.
  auto holder = std::static_pointer_cast<CirHolderHeroInfo>(model.GetRowUserData(1));
  ASSERT_TRUE(holder);
  EXPECT_EQ(WideToAnsi(L"瑞银"), holder->holderName);
  // Two holders give rows 0 and 1, so row 2 is the first index past the end and must yield a null
  // pointer.
  EXPECT_FALSE(model.GetRowUserData(2));
  model.SetData({});  // keeps the holders
  EXPECT_EQ(2, model.GetRowCount());
}

TEST_F(HolderModelTest, NamesWithMarkupDrawAsPlainText) {
  platform::gdi::SetBoxFontMode(true);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = L"qrvl_holder_name_host";
  RegisterClassExW(&wc);
  // The popup is never shown. It exists to give the paint manager a window handle, which DrawCell
  // then uses through pm.
  HWND host = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 400, 40, nullptr, nullptr, nullptr, nullptr);
  DuiLib::CPaintManagerUI pm;
  pm.Init(host);
  // Each name would lose characters or change colour if it were read as markup: a colour tag, an
  // image tag, a pair of braces in the wrong order, and an angle-bracket tag.
  for (const wchar_t* name : {L"{c #FF0000}A", L"{i x}B", L"}{C", L"<b>D"}) {
    SCOPED_TRACE(testing::Message() << WideToAnsi(name));
    GridModelCirHolderHero model;
    // The new flag matters here: the cell test shows that it is what turns the name cell into rich
    // text. Without it the name would be a plain cell and there would be nothing to escape.
    model.SetData({Holder(name, 1, true)});
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 400, 40);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // The recorder has to exist before DrawCell runs. The checks read the recorded operations and
    // not the bitmap's pixels.
    platform::gdi::Recorder recorder;
    model.DrawCell(0, 0, dc, RECT{0, 0, 400, 28}, false, 0, false, 0, nullptr, nullptr, &pm);
    // The name may be drawn in several pieces, so the pieces are joined before the search.
    std::wstring drawn;
    // Held in a local because the loop reads the list through it; a temporary inside the range
    // expression could be gone before the first iteration.
    const platform::gdi::DrawOps texts = recorder.ops().Of("text");
    for (const auto& op : texts.ops()) {
      drawn += op.text;
      // The blank after the image is in the cell's colour; the name in the markup's yellow.
      if (op.text.find_first_not_of(L' ') != std::wstring::npos) {
        // The same yellow as the #F4F636 of the markup: F4 is 244, F6 is 246 and 36 is 54. A name
        // whose own colour tag took effect would show up here as red.
        EXPECT_EQ(RGB(244, 246, 54), op.text_color) << WideToAnsi(op.text);
      }
    }
    EXPECT_NE(std::wstring::npos, drawn.find(name)) << WideToAnsi(drawn);
    // GDI does not delete a bitmap that is still selected into a device context, so the old one
    // goes back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  DestroyWindow(host);
}

TEST_F(HolderModelTest, HolderSortKeepsTheSelectionOnItsHolders) {
  GridModelCirHolderHero model;
  // Averages 5, none, 9 and 1: sorted from high to low that is C, A, D and then B, whose value
  // column 1 shows as ---.
  model.SetData({Holder(L"A", 5), Holder(L"B", 7654321.0), Holder(L"C", 9), Holder(L"D", 1)});
  int current = 0;                       // A
  std::vector<int> selection{0, 2, 3};   // A, C, D
  ASSERT_EQ(0, model.Sort(1, false, current, selection));
  std::vector<std::wstring> names;
  for (int row = 0; row < model.GetRowCount(); ++row) names.push_back(CellAt(model, row, 0).text);
  EXPECT_EQ((std::vector<std::wstring>{L"C", L"A", L"D", L"B"}), names);  // no value last
  // The test compares the marked rows as a set, so their order in the vector is not part of the
  // check. A, C and D move from rows 0, 2 and 3 to rows 1, 0 and 2.
  std::sort(selection.begin(), selection.end());
  EXPECT_EQ((std::vector<int>{0, 1, 2}), selection);
  // The current row went in as 0, which was A, and A is now at row 1. The result follows the last
  // entry of the selection instead.
  EXPECT_EQ(2, current);  // the last marked holder, D
  // A column without a key of its own leaves the order as it is.
  ASSERT_EQ(0, model.Sort(0, true, current, selection));
  // The sort before left C on top, so A in row 0 shows that the rows do not stay in the last
  // sorted order. A was first in the list given to SetData.
  EXPECT_EQ(L"A", CellAt(model, 0, 0).text);
}

// The two holder counts differ, 4 and 6, so that column 7 reveals which of them the flag of
// SetData picks.
data_web_signal::CirHolderLastPositionItem Position(int market, const std::string& code, double close,
                                                    const std::wstring& direction) {
  data_web_signal::CirHolderLastPositionItem p;
  p.market = market;
  p.code = code;
  p.declareClosePrice = close;
  p.holdNum = 1000000;
  p.holderForeignNum = 4;
  p.holderRetailNum = 6;
  p.holdDirection = WideToAnsi(direction);
  p.declareDate = "2024-04-30";
  return p;
}

TEST_F(HolderModelTest, PositionCellsAndTheFloatAgainstTheDisclosureClose) {
  // The float is last price less disclosure close, over that close: (11 - 10) / 10 gives 10.00%
  // and (9 - 10) / 10 gives -10.00%. The third security has a price but a close of 0, and the last
  // two have no price, so those three show ---.
  Price(1, "600000", 11);
  Price(0, "000001", 9);
  Price(0, "000002", 12);
  GridModelCirHolderPositionStock model;
  model.SetData({Position(1, "600000", 10, L"增持"), Position(0, "000001", 10, L"减持"),
                 Position(0, "000002", 0, L"新进"), Position(1, "600001", 10, L"不变"),
                 Position(0, "300999", 10, L"清仓")},
                false);
  ASSERT_EQ(10, model.GetColumnCount());
  struct Case {
    int row;
    const wchar_t* direction;
    COLORREF direction_color;
    const wchar_t* float_text;
    COLORREF float_color;
  } cases[] = {
      {0, L"增持", kRed, L"10.00%", kRed},
      {1, L"减持", kGreen, L"-10.00%", kGreen},
      {2, L"新进", RGB(255, 63, 253), L"---", kGrey},  // a disclosure close of 0
      {3, L"不变", kFigure, L"---", kGrey},            // no last price
      {4, L"---", kFigure, L"---", kGrey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(c.direction, CellAt(model, c.row, 3).text);
    EXPECT_EQ(c.direction_color, CellAt(model, c.row, 3).color);
    EXPECT_EQ(c.float_text, CellAt(model, c.row, 6).text);
    EXPECT_EQ(c.float_color, CellAt(model, c.row, 6).color);
  }
  // The holding is shown as a value: 1000000 shares at a close of 10 make 10000000, which is
  // 1000万.
  EXPECT_EQ(L"1000万", CellAt(model, 0, 2).text);
  EXPECT_EQ(L"2024-04-30", CellAt(model, 0, 4).text);
  EXPECT_EQ(L"---", CellAt(model, 0, 5).text);  // no report period
  EXPECT_EQ(L"4", CellAt(model, 0, 7).text);
  // Without a last price the float sorts as 0; without a close to divide by, last both ways.
  for (bool ascending : {true, false}) {
    int current = 0;
    std::vector<int> selection;
    ASSERT_EQ(0, model.Sort(6, ascending, current, selection));
    // The sort keys are 10, -10, none, 0 and 0. The two zeros, 600001 and 300999, keep their given
    // order in both directions, so a descending sort is not the ascending one reversed.
    const std::vector<std::string> want = ascending
                                              ? std::vector<std::string>{"000001", "600001", "300999", "600000", "000002"}
                                              : std::vector<std::string>{"600000", "600001", "300999", "000001", "000002"};
    EXPECT_EQ(want, RowCodes(model)) << ascending;
  }
  GridModelCirHolderPositionStock funds;
  // With the flag set, column 7 reads the other count, 6 instead of 4.
  funds.SetData({Position(1, "600000", 10, L"增持")}, true);
  EXPECT_EQ(L"6", CellAt(funds, 0, 7).text);
}

TEST_F(HolderModelTest, TradeRecordColumns) {
  data_web_signal::CirHolderTradeRecordItem trade;
  trade.market = 1;
  trade.code = "600000";
  trade.declareClosePrice = 2;
  trade.holdNum = 50000;
  trade.highestProfitRatio = -4.5;
  trade.declareDate = "2019-03-31";
  // Of what is checked here, the flag changes only the title of column 3; the cells stay the same.
  for (bool variant : {false, true}) {
    GridModelCirHolderTradeRecord model;
    model.SetData({trade, trade}, variant);
    ASSERT_EQ(7, model.GetColumnCount());
    std::wstring title;
    COLORREF color = 0, back = 0;
    UINT format = 0;
    model.GetHeaderData(3, title, color, back, format);
    EXPECT_EQ(variant ? L"最大收益率" : L"最大回报率", title);
    model.GetHeaderData(4, title, color, back, format);
    EXPECT_EQ(L"最早入场时间", title);
    EXPECT_EQ(120, model.GetColumnWidth(4));
    EXPECT_EQ(L"2019-03-31", CellAt(model, 1, 4).text);
    // 50000 shares at a close of 2 are worth 100000, which is 10万.
    EXPECT_EQ(L"10万", CellAt(model, 0, 2).text);
    EXPECT_EQ(kRed, CellAt(model, 0, 2).color);
    EXPECT_EQ(L"-4.50%", CellAt(model, 0, 3).text);
    EXPECT_EQ(kGreen, CellAt(model, 0, 3).color);
  }
}

}  // namespace
