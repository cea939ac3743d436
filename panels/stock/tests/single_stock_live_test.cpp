// The single-stock panel against the local quote server: opened from a list through the page
// controller, it shows the first quote, follows the pushes and comes back after the link does;
// and a picture of it for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "shell/ui_signals.h"
#include "data_center/datacenter_signal.h"
#include "data_center/structs/quote_push_records.h"
#include "data_center/store/stock_category.h"
#include "data_center/trade_date.h"
#include "charts/common/chart_draw.h"
#include "charts/common/price_color.h"
#include "panels/stock/single/quote_texts.h"
#include "panels/stock/tests/grid_rows.h"
#include "panels/stock/tests/single_stock_panel_fixture.h"
#include "platform/display.h"
#include "platform/gdi_recorder.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/controls/grid_registration.h"
#include "ui/grid/controls/detail_paging.h"

namespace single_panel_test {
namespace {

// The last quote of 600000 the hub delivered, as the panel's controller hears it.
class QuoteWatch : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  QuoteWatch() { data_center::GetStockHqSignal().connect(this, &QuoteWatch::On); }
  void On(const structs::RegStockHq_ans& answer, const structs::RegStockHq_req&, const structs::ResultMsg& result) {
    if (result.code != 0) return;
    for (const structs::HStockHq& q : answer) {
      if (q.shtMarket == 1 && q.sCode == "600000") {
        last = q;
        ++count;
      }
    }
  }
  structs::HStockHq last;
  int count = 0;
};

COLORREF ColourRefOf(const wchar_t* hex) {
  const unsigned long v = std::wcstoul(hex + 1, nullptr, 16);
  return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

class SingleStockLiveTest : public SingleStockPanelTest {
 protected:
  // Opens 600000 from a two-stock list, as the common grid does.
  SingleStockPanel* OpenFromList() {
    const std::vector<StockCodeItem> list = {{1, L"600000"}, {1, L"600036"}};
    std::unique_ptr<SingleDetailPanelEnterBase> command;
    CreateSingleDetailListEnterCommand(0, list, &command);
    const int32_t id = controller_->UpdateShowSingleDetailEnterInfo(std::move(command));
    controller_->ShowSingleStock(1, L"600000", L"", id, Pump(), 18, {});
    PumpUntilIdle();
    return Panel();
  }
  // The price label shows the last quote heard, in its colour against the previous close.
  static bool ShowsQuote(SingleStockPanel* panel, const structs::HStockHq& q) {
    if (q.dNowPrice == 0) return false;
    return RoleText(panel, qs::kStockPrice) == Narrow(FormatQuotePrice(q.dNowPrice, 2));
  }
};

TEST_F(SingleStockLiveTest, AStockOpenedFromAListShowsItsQuoteFollowsPushesAndComesBackAfterTheLink) {
  QuoteWatch watch;
  SingleStockPanel* panel = OpenFromList();
  ASSERT_NE(nullptr, panel);
  ASSERT_TRUE(RunUntil([&] { return watch.count > 0 && ShowsQuote(panel, watch.last); }));
  EXPECT_EQ("浦发银行", RoleText(panel, qs::kStockName));

  // The repaint draws the price text in its colour.
  const std::wstring price = FormatQuotePrice(watch.last.dNowPrice, 2);
  const COLORREF colour = ColourRefOf(GetPriceColorStr(watch.last.dNowPrice, watch.last.dPreClose));
  const platform::gdi::DrawOps ops = Repaint(hwnd_).In("level1_stockPrice").Of("text");
  bool drawn = false;
  for (const auto& op : ops.ops()) drawn |= op.text == price && op.text_color == colour;
  EXPECT_TRUE(drawn) << Narrow(price);

  // Pushes keep it up to date.
  const int before = watch.count;
  for (int i = 0; i < 3; ++i) quote_server().Tick();
  ASSERT_TRUE(RunUntil([&] { return watch.count > before && ShowsQuote(panel, watch.last); }));

  // The server drops the link; the reconnect subscribes again and pushes come back.
  quote_server().InjectFault(qrvl_testing::quote::QuoteServer::Fault::kClose);
  ASSERT_TRUE(WaitForLinkUp(2));
  const int afterReconnect = watch.count;
  ASSERT_TRUE(RunUntil([&] {
    quote_server().Tick();
    return watch.count > afterReconnect && ShowsQuote(panel, watch.last);
  }));
}

// The trades of 600000 the hub delivered as pushes (queries carry flag 0, pushes -1).
class TradePushWatch : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  TradePushWatch() { data_center::GetTickDataSignal().connect(this, &TradePushWatch::On); }
  void On(const structs::GetTickData_ans& answer, const structs::GetTickData_req& request, const structs::ResultMsg&) {
    if (request.shtFlag != -1 || request.market != 1 || request.code != "600000") return;
    for (const structs::TickItem& t : answer.vTicks) newest = std::max(newest, t.iSerial);
    ++pushes;
  }
  int32_t newest = 0;
  int pushes = 0;
};

TEST_F(SingleStockLiveTest, TradePushesOfTheServerReachTheTickListOfTheShownStock) {
  TradePushWatch watch;
  SingleStockPanel* panel = OpenFromList();
  ASSERT_NE(nullptr, panel);
  auto* list = dynamic_cast<DuiLib::CListUI*>(Named(panel, L"level1_tickList"));
  ASSERT_NE(nullptr, list);
  ASSERT_GT(list->GetHeight() / 20, 0);
  // The list's newest row: the serial its user data carries.
  const auto lastShown = [&]() -> int32_t {
    if (list->GetCount() == 0) return -1;
    return static_cast<int32_t>(std::wcstol(list->GetItemAt(list->GetCount() - 1)->GetUserData().GetData(), nullptr, 10));
  };
  const auto tickQueries = [&] {
    size_t n = 0;
    for (const auto& f : quote_server().Frames()) n += f.command == 61;
    return n;
  };
  // The subscription stands once its first quote shows; the chart view asks for no ticks.
  QuoteWatch quotes;
  ASSERT_TRUE(RunUntil([&] {
    if (quotes.count == 0) quote_server().Tick();
    return quotes.count > 0 && ShowsQuote(panel, quotes.last);
  }));
  PumpUntilIdle();
  const size_t queries = tickQueries();
  const int pushesBefore = watch.pushes;
  const int32_t newestBefore = watch.newest;
  // The market trades; only the pushes bring the new trades to the shown list.
  ASSERT_TRUE(RunUntil([&] {
    quote_server().Tick();
    return watch.pushes > pushesBefore && watch.newest > newestBefore && lastShown() == watch.newest;
  }));
  EXPECT_EQ(queries, tickQueries());
  ASSERT_FALSE(panel->Lists().Ticks().empty());
  EXPECT_EQ(watch.newest, panel->Lists().Ticks().back().iSerial);
  // The rows are the newest that fit, in serial order.
  const int rows = list->GetHeight() / 20;
  EXPECT_EQ(std::min<int>(rows, static_cast<int>(panel->Lists().Ticks().size())), list->GetCount());
  EXPECT_EQ(static_cast<int>(panel->Lists().Ticks().size()) - list->GetCount(), panel->Lists().TickFirst());
}

TEST_F(SingleStockLiveTest, TheHandicapsLimitPricesAreThoseOfTheDayItsQuotesTrade) {
  ImportMarketDataFiles();
  QuoteWatch watch;
  SingleStockPanel* panel = OpenFromList();
  ASSERT_NE(nullptr, panel);
  ASSERT_TRUE(RunUntil([&] {
    return watch.count > 0 && RoleText(panel, qs::kYesPrice) == Narrow(FormatQuotePrice(watch.last.dPreClose, 2));
  }));
  // Ten per cent around the previous close the handicap shows beside them, up above down.
  const double close = watch.last.dPreClose;
  EXPECT_EQ(Narrow(FormatQuotePrice(std::round(close * 110) / 100, 2)), RoleText(panel, qs::kZTPrice));
  EXPECT_EQ(Narrow(FormatQuotePrice(std::round(close * 90) / 100, 2)), RoleText(panel, qs::kDTPrice));
  EXPECT_EQ(kRed, RoleColour(panel, qs::kZTPrice));
  EXPECT_EQ(kGreen, RoleColour(panel, qs::kDTPrice));
}

TEST_F(SingleStockLiveTest, TheRelatedBlocksAreThoseOfTheSimulatorsSectorFile) {
  RegisterGridControls();
  ImportMarketDataFiles();
  SingleStockPanel* panel = OpenFromList();
  ASSERT_NE(nullptr, panel);
  auto* blocks = dynamic_cast<CGridCtrlUI*>(Named(panel, L"grid_block"));
  ASSERT_NE(nullptr, blocks);
  EXPECT_EQ((std::vector<std::string>{"8:880301", "8:880303"}), stock_panel_test::ModelRows(blocks->GetDataModel()));
}

TEST_F(SingleStockLiveTest, WhileItsQuotesTradeTheHandicapSaysTrading) {
  QuoteWatch watch;
  SingleStockPanel* panel = OpenFromList();
  ASSERT_NE(nullptr, panel);
  // The server reports no market status; its quotes are stamped inside the morning session of
  // its trade date, which the connect's date file makes the process's.
  ASSERT_TRUE(RunUntil([&] {
    quote_server().Tick();
    return watch.count > 0 && watch.last.depth.iDate == quote_server().TradeDate() && ShowsQuote(panel, watch.last);
  }));
  ASSERT_EQ(quote_server().TradeDate(), data_center::CurrentTradeDate());
  ASSERT_GE(watch.last.depth.iMinute, 9 * 60 + 30);
  ASSERT_LT(watch.last.depth.iMinute, 11 * 60 + 30);
  EXPECT_EQ(Narrow(data_center::GetTradeStatusText(5)), RoleText(panel, qs::kTradeState));
  EXPECT_NE(RoleText(panel, qs::kTradeState), Narrow(data_center::GetTradeStatusText(1)));
}

TEST_F(SingleStockLiveTest, AStockOpenedAfterTheClockArrivedShowsTheMarketsDateAndTime) {
  // The clock answers come with the trade-date file at the connect, long before a user opens a
  // stock: once the file's date is the process's, they are on their way to the UI thread.
  ASSERT_TRUE(RunUntil([&] { return data_center::CurrentTradeDate() == quote_server().TradeDate(); }));
  PumpUntilIdle();
  // The store's clock has moved on since (another date, so that the answers cannot pass for it).
  // A later day than the simulator's, so that no quote of its day can pass for it.
  data_center::CPTMinInfo clock;
  clock.dwTradeSequence = 20991229;
  clock.dwTradeDate = 20991229;
  clock.dwTradeTime = 14 * 60 + 59;
  data_center::CPTDBEngine::GetInstance()->UpdateCPTMin(1, clock);
  SingleStockPanel* panel = OpenFromList();
  ASSERT_NE(nullptr, panel);
  EXPECT_EQ("12-29", RoleText(panel, qs::kDate));
  EXPECT_EQ("14:59", RoleText(panel, qs::kTime));
}

TEST_F(SingleStockLiveTest, TheQuoteTimeIsThatOfTheQuoteShownNotTheDateFilesMidnight) {
  // The connect's trade-date file sets every market's clock to its date at minute 0; the
  // simulator's quotes are stamped inside the morning session, each with its minute.
  QuoteWatch watch;
  SingleStockPanel* panel = OpenFromList();
  ASSERT_NE(nullptr, panel);
  std::string shown, want;
  ASSERT_TRUE(RunUntil([&] {
    quote_server().Tick();
    if (watch.count == 0 || !ShowsQuote(panel, watch.last)) return false;
    const int32_t minute = watch.last.depth.iMinute;
    want = Narrow(platform::FormatW(L"%02d:%02d", minute / 60, minute % 60));
    shown = RoleText(panel, qs::kTime);
    return shown == want;
  })) << "shows " << shown << ", the quote's time is " << want;
  EXPECT_NE("00:00", shown);
  const std::wstring date = std::to_wstring(quote_server().TradeDate());
  EXPECT_EQ(Narrow(date.substr(4, 2) + L"-" + date.substr(6, 2)), RoleText(panel, qs::kDate));
}

// The last money-flow push of 600000 the hub delivered.
class FlowWatch : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  FlowWatch() { data_center::GetStockMFlowSignal().connect(this, &FlowWatch::On); }
  void On(const structs::GetStockMFlow_ans& flow, const structs::GetStockMFlow_req&, const structs::ResultMsg&) {
    if (flow.iMarket != 1 || std::string(flow.szCode) != "600000") return;
    last = flow;
    ++count;
  }
  structs::GetStockMFlow_ans last;
  int count = 0;
};

TEST_F(SingleStockLiveTest, TheMoneyFlowTabsMainForceInAndOutAreTheSuperLargeAndLargeOrders) {
  FlowWatch flows;
  SingleStockPanel* panel = OpenFromList();
  ASSERT_NE(nullptr, panel);
  const auto text = [&](const wchar_t* name) { return TextOf(Named(panel, name)); };
  // Trades in every size class, so that in and out differ.
  ASSERT_TRUE(RunUntil([&] {
    quote_server().Tick();
    return flows.count > 0 && flows.last.dIn1 + flows.last.dIn2 != flows.last.dOut1 + flows.last.dOut2 &&
           text(L"totalmainin") == Narrow(FormatValueWithUnit(flows.last.dIn1 + flows.last.dIn2));
  }));
  const structs::GetStockMFlow_ans& f = flows.last;
  EXPECT_EQ(Narrow(FormatValueWithUnit(f.dOut1 + f.dOut2)), text(L"totalmainout"));
  EXPECT_EQ(Narrow(FormatValueWithUnit(f.dMainNet)), text(L"totalmainnetin"));
  EXPECT_NE(text(L"totalmainin"), text(L"totalmainout"));
}

TEST_F(SingleStockLiveTest, PictureOfTheLivePanel) {
  if (!std::getenv("QRVL_TEST_PNG_DIR")) GTEST_SKIP() << "QRVL_TEST_PNG_DIR not set";
  QuoteWatch watch;
  SingleStockPanel* panel = OpenFromList();
  ASSERT_NE(nullptr, panel);
  ASSERT_TRUE(RunUntil([&] { return watch.count > 0 && ShowsQuote(panel, watch.last); }));
  quote_server().Tick();
  PumpUntilIdle();
  SavePng(hwnd_, "single_stock_panel_live");
  // The level-2 layout after the account gains the right, with a change on two levels.
  SetLevel2Right(true);
  GetUserLoginSignal()(5);
  ASSERT_TRUE(panel->IsLevel2Mode());
  structs::HStockHq quote = FullQuote();
  panel->PushHQInfo(quote);
  quote.depth.vSellv[0] += 300;
  quote.depth.vBuyv[6] -= 120;
  panel->PushHQInfo(quote);
  PumpUntilIdle();
  SavePng(hwnd_, "single_stock_panel_level2");
}

// The non-background pixels of |rect| (window coordinates) in |image| that |after| still has:
// against the pixels of |before| and its most common colour.
struct Ink {
  size_t before = 0;
  size_t kept = 0;
};
Ink InkKept(const platform::image::Image& before, const platform::image::Image& after, const RECT& rect) {
  auto cut = [&rect](const platform::image::Image& image) {
    std::vector<uint32_t> out;
    for (int y = std::max(0, static_cast<int>(rect.top)); y < std::min(image.height, static_cast<int>(rect.bottom)); ++y)
      for (int x = std::max(0, static_cast<int>(rect.left)); x < std::min(image.width, static_cast<int>(rect.right)); ++x)
        out.push_back(image.pixels[static_cast<size_t>(y) * image.width + x]);
    return out;
  };
  const std::vector<uint32_t> old = cut(before), now = cut(after);
  std::map<uint32_t, size_t> counts;
  for (uint32_t px : old) ++counts[px];
  uint32_t background = 0;
  size_t most = 0;
  for (const auto& [colour, n] : counts) {
    if (n > most) {
      most = n;
      background = colour;
    }
  }
  Ink ink;
  for (size_t i = 0; i < std::min(old.size(), now.size()); ++i) {
    if (old[i] == background) continue;
    ++ink.before;
    ink.kept += old[i] == now[i];
  }
  return ink;
}

// Opening another stock, the day chart's first frame, painted before the new stock's bars
// arrive, shows none of the old stock's candles: whichever period the chart held in between
// and whether the panel was hidden meanwhile.
TEST_F(SingleStockLiveTest, TheFirstFrameOfAnotherStocksDayChartShowsNoneOfTheOldStocksBars) {
  SingleStockPanel* panel = OpenFromList();
  ASSERT_NE(nullptr, panel);
  CKLineChartPanelUI* chart = panel->GetChart();
  auto choose = [&](const wchar_t* name, bool pump) {
    auto* option = dynamic_cast<DuiLib::COptionUI*>(Named(panel, name));
    ASSERT_NE(nullptr, option) << Narrow(name);
    if (option->IsSelected()) panel->GetManager()->SendNotify(option, L"selectchanged", 0, 0, false);
    else option->Selected(true);
    if (pump) PumpUntilIdle();
  };
  auto showOldOnDay = [&] {
    controller_->ShowSingleStock(1, L"600000", L"", 0, Pump(), 18, {});
    choose(L"klineday", true);
    ASSERT_TRUE(RunUntil([&] { return chart->ShowBarCount() > 0; }));
    PumpUntilIdle();
    Repaint(hwnd_);
  };
  // The period the chart holds when the other stock opens; "" stays on the day chart, nullptr
  // hides the panel instead.
  const wchar_t* const kBetween[] = {L"", L"timeline", L"moretimeline", L"kline60", L"klineweek", nullptr};
  for (const wchar_t* between : kBetween) {
    SCOPED_TRACE(between ? Narrow(between) : std::string("hidden"));
    showOldOnDay();
    const platform::image::Image old = platform::display::Snapshot(hwnd_);
    if (!between) {
      panel->SetVisible(false);
      PumpUntilIdle();
    } else if (*between) {
      choose(between, true);
    }
    controller_->ShowSingleStock(1, L"600036", L"", 0, Pump(), 18, {});
    if (!between) panel->SetVisible(true);
    else if (*between) choose(L"klineday", false);
    Repaint(hwnd_);
    // The grid, the axes and the tab bar stay; the candles and their labels, most of the ink,
    // go (a layer kept from the old stock keeps nearly all of it).
    const Ink ink = InkKept(old, platform::display::Snapshot(hwnd_), chart->GetPos());
    ASSERT_GT(ink.before, 0u);
    EXPECT_LT(ink.kept, ink.before / 2) << ink.kept << " of " << ink.before;
  }
}

}  // namespace
}  // namespace single_panel_test
