// The money-flow lists and chart in a window built from the page's layout, fed by the real
// controller on the whole seeded market: the bars, rows and cells a user reads, the windowed
// filling of the lists with their scroll bars and wheel, the level-2 selection moving the tick
// push at the quote server, the sortable headers, and what the window draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "UIlib.h"
#include "base/text/encoding.h"
#include "base/text/number_unit.h"
#include "base/util/date_number_format.h"
#include "charts/common/chart_draw.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/tools/sector/block_money_flow_controller.h"
#include "panels/market/tools/sector/block_money_flow_view.h"
#include "testing/page_fixture/seeded_market_page.h"
#include "testing/quote_server/quote_wire.h"
#include "ui/controls/bar_chart_ex_ui.h"
#include "ui/controls/tick_list_ui.h"

namespace {

namespace structs = data_center::structs;
namespace wire = qrvl_testing::quote;
namespace mf = money_flow;
using data_center::structs::kInvalidDouble;

constexpr const wchar_t* kPageXml =
    L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_block_moneyflow_panel.xml";

// The page's layout in a window of its own; its notices go to the view.
class PageWindow : public DuiLib::WindowImplBase {
 public:
  explicit PageWindow(BlockMoneyFlowView* view) : view_(view) {
    Create(nullptr, L"money flow", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 0, 1200, 720);
    ShowWindow(true);
  }
  ~PageWindow() override {
    if (IsWindow(GetHWND())) DestroyWindow(GetHWND());
  }
  const wchar_t* GetWindowClassName() const override { return L"QrvlMoneyFlowHost"; }
  DuiLib::CDuiString GetSkinFile() override { return kPageXml; }
  void Notify(DuiLib::TNotifyUI& msg) override {
    if (!view_->OnNotify(msg)) WindowImplBase::Notify(msg);
  }
  DuiLib::CPaintManagerUI& pm() { return m_PaintManager; }
  template <class T = DuiLib::CControlUI>
  T* Get(const wchar_t* name) {
    return dynamic_cast<T*>(m_PaintManager.FindControl(name));
  }

 private:
  BlockMoneyFlowView* view_;
};

std::wstring Text(DuiLib::CControlUI* row, const wchar_t* name, DuiLib::CPaintManagerUI& pm) {
  DuiLib::CControlUI* c = pm.FindSubControlByName(row, name);
  return c ? std::wstring(c->GetText().GetData()) : L"<none>";
}

TickRecord Order(int32_t serial, int16_t direction, int16_t minute, double price = 10.5, int64_t volume = 120000,
                 double amount = 1.26e6) {
  TickRecord t;
  t.shtMarket = 1;
  t.iSerial = serial;
  t.shtFlag = direction;
  t.shtMinute = minute;
  t.dPrice = price;
  t.lVolume = volume;
  t.dAmount = amount;
  return t;
}

class BlockMoneyFlowViewTest : public qrvl_testing::SeededMarketPageFixture {
 protected:
  void SetUp() override {
    SeededMarketPageFixture::SetUp();
    ASSERT_TRUE(WaitForLinkUp());
    controller_ = std::make_unique<MarketBlockMoneyFlowController>();
    view_ = std::make_unique<BlockMoneyFlowView>(controller_.get());
    window_ = std::make_unique<PageWindow>(view_.get());
    ASSERT_TRUE(RunUntil([&] { return window_->Get(L"block_stock_big_in_list") != nullptr; }));
    // Laid out: the lists know their heights.
    ASSERT_TRUE(RunUntil([&] { return List(L"block_stock_money_netflow_rank_list")->GetHeight() > 0; }));
    view_->FindControls(&window_->pm(), window_->pm().GetRoot());
    controller_->SetHandler(view_.get());
  }
  void TearDown() override {
    window_.reset();
    view_.reset();
    controller_.reset();
    SeededMarketPageFixture::TearDown();
  }
  CTickListUI* List(const wchar_t* name) { return window_->Get<CTickListUI>(name); }
  // The first stock of the store's first A-share market with a quote, as an item of |value|.
  BlockMoneyFlowItem StockItem(const std::string& code, double value, double circulating = 1e9) {
    BlockMoneyFlowItem item;
    item.market = 1;
    item.code = code;
    item.name = WideToAnsi(L"股" + Utf8ToWide(code));
    item.periods[0].dFlowTotal = value;
    item.circulatingValue = circulating;
    return item;
  }
  // Shanghai codes of the seeded market.
  std::vector<std::string> ShanghaiCodes(size_t n) {
    std::vector<std::string> out;
    for (const auto& s : Model()->securities()) {
      if (s.market == 1 && s.board == qrvl_testing::market::Board::kShanghaiMain) out.push_back(s.CodeText());
      if (out.size() == n) break;
    }
    return out;
  }

  std::unique_ptr<MarketBlockMoneyFlowController> controller_;
  std::unique_ptr<BlockMoneyFlowView> view_;
  std::unique_ptr<PageWindow> window_;
};

// What a user reads after the first pushes: the level-1 bars under the simulated sectors' names,
// a stock row's net inflow as the store holds it, and the big orders pushed for the sector.
TEST_F(BlockMoneyFlowViewTest, TheBarsTheStockRowsAndTheBigOrdersAsAUserSeesThem) {
  controller_->LoadLists();
  controller_->Subscribe();
  auto* chart = window_->Get<CBarChartExUI>(L"swyj_block_money_flow_bar");
  ASSERT_NE(nullptr, chart);
  CTickListUI* stocks = List(L"block_stock_money_netflow_rank_list");
  ASSERT_TRUE(TickUntil([&] {
    charts::BarChartExItem bar;
    return chart->GetItem(0, bar) && bar.valueText != L"---" && stocks->GetCount() > 0;
  }));
  // The bars are the simulated level-1 industries, in the GBK order of their names.
  std::vector<std::wstring> names, model_names;
  for (int i = 0;; ++i) {
    charts::BarChartExItem bar;
    if (!chart->GetItem(i, bar)) break;
    names.push_back(bar.contentText);
  }
  for (const auto& b : Model()->blocks())
    if (b.kind == qrvl_testing::market::BlockKind::kSwLevel1) model_names.push_back(Utf8ToWide(b.name));
  std::vector<std::wstring> sorted_names = names;
  std::sort(sorted_names.begin(), sorted_names.end());
  std::sort(model_names.begin(), model_names.end());
  EXPECT_EQ(model_names, sorted_names);
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(AnsiToWide(controller_->level_one()[i].name), names[i]);
  EXPECT_GT(chart->maxValue(), 0) << "the sectors' money flow is all zero";

  // The first stock row shows the store's net inflow of its stock, formatted.
  DuiLib::CControlUI* row = stocks->GetItemAt(0);
  const std::wstring user = row->GetUserData().GetData();
  const int16_t market = static_cast<int16_t>(std::stoi(user.substr(0, user.size() - 6)) / 100);
  const std::string code = WideToAnsi(user.substr(user.size() - 6));
  structs::HStockHq hq;
  ASSERT_TRUE(data_center::CPTDBEngine::GetInstance()->GetCurrStockData(market, code, hq));
  const double inflow = structs::MainNetInflow(hq.mfFlow);
  ASSERT_NE(kInvalidDouble, inflow);
  EXPECT_EQ(FormatValueWithUnit(std::fabs(inflow)), Text(row, L"fundVal", window_->pm()));
  // The rows are ranked by net inflow, largest first.
  ASSERT_FALSE(view_->stock_rows().empty());
  EXPECT_EQ(code, view_->stock_rows().front().code);
  for (size_t i = 1; i < view_->stock_rows().size(); ++i) {
    if (mf::HasValue(view_->stock_rows()[i].value)) {
      EXPECT_GE(view_->stock_rows()[i - 1].value, view_->stock_rows()[i].value) << i;
    }
  }

  // Big orders pushed for the selected sector: the newest last, the volume in lots.
  const int32_t sector = 800000000 + std::stoi(controller_->selected());
  std::vector<wire::Trade> trades;
  for (int i = 0; i < 3; ++i) {
    wire::Trade t;
    t.security = 100000000 + std::stoi(code);
    t.time = (103000 + i * 100) * 1000;
    t.serial = 10 + i;
    t.price = 105000;
    t.volume = 200000 + i;
    t.amount = 21000000;
    t.direction = 1;
    trades.push_back(t);
  }
  ASSERT_TRUE(RunUntil([&] { return controller_->tick_push_active(); }));
  ASSERT_TRUE(WaitForServerToCatchUp());
  CTickListUI* big_in = List(L"block_stock_big_in_list");
  window_->Get<DuiLib::CTabLayoutUI>(L"money_flow_watching_tab")->SelectItem(1);
  ASSERT_TRUE(RunUntil([&] { return big_in->GetHeight() > 0; }));
  ASSERT_EQ(1u, quote_server().PushQuote(136, sector, wire::TradeMultiPush(sector, trades)));
  ASSERT_TRUE(RunUntil([&] { return big_in->GetCount() == 3; }));
  EXPECT_EQ(L"10:32  ", Text(big_in->GetItemAt(2), L"time", window_->pm()));
  EXPECT_EQ(FormatNumberWithUnit(int64_t{200002}) + L"手", Text(big_in->GetItemAt(2), L"vol", window_->pm()));
  EXPECT_EQ(AnsiToWide(hq.sName), Text(big_in->GetItemAt(0), L"name", window_->pm()));
  const auto texts = Repaint(window_->GetHWND()).In("block_stock_big_in_list").Of("text").Texts();
  EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), L"10:32  "));
  SaveWindowPng(window_->GetHWND(), "block_money_flow_big_orders");
  window_->Get<DuiLib::CTabLayoutUI>(L"money_flow_watching_tab")->SelectItem(0);
  SaveWindowPng(window_->GetHWND(), "block_money_flow_stocks");
  controller_->Unsubscribe();
}

// Rows held, rows that fit and the requested first row decide the rows shown and the bar; the
// wheel moves the first row by one.
TEST_F(BlockMoneyFlowViewTest, ListsShowOnlyTheRowsThatFitWithTheirScrollBars) {
  CTickListUI* big_in = List(L"block_stock_big_in_list");
  auto* bar = window_->Get<DuiLib::CScrollBarUI>(L"scrollbar_for_block_stock_big_in_list");
  auto* box = window_->Get(L"block_stock_big_in_list_scroll_container");
  ASSERT_TRUE(big_in && bar && box);
  window_->Get<DuiLib::CTabLayoutUI>(L"money_flow_watching_tab")->SelectItem(1);
  ASSERT_TRUE(RunUntil([&] { return big_in->GetHeight() > 0; }));
  const int fit = big_in->GetHeight() / BlockMoneyFlowView::kBigRowHeight;
  ASSERT_GT(fit, 2);
  const struct {
    const char* what;
    int rows;
    int shown;
    int first;  // of the newest rows shown
    bool bar;
  } cases[] = {{"more than fit", fit + 5, fit, 5, true}, {"fewer than fit", fit - 2, fit - 2, 0, false},
               {"none", 0, 0, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::map<short, std::vector<TickRecord>> groups;
    for (int i = 0; i < c.rows; ++i) groups[1].push_back(Order(i, 1, static_cast<int16_t>(600 + i)));
    view_->OnBigOrderData(groups);
    EXPECT_EQ(c.shown, big_in->GetCount());
    EXPECT_EQ(c.first, view_->first_big_in());
    EXPECT_EQ(c.bar, box->IsVisible());
    EXPECT_EQ(c.bar ? (c.rows - fit) * BlockMoneyFlowView::kBigRowHeight : 0, bar->GetScrollRange());
    if (c.shown > 0) {
      // The newest row is the last shown.
      const int m = 600 + c.rows - 1;
      wchar_t last[16];
      std::swprintf(last, 16, L"%02d:%02d  ", m / 60, m % 60);
      EXPECT_EQ(last, Text(big_in->GetItemAt(c.shown - 1), L"time", window_->pm()));
    }
  }
  // The wheel on the list of fit + 5 rows: 1 one row up, 0 one down, another value nothing.
  std::map<short, std::vector<TickRecord>> groups;
  for (int i = 0; i < fit + 5; ++i) groups[1].push_back(Order(i, 1, static_cast<int16_t>(600 + i)));
  view_->OnBigOrderData(groups);
  const struct {
    WPARAM param;
    int first;
  } wheel[] = {{1, 4}, {1, 3}, {0, 4}, {7, 4}, {0, 5}, {0, 5}};
  for (const auto& w : wheel) {
    window_->pm().SendNotify(big_in, DUI_MSGTYPE_MOUSEWHEEL, w.param, 0);
    EXPECT_EQ(w.first, view_->first_big_in()) << w.param;
    EXPECT_EQ(w.first * BlockMoneyFlowView::kBigRowHeight, bar->GetScrollPos());
  }

  // The bar's own scroll sets the first row from its position.
  bar->SetScrollPos(2 * BlockMoneyFlowView::kBigRowHeight, false);
  window_->pm().SendNotify(bar, DUI_MSGTYPE_SCROLL, 0, 0);
  EXPECT_EQ(2, view_->first_big_in());
  EXPECT_EQ(fit, big_in->GetCount());

  // The stock list asked for -1 shows its first rows.
  const std::vector<std::string> codes = ShanghaiCodes(30);
  std::vector<BlockMoneyFlowItem> items;
  for (size_t i = 0; i < codes.size(); ++i) items.push_back(StockItem(codes[i], 1e6 * static_cast<double>(30 - i)));
  view_->OnBlockStockData(items, 0);
  CTickListUI* stocks = List(L"block_stock_money_netflow_rank_list");
  EXPECT_EQ(0, view_->first_stock());
  ASSERT_GT(stocks->GetCount(), 0);
  EXPECT_EQ(AnsiToWide(items[0].name), Text(stocks->GetItemAt(0), L"name", window_->pm()));
}

// The cells: "---" for what is missing, bar widths from the scale cut to a whole number, none
// when every value is below one yuan, and the stock data flag's "---".
TEST_F(BlockMoneyFlowViewTest, CellsShowWhatIsMissingAndBarsFollowTheScale) {
  CTickListUI* stocks = List(L"block_stock_money_netflow_rank_list");
  const std::vector<std::string> codes = ShanghaiCodes(3);
  auto width = [&](int row, const wchar_t* bar) {
    DuiLib::CControlUI* c = window_->pm().FindSubControlByName(stocks->GetItemAt(row), bar);
    return c ? c->GetRelativePos().right - c->GetRelativePos().left : -1;
  };
  DuiLib::CControlUI* fund_cell = nullptr;
  const struct {
    const char* what;
    double values[3];
    short flag;
    bool bars;
  } cases[] = {
      {"all present", {4e6, -2e6, 1e6}, 0, true},
      {"one missing", {4e6, kInvalidDouble, 1e6}, 0, true},
      {"all below one yuan", {0.9, -0.5, 0.2}, 0, false},
      {"the stock data flag", {4e6, -2e6, 1e6}, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<BlockMoneyFlowItem> items;
    for (int i = 0; i < 3; ++i) items.push_back(StockItem(codes[i], c.values[i]));
    view_->OnBlockStockData(items, c.flag);
    ASSERT_EQ(3, stocks->GetCount());
    fund_cell = window_->pm().FindSubControlByName(stocks->GetItemAt(0), L"fund");
    ASSERT_NE(nullptr, fund_cell);
    const int cell = fund_cell->GetFixedWidth();
    EXPECT_EQ(c.flag ? L"---" : FormatValueWithUnit(c.values[0]), Text(stocks->GetItemAt(0), L"fundVal", window_->pm()));
    if (c.bars) {
      // The largest fills 0.8 of the cell; a quarter of it a fifth.
      EXPECT_EQ(static_cast<int>(0.8 * cell), width(0, L"fundBar"));
      EXPECT_EQ(static_cast<int>(0.8 * 1e6 / 4e6 * cell), width(1, L"fundBar"));
    } else {
      for (int i = 0; i < 3; ++i) EXPECT_EQ(0, width(i, L"fundBar")) << i;
    }
    // A missing value sorts last, shows "---" and has no bar.
    if (c.values[1] == kInvalidDouble) {
      EXPECT_EQ(L"---", Text(stocks->GetItemAt(2), L"fundVal", window_->pm()));
      EXPECT_EQ(0, width(2, L"fundBar"));
      EXPECT_EQ(L"---", Text(stocks->GetItemAt(2), L"ratioVal", window_->pm()));
    }
  }
  // A suspended stock shows its previous close in the dimmed grey the skin gives with alpha 0,
  // which is drawn opaque; its change is "---".
  controller_->Subscribe();
  auto* store = data_center::CPTDBEngine::GetInstance();
  structs::HStockHq hq;
  ASSERT_TRUE(TickUntil([&] { return store->GetCurrStockData(1, codes[0], hq) && hq.dPreClose > 0 && hq.dPreClose != kInvalidDouble; }));
  controller_->Unsubscribe();
  int32_t status_type = 0;
  ASSERT_TRUE(store->GetMarketStatusType(1, codes[0], status_type));
  store->UpdateMarketStatus(1, {{status_type, 9}});
  std::vector<BlockMoneyFlowItem> suspended = {StockItem(codes[0], 1e6)};
  view_->OnBlockStockData(suspended, 0);
  ASSERT_EQ(1, stocks->GetCount());
  structs::MarketCodeInfo info;
  ASSERT_TRUE(store->GetMarketCodeInfo(1, codes[0], info));
  const std::wstring close = FormatDecimal(info.cDecimals, hq.dPreClose);
  DuiLib::CControlUI* price = window_->pm().FindSubControlByName(stocks->GetItemAt(0), L"price");
  EXPECT_EQ(close, std::wstring(price->GetText().GetData()));
  EXPECT_EQ(0x00999999u, static_cast<DuiLib::CLabelUI*>(price)->GetTextColor());
  EXPECT_EQ(L"---", Text(stocks->GetItemAt(0), L"zdRate", window_->pm()));
  bool drawn = false;
  const platform::gdi::DrawOps texts = Repaint(window_->GetHWND()).In("price").Of("text");
  for (const auto& op : texts.ops()) {
    if (op.text != close) continue;
    drawn = true;
    EXPECT_EQ(RGB(0x99, 0x99, 0x99), op.text_color);
    EXPECT_EQ(255, op.alpha);
  }
  EXPECT_TRUE(drawn);

  // A price the store does not hold shows "---" in grey.
  std::vector<BlockMoneyFlowItem> unknown = {StockItem("609999", 1e6)};
  view_->OnBlockStockData(unknown, 0);
  ASSERT_EQ(1, stocks->GetCount());
  EXPECT_EQ(L"---", Text(stocks->GetItemAt(0), L"price", window_->pm()));
  EXPECT_EQ(L"---", Text(stocks->GetItemAt(0), L"zdRate", window_->pm()));

  // Big-order volumes in lots; "---" without a price or with the invalid volume or amount.
  std::map<short, std::vector<TickRecord>> groups;
  groups[-1] = {Order(1, -1, 600, 10.5, 250000, 2.6e6), Order(2, -1, 601, 0, 250000, 2.6e6),
                Order(3, -1, 602, 10.5, structs::kInvalidInt64, kInvalidDouble)};
  CTickListUI* big_out = List(L"block_stock_big_out_list");
  window_->Get<DuiLib::CTabLayoutUI>(L"money_flow_watching_tab")->SelectItem(1);
  ASSERT_TRUE(RunUntil([&] { return big_out->GetHeight() > 0; }));
  view_->OnBigOrderData(groups);
  ASSERT_EQ(3, big_out->GetCount());
  EXPECT_EQ(FormatNumberWithUnit(int64_t{250000}) + L"手", Text(big_out->GetItemAt(0), L"vol", window_->pm()));
  EXPECT_EQ(FormatNumberWithUnit(2.6e6), Text(big_out->GetItemAt(0), L"amount", window_->pm()));
  for (int i : {1, 2}) {
    EXPECT_EQ(L"---", Text(big_out->GetItemAt(i), L"vol", window_->pm())) << i;
    EXPECT_EQ(L"---", Text(big_out->GetItemAt(i), L"amount", window_->pm())) << i;
  }
}

// The level-2 list selects its first row when no sector is stored, which selects that sector
// (its tick push moves at the quote server); the selected bar takes the brighter colours.
TEST_F(BlockMoneyFlowViewTest, TheLevelTwoSelectionMovesTheTickPushAndColoursTheBars) {
  controller_->LoadLists();
  window_->Get<DuiLib::CTabLayoutUI>(L"swblock_tab")->SelectItem(1);
  CTickListUI* list = List(L"swej_block_money_netflow_rank_list");
  ASSERT_TRUE(RunUntil([&] { return list->GetHeight() > 0; }));
  std::vector<BlockMoneyFlowItem> items = controller_->level_two();
  ASSERT_GT(items.size(), 3u);
  items.resize(4);
  const double values[] = {-3e6, 5e6, kInvalidDouble, 1e6};
  for (size_t i = 0; i < items.size(); ++i) items[i].periods[0].dFlowTotal = values[i];
  const size_t before = quote_server().Frames().size();
  view_->OnSwejBlockData(items);
  ASSERT_EQ(4, list->GetCount());
  // Ranked: 5e6, 1e6, -3e6, then the one without a value.
  EXPECT_EQ(items[1].code, view_->swej_rows()[0].code);
  EXPECT_EQ(items[2].code, view_->swej_rows()[3].code);
  EXPECT_EQ(L"---", Text(list->GetItemAt(3), L"blockFundVal", window_->pm()));
  EXPECT_EQ(0, list->GetCurSel());
  EXPECT_EQ(items[1].code, view_->swej_code());
  EXPECT_EQ(items[1].code, controller_->selected());
  EXPECT_EQ(AnsiToWide(items[1].name), std::wstring(window_->Get(L"block_name_label")->GetText().GetData()));
  const std::string head = std::to_string(800000000 + std::stoi(items[1].code)) + "=+136";
  ASSERT_TRUE(RunUntil([&] {
    const auto frames = quote_server().Frames();
    for (size_t i = before; i < frames.size(); ++i)
      if (frames[i].text == head) return true;
    return false;
  }));
  const auto colour = [&](int row) {
    return window_->pm().FindSubControlByName(list->GetItemAt(row), L"blockFundBar")->GetBkColor();
  };
  EXPECT_EQ(0xFFEA2827u, colour(0));  // selected, inflow
  EXPECT_EQ(0xFFEF3F47u, colour(1));  // inflow
  EXPECT_EQ(0xFF31AF55u, colour(2));  // outflow
  list->SelectItem(2);
  EXPECT_EQ(0xFF26DE5Bu, colour(2));  // selected, outflow
  EXPECT_EQ(0xFFEF3F47u, colour(0));
  EXPECT_EQ(items[0].code, controller_->selected());
  // A refresh keeps the stored sector's row selected.
  view_->OnSwejBlockData(items);
  EXPECT_EQ(2, list->GetCurSel());
  EXPECT_EQ(items[0].code, view_->swej_code());

  // The header sorts ascending, then descending again.
  auto* header = window_->Get(L"swej_bk_net_in_flow_header");
  ASSERT_NE(nullptr, header);
  window_->pm().SendNotify(header, DUI_MSGTYPE_HEADERCLICK, 0, 0);
  EXPECT_EQ(mf::kValueUp, view_->swej_sort_key());
  EXPECT_EQ(items[0].code, view_->swej_rows()[0].code);
  EXPECT_EQ(items[2].code, view_->swej_rows()[3].code);
  window_->pm().SendNotify(header, DUI_MSGTYPE_HEADERCLICK, 0, 0);
  EXPECT_EQ(mf::kValueDown, view_->swej_sort_key());
  EXPECT_EQ(items[1].code, view_->swej_rows()[0].code);
}

// The stock headers: keys, history parameters, arrows and texts after each click.
TEST_F(BlockMoneyFlowViewTest, StockHeadersSwitchTheKeyTheArrowsAndTheHistoryOrder) {
  auto* net = window_->Get(L"net_in_flow_header");
  auto* ratio = window_->Get(L"ratio_header");
  ASSERT_TRUE(net && ratio);
  auto* net_arrow = window_->Get(L"sort_net_in_flow");
  auto* ratio_arrow = window_->Get(L"sort_ratio");
  const struct {
    DuiLib::CControlUI* header;
    int key;
    const char* sort_type;
    const char* order_type;
    bool net_arrow_shown;
    const wchar_t* image;
  } clicks[] = {
      {net, 10, "1", "netTurnover", true, BlockMoneyFlowView::kArrowUp},
      {net, 9, "2", "netTurnover", true, BlockMoneyFlowView::kArrowDown},
      {ratio, 12, "1", "cirShare", false, BlockMoneyFlowView::kArrowUp},
      {ratio, 11, "2", "cirShare", false, BlockMoneyFlowView::kArrowDown},
      {net, 10, "1", "netTurnover", true, BlockMoneyFlowView::kArrowUp},
  };
  int history_requests = 0;
  view_->SetHistoryRequest([&] { ++history_requests; });
  view_->SetRealTime(false);
  for (const auto& c : clicks) {
    SCOPED_TRACE(c.key);
    window_->pm().SendNotify(c.header, DUI_MSGTYPE_HEADERCLICK, 0, 0);
    EXPECT_EQ(c.key, view_->stock_sort_key());
    EXPECT_EQ(c.sort_type, view_->sort_type());
    EXPECT_EQ(c.order_type, view_->order_type());
    EXPECT_EQ(c.net_arrow_shown, net_arrow->IsVisible());
    EXPECT_EQ(!c.net_arrow_shown, ratio_arrow->IsVisible());
    EXPECT_EQ(c.image, std::wstring((c.net_arrow_shown ? net_arrow : ratio_arrow)->GetBkImage()));
  }
  EXPECT_EQ(5, history_requests);
}

// The chart: bars in the controller's name order, colours and tips; a clicked bar stays the
// chosen one across a refresh.
TEST_F(BlockMoneyFlowViewTest, ChartBarsTheirTipsAndTheClickedBarAcrossARefresh) {
  controller_->LoadLists();
  std::vector<BlockMoneyFlowItem> items = controller_->level_one();
  ASSERT_GT(items.size(), 3u);
  items.resize(3);
  items[0].periods[0].dFlowTotal = 2.5e8;
  items[1].periods[0].dFlowTotal = -3e6;
  view_->OnSwyjBlockData(items);  // the third has no value
  auto* chart = window_->Get<CBarChartExUI>(L"swyj_block_money_flow_bar");
  charts::BarChartExItem bars[3];
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(chart->GetItem(i, bars[i]));
  const std::wstring n0 = AnsiToWide(items[0].name), n1 = AnsiToWide(items[1].name), n2 = AnsiToWide(items[2].name);
  EXPECT_EQ(n0, bars[0].contentText);
  EXPECT_EQ(0xFFEF3F47u, bars[0].color);
  EXPECT_TRUE(bars[0].rising);
  EXPECT_EQ(n0 + L"\r\n资金： " + FormatValueWithUnit(2.5e8), bars[0].tipText);
  EXPECT_EQ(0xFF31AF55u, bars[1].color);
  EXPECT_FALSE(bars[1].rising);
  EXPECT_EQ(3e6, bars[1].value);
  EXPECT_EQ(n1 + L"\r\n资金： " + FormatValueWithUnit(-3e6), bars[1].tipText);
  EXPECT_EQ(0, bars[2].value);
  EXPECT_EQ(n2 + L"\r\n资金： ---", bars[2].tipText);
  EXPECT_EQ(2.5e8, chart->maxValue());

  // A click on the second bar; a refresh keeps it the chosen one.
  Repaint(window_->GetHWND());
  ASSERT_EQ(3u, chart->barRects().size());
  const RECT r = chart->barRects()[1];
  DuiLib::TEventUI up;
  up.Type = DuiLib::UIEVENT_BUTTONUP;
  up.pSender = chart;
  up.ptMouse = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  chart->DoEvent(up);
  ASSERT_EQ(1, chart->highlightIndex());
  items[1].periods[0].dFlowTotal = 4e6;
  view_->OnSwyjBlockData(items);
  EXPECT_EQ(1, chart->highlightIndex());
  EXPECT_EQ(items[1].code, view_->swyj_code());
  EXPECT_EQ(n1, std::wstring(window_->Get(L"block_name_label")->GetText().GetData()));
}

}  // namespace
