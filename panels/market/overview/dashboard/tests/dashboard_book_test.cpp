// The dashboard's order book and tick list as drawn, and the new trading day, on the page in the
// main window. The quote server is stopped once the page is up, so that only the quotes and
// ticks a case hands the page reach it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/text/number_unit.h"
#include "base/util/date_number_format.h"
#include "data_center/datacenter_signal.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/overview/dashboard/rank_tiles.h"
#include "panels/market/overview/dashboard/tests/dashboard_page_fixture.h"
#include "ui/controls/horizontal_layout_ex_ui.h"
#include "ui/controls/tick_list_ui.h"

namespace dashboard_test {
namespace {

namespace structs = data_center::structs;

class DashboardBookTest : public DashboardPageFixture {
 protected:
  MarketZongHeKanPanPanel* OpenQuiet() {
    stocks_ = ShanghaiStocks(1);
    SetWatchList(stocks_);
    MarketZongHeKanPanPanel* page = Open();
    if (!page) return nullptr;
    quote_server().Stop();
    PumpUntilIdle();
    return page;
  }
  structs::HStockHq Quote(double pre_close, std::vector<double> sell_prices, std::vector<int64_t> sell_volumes,
                          std::vector<double> buy_prices, std::vector<int64_t> buy_volumes) const {
    structs::HStockHq q;
    q.shtMarket = stocks_[0].market;
    q.sCode = WideToAnsi(stocks_[0].code);
    q.dPreClose = pre_close;
    q.depth.vSellp = std::move(sell_prices);
    q.depth.vSellv = std::move(sell_volumes);
    q.depth.vBuyp = std::move(buy_prices);
    q.depth.vBuyv = std::move(buy_volumes);
    return q;
  }
  COLORREF LabelColour(MarketZongHeKanPanPanel* page, const std::wstring& name) {
    auto* label = In<DuiLib::CLabelUI>(page, name);
    return label ? label->GetTextColor() : 0;
  }
  // Lays the window out and paints it, as the next frame does.
  void Relayout() { Repaint(window()); }

  std::vector<ZxgStockInfo> stocks_;
};

TEST_F(DashboardBookTest, LevelsShowPricesAgainstThePreviousCloseAndEmptyLevelsInCyan) {
  MarketZongHeKanPanPanel* page = OpenQuiet();
  ASSERT_NE(nullptr, page);
  // Sell 1 above the close, buy 1 below, buy 2 at it; sell 5 is an empty level.
  page->OnStockQuote(Quote(10.0, {10.01, 10.02, 10.03, 10.04, 0}, {100, 200, 300, 400, 0},
                           {9.99, 10.0, 9.97, 9.96, 9.95}, {500, 600, 700, 800, 12345678}));
  const struct {
    const wchar_t* price;
    const wchar_t* volume;
    const wchar_t* price_text;
    DWORD price_colour;
    std::wstring volume_text;
  } levels[] = {
      {L"level1_vSellp1", L"level1_vSellv1", L"10.01", 0xFFEA2827, FormatInt64WithUnit(100)},
      {L"level1_vSellp4", L"level1_vSellv4", L"10.04", 0xFFEA2827, FormatInt64WithUnit(400)},
      {L"level1_vSellp5", L"level1_vSellv5", L"---", 0xFF02E2F4, L"---"},
      {L"level1_vBuyp1", L"level1_vBuyv1", L" 9.99", 0xFF0FBA0F, FormatInt64WithUnit(500)},
      {L"level1_vBuyp2", L"level1_vBuyv2", L"10.00", 0xFFBCBFC4, FormatInt64WithUnit(600)},
      {L"level1_vBuyp5", L"level1_vBuyv5", L" 9.95", 0xFF0FBA0F, FormatInt64WithUnit(12345678)},
  };
  for (const auto& l : levels) {
    SCOPED_TRACE(WideToUtf8(l.price));
    EXPECT_EQ(l.price_text, TextOf(page, l.price));
    EXPECT_EQ(l.price_colour, LabelColour(page, l.price) | 0xFF000000);
    EXPECT_EQ(l.volume_text, TextOf(page, l.volume));
    EXPECT_EQ(0xFFBFC657u, LabelColour(page, l.volume) | 0xFF000000);
  }
  // A quote with four levels on a side leaves the book as it was; another stock's quote too.
  page->OnStockQuote(Quote(10.0, {1, 2, 3, 4}, {1, 2, 3, 4}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}));
  structs::HStockHq other = Quote(10.0, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5});
  other.sCode = "999999";
  page->OnStockQuote(other);
  EXPECT_EQ(L"10.01", TextOf(page, L"level1_vSellp1"));
  EXPECT_EQ(L" 9.99", TextOf(page, L"level1_vBuyp1"));

  // A security priced in thousandths shows three decimals in the same width.
  auto* store = data_center::CPTDBEngine::GetInstance();
  data_center::MarketCodeInfo entry;
  ASSERT_TRUE(store->GetMarketCodeInfo(1, WideToAnsi(stocks_[0].code), entry));
  entry.cDecimals = 3;
  store->UpdateMarketCodes(1, 1, "", {entry});
  page->OnStockQuote(Quote(1.0, {1.001, 1.002, 1.003, 1.004, 1.005}, {1, 2, 3, 4, 5},
                           {0.999, 0.998, 0.997, 0.996, 0.995}, {1, 2, 3, 4, 5}));
  EXPECT_EQ(L"1.001", TextOf(page, L"level1_vSellp1"));
  EXPECT_EQ(L"0.995", TextOf(page, L"level1_vBuyp5"));
}

TEST_F(DashboardBookTest, TheTickListShowsTheNewestScreenAndRebuildsWhenItsContainerGrows) {
  MarketZongHeKanPanPanel* page = OpenQuiet();
  ASSERT_NE(nullptr, page);
  auto* container = In<CHorizontalLayoutExUI>(page, L"level1_tickListContainer");
  CTickListUI* list = page->tick_list();
  ASSERT_TRUE(container && list);
  container->SetFixedHeight(200);
  Relayout();
  ASSERT_EQ(200, list->GetHeight());
  page->OnStockQuote(Quote(10.0, {}, {}, {}, {}));  // the previous close the ticks are coloured by

  // Ticks 1 to 37, a minute apart; the last three show each side, one a volume it lacks.
  std::vector<structs::TickItem> ticks;
  for (int i = 1; i <= 37; ++i) {
    structs::TickItem t;
    t.iSerial = i;
    t.shtMinute = static_cast<int16_t>(9 * 60 + 30 + i);
    t.dPrice = i == 37 ? 9.5 : i == 36 ? 10.0 : 10.5;
    t.lVolume = i == 35 ? -1 : 100 * i;
    t.shtFlag = static_cast<int16_t>(i == 35 ? 0 : i == 36 ? 1 : 2);
    ticks.push_back(t);
  }
  page->OnTickList(ticks, true);
  ASSERT_EQ(10, list->GetCount());
  EXPECT_EQ(FormatMinSec(ticks[27].shtMinute), TextOf(list->GetItemAt(0), L"tickTime")) << "the first shown is tick 28";
  EXPECT_EQ(FormatMinSec(ticks[36].shtMinute), TextOf(list->GetItemAt(9), L"tickTime"));
  const struct {
    int row;
    const wchar_t* price;
    DWORD price_colour;
    std::wstring volume;
    DWORD volume_colour;
  } rows[] = {
      {7, L"10.50", 0xFFEA2827, L"---", 0xFFBCBFC4},                  // tick 35: neutral, no volume
      {8, L"10.00", 0xFFBCBFC4, FormatInt64WithUnit(3600), 0xFFEA2827},  // tick 36: a buy at the close
      {9, L"9.50", 0xFF0FBA0F, FormatInt64WithUnit(3700), 0xFF0FBA0F},   // tick 37: a sell below it
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.row);
    DuiLib::CControlUI* item = list->GetItemAt(r.row);
    EXPECT_EQ(r.price, TextOf(item, L"tickPrice"));
    EXPECT_EQ(r.price_colour, In<DuiLib::CLabelUI>(item, L"tickPrice")->GetTextColor());
    EXPECT_EQ(r.volume, TextOf(item, L"tickAccount"));
    EXPECT_EQ(r.volume_colour, In<DuiLib::CLabelUI>(item, L"tickAccount")->GetTextColor());
  }

  // Twice as high: twenty rows from the stored ticks, the newest still at the bottom; the
  // selected row keeps its place on the screen.
  ASSERT_TRUE(list->SelectItem(3));
  container->SetFixedHeight(400);
  Relayout();
  ASSERT_EQ(20, list->GetCount());
  EXPECT_EQ(3, list->GetCurSel());
  EXPECT_EQ(FormatMinSec(ticks[17].shtMinute), TextOf(list->GetItemAt(0), L"tickTime"));
  EXPECT_EQ(FormatMinSec(ticks[36].shtMinute), TextOf(list->GetItemAt(19), L"tickTime"));
}

TEST_F(DashboardBookTest, ANewTradingDayBlanksTheBookAndTheTilesOnceTheFirstClockOnlyStoresTheDate) {
  MarketZongHeKanPanPanel* page = OpenQuiet();
  ASSERT_NE(nullptr, page);
  const structs::HStockHq quote =
      Quote(10.0, {10.1, 10.2, 10.3, 10.4, 10.5}, {1, 2, 3, 4, 5}, {9.9, 9.8, 9.7, 9.6, 9.5}, {1, 2, 3, 4, 5});
  structs::GetZhRank_ans ranks;
  for (int i = 0; i < 8; ++i) {
    structs::ZhRankItem item;
    item.shtMarket = stocks_[0].market;
    item.sCode = WideToAnsi(stocks_[0].code);
    item.dValue = 1.5;
    ranks.vItem.push_back(item);
  }
  const auto clock = [](uint32_t date) {
    structs::RegCPTMin_ans answer;
    answer.dwTradeDate = date;
    answer.dwTradeTime = 93000;
    data_center::GetCPTMinSignal()(answer, structs::RegCPTMin_req(), structs::ResultMsg());
  };
  DuiLib::CControlUI* tile = In(page, dashboard::RankTileName(dashboard::RankList::kShanghaiA, 1));
  ASSERT_NE(nullptr, tile);
  const struct {
    const char* what;
    uint32_t date;
    bool blank;
  } steps[] = {
      {"the first clock", 20261217, false},
      {"the same day", 20261217, false},
      {"the next day", 20261218, true},
      {"the next day again", 20261218, false},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    page->OnStockQuote(quote);
    page->OnShAgRank(ranks);
    ASSERT_EQ(L"+1.50%", TextOf(tile, L"value"));
    clock(s.date);
    EXPECT_EQ(s.blank ? L"---" : L"10.10", TextOf(page, L"level1_vSellp1"));
    EXPECT_EQ(s.blank ? L"---" : L"+1.50%", TextOf(tile, L"value"));
  }
}

}  // namespace
}  // namespace dashboard_test
