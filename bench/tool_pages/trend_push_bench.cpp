// The sector trend page's work per full-market push: the ten leading-stock items and the nine
// rows of a shown hot-ranking window rebuilt from their item layouts, each reading its stored
// quote and setting its texts, colours and bar, under 1 ms with the layouts parsed once
// (ItemLayout). Anchor in the same run: the same items built by parsing their layouts each time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "UIlib.h"
#include "base/util/date_number_format.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/tools/sector/item_layout.h"

namespace {

namespace structs = data_center::structs;

// Times the rebuilding of two lists of controls from stored quotes, with the way of making each
// item as the only difference between the two benchmarks. StoredCodes puts the quotes in a store
// and returns their codes in order. Rebuild then empties both containers, makes each item through
// the build callback, fills its named children and adds it. One benchmark passes prepared
// ItemLayout objects as that callback, the other a new dialog builder for every item.
constexpr int kLeaders = 10;
// Must not exceed kLeaders: the window's rows read their quotes through the same list of codes,
// which has kLeaders entries.
constexpr int kWindowRows = 9;

// The shapes of the leading-stock item and the window's member row.
constexpr const wchar_t* kLeaderMarkup =
    L"<Window><ListContainerElement height=\"30\"><Label name=\"style_des\" width=\"80\"/><Label name=\"stock_name\" "
    L"width=\"76\"/><Label name=\"now_price\" width=\"60\"/><Label name=\"chg_ratio\" width=\"64\"/><Control width=\"8\"/>"
    L"<HorizontalLayout name=\"style_bar\" width=\"90\"><Label name=\"style_val\" float=\"true\"/></HorizontalLayout>"
    L"<Label name=\"date\" width=\"60\"/></ListContainerElement></Window>";
// Rebuild finds children by these names and uses the result unchecked, so a name must be spelled
// the same in both places, nowPricce included.
constexpr const wchar_t* kMemberMarkup =
    L"<Window><ListContainerElement height=\"59\"><Label name=\"name\" width=\"130\"/><Label name=\"nowPricce\" "
    L"width=\"90\"/><Label name=\"hotVal\"/></ListContainerElement></Window>";

std::vector<std::string> StoredCodes(data_center::CPTDBEngine& store) {
  std::vector<structs::StockHqItem> frame(kLeaders);
  std::vector<std::string> codes;
  char code[8];
  for (int i = 0; i < kLeaders; ++i) {
    std::snprintf(code, sizeof code, "%06d", 600000 + i);
    structs::StockHqItem& q = frame[static_cast<size_t>(i)];
    q.shtMarket = 1;
    q.sCode = code;
    // Prices climb from 10 to 10.9 over a previous close of 10, so the rows show changes from 0 to
    // 9 percent.
    q.price.dNowPrice = 10 + i * 0.1;
    q.price.dPreClose = 10;
    q.stat.shtMarket = 1;
    q.stat.sCode = code;
    codes.push_back(code);
  }
  store.UpdateType2StockSimple(frame, data_center::QuoteMergeInfo{"type2StockSimple", 100, 0, 2});
  return codes;
}

DuiLib::CControlUI* Child(DuiLib::CPaintManagerUI& pm, DuiLib::CControlUI* item, const wchar_t* name) {
  return pm.FindSubControlByName(item, name);
}

// One push's rebuild, with |build| making each item from its markup.
template <class Build>
void Rebuild(data_center::CPTDBEngine& store, DuiLib::CPaintManagerUI& pm, const std::vector<std::string>& codes,
             DuiLib::CContainerUI& leaders, DuiLib::CContainerUI& members, Build build) {
  // Clearing comes first, since the containers live across passes and would otherwise keep
  // growing. DuiLib containers delete their children by default, so freeing the previous pass's
  // items is part of the time.
  leaders.RemoveAll();
  members.RemoveAll();
  structs::HStockHq hq;
  for (int i = 0; i < kLeaders; ++i) {
    DuiLib::CControlUI* item = build(0);
    store.GetCurrStockData(1, codes[static_cast<size_t>(i)], hq);
    Child(pm, item, L"style_des")->SetText(L"大盘价值");
    Child(pm, item, L"stock_name")->SetText(L"浦发银行");
    Child(pm, item, L"now_price")->SetText(FormatDecimal(2, hq.dNowPrice).c_str());
    wchar_t text[32];
    std::swprintf(text, 32, L"%.2f%%", hq.dChangePercent);
    Child(pm, item, L"chg_ratio")->SetText(text);
    DuiLib::CControlUI* bar = Child(pm, item, L"style_val");
    bar->SetText(L"30");
    // The sides are fractions of the parent bar: the right edge shrinks from 0.9 for i = 0 to 0.45
    // for i = 9. This relies on the label being marked float in the markup.
    bar->SetFloatPercent(DuiLib::TPercentInfo{0, 0.2, 0.9 - i * 0.05, 0.8});
    Child(pm, item, L"date")->SetText(L"20261217");
    // The container takes ownership here. An item that was built but not added would leak on every
    // pass.
    leaders.Add(item);
  }
  for (int i = 0; i < kWindowRows; ++i) {
    DuiLib::CControlUI* row = build(1);
    store.GetCurrStockData(1, codes[static_cast<size_t>(i)], hq);
    Child(pm, row, L"name")->SetText(L"浦发银行");
    Child(pm, row, L"nowPricce")->SetText(FormatDecimal(2, hq.dNowPrice).c_str());
    Child(pm, row, L"hotVal")->SetText(std::to_wstring(90 - i).c_str());
    members.Add(row);
  }
  // There is no benchmark state here to report to, so a wrong count ends the process.
  if (leaders.GetCount() != kLeaders || members.GetCount() != kWindowRows) std::abort();
}

void BM_TrendPushRowsLayoutsParsedOnce(benchmark::State& state) {
  data_center::CPTDBEngine store;
  const std::vector<std::string> codes = StoredCodes(store);
  // Declared before the containers, so it is destroyed after them and their controls, which refer
  // to it.
  DuiLib::CPaintManagerUI pm;
  DuiLib::CVerticalLayoutUI leaders, members;
  // Made outside the loop, so the layouts carry over from one pass to the next.
  sector_tools::ItemLayout leader(kLeaderMarkup), member(kMemberMarkup);
  for (auto _ : state) {
    // Kind 0 is a leading-stock item and kind 1 a window row, as Rebuild passes them.
    Rebuild(store, pm, codes, leaders, members,
            [&](int kind) { return kind == 0 ? leader.Build(&pm) : member.Build(&pm); });
  }
}
BENCHMARK(BM_TrendPushRowsLayoutsParsedOnce)->Unit(benchmark::kMicrosecond);

void BM_TrendPushRowsLayoutsParsedEachTime(benchmark::State& state) {
  data_center::CPTDBEngine store;
  const std::vector<std::string> codes = StoredCodes(store);
  DuiLib::CPaintManagerUI pm;
  DuiLib::CVerticalLayoutUI leaders, members;
  for (auto _ : state) {
    Rebuild(store, pm, codes, leaders, members, [&](int kind) {
      // The builder lasts for one item, so a pass parses markup 19 times: 10 leaders and 9 rows.
      // The control it returns outlives it and goes to a container.
      DuiLib::CDialogBuilder builder;
      return builder.Create(kind == 0 ? kLeaderMarkup : kMemberMarkup, nullptr, nullptr, &pm, nullptr);
    });
  }
}
BENCHMARK(BM_TrendPushRowsLayoutsParsedEachTime)->Unit(benchmark::kMicrosecond);

}  // namespace
