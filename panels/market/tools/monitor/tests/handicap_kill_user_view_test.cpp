// The monitor wall as a user sees it against the local servers: a code typed and added, the
// watch-list stocks included, the rows' names and prices as drawn from the live quotes, and the
// wall's charts loading those stocks' daily bars with the three indicators.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "charts/indicators/zb_region.h"
#include "panels/market/tools/monitor/monitor_row_cells.h"
#include "panels/market/tools/monitor/tests/handicap_kill_page_fixture.h"
#include "platform/gdi.h"
#include "testing/quote_server/quote_wire.h"

namespace monitor_test {
namespace {

namespace wire = qrvl_testing::quote;

int32_t SecurityId(int16_t market, const std::wstring& code) {
  return (market == 1 ? 100000000 : 200000000) + std::stoi(code);
}

class HandicapKillUserViewTest : public HandicapKillPageTest {
 protected:
  size_t DailyKLineRequests(int32_t security) {
    size_t n = 0;
    for (const wire::ClientMessage& f : quote_server().Frames())
      n += f.type == wire::kMsgCommand && f.command == wire::kCmdKLineDay &&
           f.text.find(std::to_string(security)) != std::string::npos;
    return n;
  }
  // What row |i| should show of the store's quote now.
  monitor_wall::QuoteCells StoredCells(const MonitorStockItem& stock) {
    data_center::structs::HStockHq hq;
    data_center::CPTDBEngine::GetInstance()->GetCurrStockData(stock.market, WideToAnsi(stock.code), hq);
    return monitor_wall::QuoteCellsOf(hq);
  }
};

TEST_F(HandicapKillUserViewTest, ATypedCodeAndTheWatchListOnTheRowsAndTheWall) {
  // Real fonts for the picture, so that it reads as a person sees it; only then: fontconfig
  // keeps caches that the leak checker reports.
  if (std::getenv("QRVL_TEST_PNG_DIR")) platform::gdi::SetBoxFontMode(false);
  Monitor({});
  SetPlate0({L"1:600000", L"0:000001"});
  ASSERT_NE(nullptr, Open());
  SetListHeight(330);
  ChooseWall(L"2", L"2");
  ASSERT_EQ(4, page_->charts_per_page());
  ControlAs<DuiLib::CEditUI>(L"stock_code_edit")->SetText(L"600519");
  page_->GetManager()->SendNotify(Control(L"add_monitor_stock_btn"), L"click", 0, 0, false);
  PumpUntilIdle();
  ASSERT_EQ((Keys{L"600519", L"600000", L"000001"}), RowCodes());
  // The new row is not checked yet: checking every row puts all three on the wall.
  auto* all = ControlAs<DuiLib::COptionUI>(L"is_all_select_op");
  all->Selected(false);
  all->Selected(true);
  PumpUntilIdle();
  ASSERT_EQ((Keys{L"1:600519", L"1:600000", L"0:000001", L""}), ChartStocks());

  // The pushes reach the rows: each row draws its name and the store's price and ratio.
  ASSERT_TRUE(TickUntil([&] {
    for (const MonitorStockItem& s : page_->stock_list())
      if (StoredCells(s).price == L"---") return false;
    return true;
  }, 30)) << "no quotes reached the store";
  Tick();
  const std::vector<std::wstring> drawn = TextsOf("list");
  auto has = [&](const std::wstring& text) { return std::find(drawn.begin(), drawn.end(), text) != drawn.end(); };
  for (const wchar_t* name : {L"贵州茅台", L"浦发银行", L"平安银行"}) EXPECT_TRUE(has(name)) << WideToUtf8(name);
  // The charts' own quote feeds move the store between two full-market pushes, so a row shows
  // the store's quote as of the last push: close to the store's price now, not equal to it.
  for (int i = 0; i < 3; ++i) {
    const MonitorStockItem& s = page_->stock_list()[i];
    SCOPED_TRACE(WideToUtf8(s.code));
    const std::wstring price = RowText(i, L"now_price");
    ASSERT_NE(L"---", price);
    EXPECT_TRUE(has(price)) << WideToUtf8(price);
    EXPECT_TRUE(has(RowText(i, L"chg_ratio")));
    data_center::structs::HStockHq hq;
    ASSERT_TRUE(data_center::CPTDBEngine::GetInstance()->GetCurrStockData(s.market, WideToAnsi(s.code), hq));
    EXPECT_NEAR(hq.dNowPrice, std::stod(price), hq.dNowPrice * 0.1);
    auto* label = dynamic_cast<DuiLib::CLabelUI*>(
        page_->GetManager()->FindSubControlByName(Row(i), L"now_price"));
    ASSERT_NE(nullptr, label);
    const uint32_t colour = label->GetTextColor();
    EXPECT_TRUE(colour == monitor_wall::kRiseColour || colour == monitor_wall::kFallColour ||
                colour == monitor_wall::kUnchangedPriceColour);
    EXPECT_EQ(DrawnColour(colour), ColourOf("list", price));
  }

  // Each chart asked the server for its stock's daily bars, has them, and shows the indicators.
  for (int i = 0; i < 3; ++i) {
    const MonitorStockItem& s = page_->wall_list()[i];
    SCOPED_TRACE(WideToUtf8(s.code));
    EXPECT_GE(DailyKLineRequests(SecurityId(s.market, s.code)), 1u);
    CKLineChartPanelUI* chart = page_->chart(i);
    ASSERT_TRUE(RunUntil([&] { return chart->ShowBarCount() > 0; })) << "no bars";
    std::vector<std::wstring> zbs;
    chart->RegionList()->GetAllZBNames(zbs);
    for (const wchar_t* zb : {L"Trevanor2", L"Frostel", L"Bivorn"})
      EXPECT_EQ(1, std::count(zbs.begin(), zbs.end(), zb)) << WideToUtf8(zb);
  }
  EXPECT_EQ(0u, DailyKLineRequests(SecurityId(0, L"000002")));
  SavePagePng("handicap_kill_page");
}

}  // namespace
}  // namespace monitor_test
