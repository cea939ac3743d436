// The sector money-flow page's work per push. A push reaching a 500-stock sector: the stock
// items read from the store, their period values, the filter, the sort and 20 rows built from
// the parsed row layout with their texts, under 3 ms. A push of 50 ticks onto 100,000 stored
// ones regrouped into the big-order lists, under 5 ms. Anchor in the same run: a plain sort of
// the same 500 values.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "UIlib.h"
#include "base/text/encoding.h"
#include "charts/common/chart_draw.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/tools/sector/block_money_flow_controller.h"
#include "panels/market/tools/sector/block_money_flow_rows.h"

namespace {

namespace structs = data_center::structs;
namespace mf = money_flow;

// Item i has the code 600000 + i, so the codes run from 600000 to 600499.
constexpr int kStocks = 500;
constexpr int kShownRows = 20;

// The stock row layout's shape: nine cells, two of them bars in their own cells.
constexpr const wchar_t* kRowMarkup =
    L"<Window><ListContainerElement height=\"60\"><Label name=\"name\" width=\"90\"/><Label name=\"price\" "
    L"width=\"70\"/><Label name=\"zdRate\" width=\"70\"/><HorizontalLayout name=\"fund\" width=\"170\"><Control "
    L"name=\"fundBar\" float=\"true\" pos=\"0,22,0,38\"/><Label name=\"fundVal\" float=\"true\" "
    L"pos=\"0,0,170,60\"/></HorizontalLayout><HorizontalLayout name=\"ratio\" width=\"150\"><Control "
    L"name=\"ratioBar\" float=\"true\" pos=\"0,22,0,38\"/><Label name=\"ratioVal\" float=\"true\" "
    L"pos=\"0,0,150,60\"/></HorizontalLayout></ListContainerElement></Window>";

// Fills the store and returns page items with the same markets and codes, so that each later
// lookup by market and code can find its quote. Only prices are pushed, no money flow; the
// benchmark writes the flow totals itself.
std::vector<BlockMoneyFlowItem> Items(data_center::CPTDBEngine& store) {
  std::vector<structs::StockHqItem> frame(kStocks);
  std::vector<BlockMoneyFlowItem> items(kStocks);
  char code[8];
  for (int i = 0; i < kStocks; ++i) {
    std::snprintf(code, sizeof code, "%06d", 600000 + i);
    structs::StockHqItem& q = frame[static_cast<size_t>(i)];
    q.shtMarket = 1;
    q.sCode = code;
    // Seven prices from 10.0 to 10.6, which against the previous close of 10 is a change of 0% to
    // 6%.
    q.price.dNowPrice = 10 + i % 7 * 0.1;
    q.price.dPreClose = 10;
    q.stat.shtMarket = 1;
    q.stat.sCode = code;
    items[static_cast<size_t>(i)].market = 1;
    items[static_cast<size_t>(i)].code = code;
    items[static_cast<size_t>(i)].name = code;
  }
  store.UpdateType2StockSimple(frame, data_center::QuoteMergeInfo{"type2StockSimple", 100, 0, 2});
  return items;
}

void BM_MoneyFlowStockPush(benchmark::State& state) {
  data_center::CPTDBEngine store;
  std::vector<BlockMoneyFlowItem> items = Items(store);
  DuiLib::CDialogBuilder builder;
  // This call parses the markup, and the control it returns is not needed. The builder keeps the
  // parsed layout, so the Create() without arguments in the loop builds rows without parsing
  // again.
  delete builder.Create(kRowMarkup);
  structs::HStockHq quote;
  for (auto _ : state) {
    // The controller's copy of the stored records, then the page's rows.
    for (size_t i = 0; i < items.size(); ++i) {
      BlockMoneyFlowItem& item = items[i];
      if (store.GetCurrStockNumbers(item.market, item.code, quote, data_center::FlowPeriods{0, kMoneyFlowRecords - 1})) {
        item.periods[0] = quote.mfFlow;
        // Period 0 comes from mfFlow, so the stored periods sit one place lower: periods[1] is
        // mfPeriods[0], and the last one is mfPeriods[kMoneyFlowRecords - 2].
        for (int p = 1; p < kMoneyFlowRecords; ++p) item.periods[p] = quote.mfPeriods[p - 1];
      }
      // Replaces the total just read with a spread of values for the sort. 7919 shares no factor
      // with 1000, so the 500 totals all differ: item 0 gets -3,000,000, item 1 gets 919 * 10,000
      // - 3,000,000 = 6,190,000.
      item.periods[0].dFlowTotal = static_cast<double>((i * 7919) % 1000) * 1e4 - 3e6;
      item.circulatingValue = 1e9;
    }
    mf::StockRows rows = mf::StockRowsOf(items, 1, 0, mf::kNoFilter);
    mf::SortStockRows(rows.rows, mf::kValueDown);
    const mf::ListWindow w = mf::WindowOf(static_cast<int>(rows.rows.size()), kShownRows, 0, false, 60);
    // Controls are built for the rows in the window only, while the filter and the sort above went
    // over all the items.
    for (int r = w.first; r < w.first + w.shown; ++r) {
      DuiLib::CControlUI* row = builder.Create();
      auto* box = static_cast<DuiLib::CContainerUI*>(row->GetInterface(L"Container"));
      const StockFlowRow& s = rows.rows[static_cast<size_t>(r)];
      // The layout gives a row five direct children; the count is checked before the children are
      // taken by index.
      if (box && box->GetCount() > 3) {
        box->GetItemAt(0)->SetText(AnsiToWide(s.name).c_str());
        box->GetItemAt(1)->SetText(FormatValueWithUnit(s.value).c_str());
      }
      benchmark::DoNotOptimize(row);
      // The row was never added to a container that would own it, so it is freed here, and its
      // destruction counts in the time.
      delete row;
    }
    if (rows.rows.empty()) state.SkipWithError("no rows");
  }
}
BENCHMARK(BM_MoneyFlowStockPush)->Unit(benchmark::kMillisecond);

void BM_MoneyFlowSortAnchor(benchmark::State& state) {
  std::vector<double> values(kStocks);
  for (auto _ : state) {
    // The same formula as the flow totals above. The values are written afresh in each pass,
    // because otherwise every pass after the first would sort a list already in order.
    for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>((i * 7919) % 1000) * 1e4 - 3e6;
    std::sort(values.begin(), values.end(), std::greater<double>());
    benchmark::DoNotOptimize(values);
  }
}
BENCHMARK(BM_MoneyFlowSortAnchor)->Unit(benchmark::kMillisecond);

// Stands in for the page: the other callbacks do nothing, so the regrouping is measured without
// any drawing.
struct CountingPage : IBlockMoneyFlowHandle {
  void OnSwyjBlockData(const std::vector<BlockMoneyFlowItem>&) override {}
  void OnSwejBlockData(const std::vector<BlockMoneyFlowItem>&) override {}
  void OnBlockStockData(const std::vector<BlockMoneyFlowItem>&, short) override {}
  // The count is replaced, not added to, so it holds the size of the latest groups 1 and -1. The
  // map is the callee's own, so indexing may insert a missing group, which then counts as 0.
  void OnBigOrderData(std::map<short, std::vector<TickRecord>> groups) override { rows = groups[1].size() + groups[-1].size(); }
  void RequestBlockStockHisMFlow() override {}
  size_t rows = 0;
};

// Makes ticks numbered from first onwards, so that calls with adjoining ranges give one unbroken
// series. The number is split over two serials: tick 100,049 gets 100 and 49.
structs::GetTickData_ans Ticks(int32_t first, int count) {
  structs::GetTickData_ans ans;
  for (int i = 0; i < count; ++i) {
    TickRecord t;
    t.shtMarket = 1;
    t.sCode = "600000";
    t.iSerial = (first + i) / 1000;
    t.iSerial2 = (first + i) % 1000;
    // The flag cycles through -1, 0 and 1: ticks 0, 1 and 2 get them in that order, so a third of
    // the ticks falls outside the two groups the page counts.
    t.shtFlag = static_cast<int16_t>((first + i) % 3 - 1);
    t.dPrice = 10;
    t.lVolume = 1000;
    ans.vTicks.push_back(t);
  }
  return ans;
}

void BM_MoneyFlowRegroupBigOrders(benchmark::State& state) {
  MarketBlockMoneyFlowController controller;
  CountingPage page;
  structs::GetTickData_req request;
  request.market = MarketBlockMoneyFlowController::kSectorMarket;
  request.code = MarketBlockMoneyFlowController::kAllCode;
  request.shtFlag = -1;
  controller.OnTickData(Ticks(0, 100000), request, structs::ResultMsg());
  // The page is attached after the first 100,000 ticks have been handed over, so that load runs
  // without it, outside the timed loop.
  controller.SetHandler(&page);
  int32_t next = 100000;
  for (auto _ : state) {
    state.PauseTiming();
    const structs::GetTickData_ans push = Ticks(next, 50);
    // Each push continues where the last one ended, so none repeats earlier ticks. The total
    // handed over grows with the passes: after 200 of them it is 110,000. Building the push is
    // kept out of the time.
    next += 50;
    state.ResumeTiming();
    controller.OnTickData(push, request, structs::ResultMsg());
    if (page.rows == 0) state.SkipWithError("no big orders");
  }
}
BENCHMARK(BM_MoneyFlowRegroupBigOrders)->Unit(benchmark::kMillisecond);

}  // namespace
