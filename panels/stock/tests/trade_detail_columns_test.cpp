// The trade-detail columns of the single-stock panel's level-1 page: built and removed as the
// page's width changes (with the log line and the insert positions), the rows per column from
// its height, and the wheel and page steps over the ticks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/util/date_number_format.h"
#include "panels/stock/tests/single_stock_panel_fixture.h"
#include "panels/stock/trade_lists/trade_detail_columns.h"
#include "ui/controls/horizontal_layout_ex_ui.h"
#include "ui/controls/tests/log_capture.h"
#include "ui/controls/tick_list_ui.h"

namespace single_panel_test {
namespace {

namespace tl = trade_lists;

TickRecordMap Ticks(int count) {
  TickRecordMap ticks;
  for (int i = 1; i <= count; ++i) {
    structs::TickItem& t = ticks[i];
    t.shtMarket = 1;
    t.sCode = "600000";
    t.iSerial = i;
    t.shtMinute = static_cast<int16_t>(570 + i % 240);
    t.dPrice = 10.0;
    t.lVolume = 100;
  }
  return ticks;
}

class TradeDetailColumnsTest : public SingleStockPanelTest {
 protected:
  SingleStockPanel* OpenOnTradeDetails() {
    SingleStockPanel* panel = Open(1, L"600000");
    if (!panel) return nullptr;
    auto* option = dynamic_cast<DuiLib::COptionUI*>(Named(panel, L"tradedetails"));
    if (!option) return nullptr;
    option->Selected(true);
    PumpUntilIdle();
    list_ = dynamic_cast<CHorizontalLayoutExUI*>(Named(panel, L"listContainer"));
    header_ = dynamic_cast<DuiLib::CContainerUI*>(Named(panel, L"headerContainer"));
    return list_ && header_ ? panel : nullptr;
  }
  // Lays the list row out |width| x |height|; the height stays fixed through later layout
  // passes, and so does the count, capped at what |width| holds.
  void LayOut(int width, int height) {
    const int s = width / 300 + width / 240;
    list_->SetAttribute(L"maxtemplatecount", std::to_wstring((s + 1) / 2).c_str());
    list_->SetFixedHeight(height);
    list_->SetPos(RECT{0, 0, width, height}, false);
  }
  // Each child of |c| by its tag: 0 for the ones built after the marking.
  static std::vector<UINT_PTR> Tags(DuiLib::CContainerUI* c) {
    std::vector<UINT_PTR> tags;
    for (int i = 0; i < c->GetCount(); ++i) tags.push_back(c->GetItemAt(i)->GetTag());
    return tags;
  }
  static void Mark(DuiLib::CContainerUI* c) {
    for (int i = 0; i < c->GetCount(); ++i) c->GetItemAt(i)->SetTag(static_cast<UINT_PTR>(i + 1));
  }
  CTickListUI* ColumnList(int index) const {
    auto* column = dynamic_cast<DuiLib::CContainerUI*>(list_->GetItemAt(index));
    return column ? dynamic_cast<CTickListUI*>(column->GetItemAt(0)) : nullptr;
  }
  std::string FirstTime(int column) const {
    CTickListUI* list = ColumnList(column);
    if (!list || list->GetCount() == 0) return "<empty>";
    return TextOf(list->GetManager()->FindSubControlByName(list->GetItemAt(0), L"tickTime"));
  }

  CHorizontalLayoutExUI* list_ = nullptr;
  DuiLib::CContainerUI* header_ = nullptr;
};

TEST_F(TradeDetailColumnsTest, GrowingAndShrinkingBuildsAndRemovesHeadersAndColumnsWhereTheyBelong) {
  SingleStockPanel* panel = OpenOnTradeDetails();
  ASSERT_NE(nullptr, panel);
  panel->PushTickData(Ticks(300));
  LayOut(810, 185);
  tl::TradeDetailColumns* columns = panel->Lists().Columns(false);
  ASSERT_EQ(3, columns->Columns());
  ASSERT_EQ(3, header_->GetCount());
  // Three columns before the scroll bar, each a list filled with six rows of the last page.
  ASSERT_EQ(4, list_->GetCount());
  EXPECT_NE(nullptr, list_->GetItemAt(3)->GetInterface(L"ScrollBar"));
  for (int c = 0; c < 3; ++c) {
    ASSERT_NE(nullptr, ColumnList(c)) << c;
    EXPECT_EQ(6, ColumnList(c)->GetCount());
  }
  EXPECT_EQ(300 - 18, panel->Lists().TradeShownFirst());
  Mark(header_);
  Mark(list_);

  {
    ui_controls_test::ClientLogCapture log;
    LayOut(1350, 185);
    EXPECT_EQ(1u, log.Holding("[SingleStockPanel] 成交明细增加列表2列."));
  }
  EXPECT_EQ(5, columns->Columns());
  // The new ones go in near the end, before the last two headers and the last two columns.
  EXPECT_EQ((std::vector<UINT_PTR>{1, 0, 0, 2, 3}), Tags(header_));
  EXPECT_EQ((std::vector<UINT_PTR>{1, 0, 0, 2, 3, 4}), Tags(list_));
  // Refilled on its last page: 30 ticks over five columns.
  EXPECT_EQ(300 - 30, panel->Lists().TradeShownFirst());
  EXPECT_EQ(Narrow(FormatMinSec(570 + 295 % 240)), FirstTime(4));

  {
    ui_controls_test::ClientLogCapture log;
    LayOut(810, 185);
    EXPECT_EQ(1u, log.Holding("[SingleStockPanel] 成交明细减少列表2列."));
  }
  EXPECT_EQ(3, columns->Columns());
  EXPECT_EQ((std::vector<UINT_PTR>{1, 0, 3}), Tags(header_));
  EXPECT_EQ((std::vector<UINT_PTR>{1, 0, 3, 4}), Tags(list_));
  EXPECT_EQ(300 - 18, panel->Lists().TradeShownFirst());
  for (int c = 0; c < 3; ++c) EXPECT_EQ(6, ColumnList(c)->GetCount()) << c;

  // The same width again changes nothing.
  ui_controls_test::ClientLogCapture log;
  LayOut(810, 185);
  EXPECT_EQ(0u, log.Holding("成交明细"));
  EXPECT_EQ(4, list_->GetCount());
}

TEST_F(TradeDetailColumnsTest, TheHeightGivesTheRowsAndTheSparePixelsGoToTheLastRows) {
  SingleStockPanel* panel = OpenOnTradeDetails();
  ASSERT_NE(nullptr, panel);
  panel->PushTickData(Ticks(100));
  const struct {
    int height;
    std::vector<int> rowHeights;
  } kCases[] = {{95, {31, 31, 31}}, {185, {30, 30, 31, 31, 31, 31}}, {60, {30, 30}}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.height);
    LayOut(540, c.height);
    ASSERT_EQ(2, panel->Lists().Columns(false)->Columns());
    const int rows = static_cast<int>(c.rowHeights.size());
    EXPECT_EQ(rows, panel->Lists().Columns(false)->RowsPerColumn());
    EXPECT_EQ(100 - 2 * rows, panel->Lists().TradeShownFirst());
    for (int col = 0; col < 2; ++col) {
      CTickListUI* list = ColumnList(col);
      ASSERT_NE(nullptr, list);
      ASSERT_EQ(rows, list->GetCount());
      for (int r = 0; r < rows; ++r) EXPECT_EQ(c.rowHeights[static_cast<size_t>(r)], list->GetItemAt(r)->GetFixedHeight());
    }
  }
}

TEST_F(TradeDetailColumnsTest, AWheelTurnOverAColumnMovesAColumnsWorthAndPagingAPage) {
  SingleStockPanel* panel = OpenOnTradeDetails();
  ASSERT_NE(nullptr, panel);
  panel->PushTickData(Ticks(50));
  LayOut(810, 185);
  ASSERT_EQ(50 - 18, panel->Lists().TradeShownFirst());
  const auto wheel = [&](WPARAM towardsOldest) {
    CTickListUI* list = ColumnList(1);
    ASSERT_NE(nullptr, list);
    panel->GetManager()->SendNotify(list, DUI_MSGTYPE_MOUSEWHEEL, towardsOldest, 0);
  };
  wheel(1);
  EXPECT_EQ(50 - 18 - 3, panel->Lists().TradeShownFirst());
  EXPECT_EQ(Narrow(FormatMinSec(570 + 30)), FirstTime(0));
  wheel(0);
  EXPECT_EQ(50 - 18, panel->Lists().TradeShownFirst());
  // At the end a further step forward stays.
  wheel(0);
  EXPECT_EQ(50 - 18, panel->Lists().TradeShownFirst());
  panel->Lists().PageTradeDetails(false);
  EXPECT_EQ(50 - 36, panel->Lists().TradeShownFirst());
  panel->Lists().PageTradeDetails(false);
  EXPECT_EQ(0, panel->Lists().TradeShownFirst());
  panel->Lists().PageTradeDetails(true);
  EXPECT_EQ(18, panel->Lists().TradeShownFirst());
}

TEST(TradeDetailColumnSteps, WheelAndPageStepsStayInsideTheRecords) {
  const struct {
    int first, count;
    bool forward;
    int wheel, page;
  } kCases[] = {
      // 3 columns of 6: a page is 18.
      {0, 100, true, 3, 18},    {82, 100, true, 82, 82},  {81, 100, true, 84, 82},
      {60, 100, true, 63, 78},  {40, 100, true, 43, 58},  {0, 100, false, 0, 0},
      {2, 100, false, 0, 0},    {30, 100, false, 27, 12}, {0, 10, true, 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.first) + (c.forward ? " forward" : " back"));
    EXPECT_EQ(c.wheel, tl::ScrollColumnsFirst(c.first, 6, 3, c.count, c.forward));
    EXPECT_EQ(c.page, tl::PageColumnsFirst(c.first, 6, 3, c.count, c.forward));
  }
}

}  // namespace
}  // namespace single_panel_test
