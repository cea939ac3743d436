// The order-book monitor wall's work per full-market push: the 30 visible rows of its list
// removed and built again, each from the row layout, filled from its stored quote (check box,
// number, name, code, price and ratio with their colours), under 3 ms with the layout parsed
// once (ItemLayout). Anchor in the same run: the same rows built by parsing the layout each time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "UIlib.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/tools/monitor/monitor_row.h"
#include "panels/market/tools/sector/item_layout.h"

namespace {

namespace structs = data_center::structs;

constexpr int kRows = 30;

// The shape of the wall's row layout.
constexpr const wchar_t* kRowMarkup =
    L"<Window><ListContainerElement height=\"32\"><CheckBox name=\"monitor_stock_check\" width=\"16\" height=\"16\"/>"
    L"<Label name=\"num\" width=\"30\"/><VerticalLayout width=\"76\"><Label name=\"name\" height=\"17\"/>"
    L"<Label name=\"code\" height=\"15\"/></VerticalLayout><Label name=\"now_price\" width=\"60\"/>"
    L"<Label name=\"chg_ratio\" width=\"64\"/></ListContainerElement></Window>";

std::vector<MonitorStockItem> StoredStocks(data_center::CPTDBEngine& store) {
  std::vector<data_center::MarketCodeInfo> codes;
  std::vector<structs::StockHqItem> frame(kRows);
  std::vector<MonitorStockItem> stocks;
  char code[8];
  for (int i = 0; i < kRows; ++i) {
    std::snprintf(code, sizeof code, "%06d", 600000 + i);
    data_center::MarketCodeInfo info;
    info.sCode = code;
    info.sName = "name";
    info.shtType = 2;
    codes.push_back(info);
    structs::StockHqItem& q = frame[static_cast<size_t>(i)];
    q.shtMarket = 1;
    q.sCode = code;
    q.price.dNowPrice = 10 + i * 0.1;
    q.price.dPreClose = 10;
    q.stat.shtMarket = 1;
    q.stat.sCode = code;
    stocks.push_back(MonitorStockItem{1, std::wstring(code, code + 6), i + 1});
  }
  store.UpdateMarketCodes(1, 1, "", codes);
  store.UpdateType2StockSimple(frame, data_center::QuoteMergeInfo{"type2StockSimple", 100, 0, 2});
  return stocks;
}

template <class Build>
void Redraw(const data_center::CPTDBEngine& store, DuiLib::CPaintManagerUI& pm, const std::vector<MonitorStockItem>& stocks,
            DuiLib::CContainerUI& list, Build build) {
  list.RemoveAll();
  for (const MonitorStockItem& stock : stocks) {
    DuiLib::CControlUI* row = build();
    monitor_wall::FillMonitorRow(pm, store, row, stock, true);
    list.Add(row);
  }
  if (list.GetCount() != kRows) std::abort();
}

void BM_MonitorRowsLayoutParsedOnce(benchmark::State& state) {
  data_center::CPTDBEngine store;
  const std::vector<MonitorStockItem> stocks = StoredStocks(store);
  DuiLib::CPaintManagerUI pm;
  DuiLib::CVerticalLayoutUI list;
  sector_tools::ItemLayout layout(kRowMarkup);
  for (auto _ : state) Redraw(store, pm, stocks, list, [&] { return layout.Build(&pm); });
}
BENCHMARK(BM_MonitorRowsLayoutParsedOnce)->Unit(benchmark::kMicrosecond);

void BM_MonitorRowsLayoutParsedEachTime(benchmark::State& state) {
  data_center::CPTDBEngine store;
  const std::vector<MonitorStockItem> stocks = StoredStocks(store);
  DuiLib::CPaintManagerUI pm;
  DuiLib::CVerticalLayoutUI list;
  for (auto _ : state) {
    Redraw(store, pm, stocks, list, [&] {
      DuiLib::CDialogBuilder builder;
      return builder.Create(kRowMarkup, nullptr, nullptr, &pm, nullptr);
    });
  }
}
BENCHMARK(BM_MonitorRowsLayoutParsedEachTime)->Unit(benchmark::kMicrosecond);

}  // namespace
