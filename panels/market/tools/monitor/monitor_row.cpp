/*
 * Draws one monitored stock into a row already built from the layout. The row's controls are found
 * by name, the stock's name and quote are read from the store under the narrow form of its code,
 * and QuoteCellsOf turns the quote into the texts and colours that SetLabel puts on the row.
 */
#include "panels/market/tools/monitor/monitor_row.h"

#include <string>

#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/tools/monitor/monitor_row_cells.h"

namespace monitor_wall {

namespace {

// The text goes to any control, the colour to a CLabelUI alone; another kind keeps its layout's
// colour.
void SetLabel(DuiLib::CControlUI* label, const std::wstring& text, DWORD colour) {
  label->SetText(text.c_str());
  if (auto* l = dynamic_cast<DuiLib::CLabelUI*>(label)) l->SetTextColor(colour);
}

}  // namespace

void FillMonitorRow(DuiLib::CPaintManagerUI& manager, const data_center::CPTDBEngine& store, DuiLib::CControlUI* row,
                    const MonitorStockItem& stock, bool checked) {
  auto find = [&](const wchar_t* name) { return manager.FindSubControlByName(row, name); };
  auto* check = dynamic_cast<DuiLib::COptionUI*>(find(L"monitor_stock_check"));
  DuiLib::CControlUI* num = find(L"num");
  DuiLib::CControlUI* name = find(L"name");
  DuiLib::CControlUI* code = find(L"code");
  DuiLib::CControlUI* price = find(L"now_price");
  DuiLib::CControlUI* ratio = find(L"chg_ratio");
  // Checked before the first write, so a row is never left half filled with one stock's data.
  if (!check || !num || !name || !code || !price || !ratio) return;
  check->SetUserData(stock.code.c_str());
  check->SetTag(static_cast<UINT_PTR>(stock.market));
  // Set without its change: the row is being drawn, not checked by the user.
  check->Selected(checked, false);
  num->SetText(std::to_wstring(stock.rowNumber).c_str());
  code->SetText(stock.code.c_str());
  const std::string narrow = WideToAnsi(stock.code);
  data_center::MarketCodeInfo info;
  // A code the table lacks keeps the layout's text.
  if (store.IsStockCodeExist(stock.market, narrow) && store.GetMarketCodeInfo(stock.market, narrow, info)) {
    name->SetText(AnsiToWide(info.sName).c_str());
  }
  data_center::structs::HStockHq hq;
  // QuoteCellsOf decides from the prices in hq whether there is a quote to show, so a missing
  // price ends as "---".
  store.GetCurrStockData(stock.market, narrow, hq);
  const QuoteCells cells = QuoteCellsOf(hq);
  SetLabel(price, cells.price, cells.price_colour);
  SetLabel(ratio, cells.ratio, cells.ratio_colour);
}

}  // namespace monitor_wall
