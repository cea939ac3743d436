/*
 * Opens the detail page of a listed security and hands it the list's visible rows to page through.
 * The rows are turned into market and code pairs, the position of the opened security among them
 * is looked up, and both go into a command registered with the page handler. The handler's id for
 * that command then goes to whichever page suits the security.
 */
#include "panels/market/common/stock_detail_opener.h"

#include <memory>

#include "base/text/encoding.h"
#include "data_center/security_id.h"
#include "data_center/store/stock_category.h"
#include "shell/page_tag_handler.h"
#include "shell/ui_signals.h"
#include "ui/grid/controls/detail_paging.h"
#include "webapi/number_text.h"

namespace market_common {

namespace {
// What the detail page is told it was opened from: a list page.
constexpr uint16_t kListSource = 18;
}  // namespace

std::vector<StockCodeItem> VisibleRowStocks(DuiLib::CListUI* list) {
  std::vector<StockCodeItem> stocks;
  if (!list) return stocks;
  for (int i = 0; i < list->GetCount(); ++i) {
    DuiLib::CControlUI* row = list->GetItemAt(i);
    if (!row || !row->IsVisible()) continue;
    // A row without a security (a group header, a row still loading) has nothing to page to.
    const int32_t id = CStringToInt(row->GetUserData().GetData());
    if (id == 0) continue;
    const data_center::structs::StkInfo stock = data_center::SecurityIDToStock(id);
    StockCodeItem item;
    item.market = static_cast<uint16_t>(stock.market);
    item.code = AnsiToWide(stock.code);
    bool seen = false;
    // A linear search keeps the list order. The market is compared too, since the same code in two
    // markets is two securities.
    for (const StockCodeItem& s : stocks) seen = seen || (s.market == item.market && s.code == item.code);
    if (!seen) stocks.push_back(std::move(item));
  }
  return stocks;
}

void OpenStockDetailFromList(DuiLib::CListUI* list, int16_t market, const std::string& code,
                             const std::string& name) {
  if (!list || code.empty() || name.empty()) return;
  const std::vector<StockCodeItem> stocks = VisibleRowStocks(list);
  // The index is taken from the deduplicated list, not from the row number: hidden, empty or
  // repeated rows would shift it.
  const int start = GetStockIndexInList(market, code, stocks);
  std::unique_ptr<SingleDetailPanelEnterBase> command;
  CreateSingleDetailListEnterCommand(start, stocks, &command);
  global::IPageTagHandler* handler = GetDefaultPageTagHandler();
  if (!handler) return;
  // The command must be registered before a page is shown, because each Show call refers to it by
  // this id. Ownership passes to the handler here.
  const int32_t command_id = handler->UpdateShowSingleDetailEnterInfo(std::move(command));
  const std::wstring wide_code = AnsiToWide(code);
  const std::wstring wide_name = AnsiToWide(name);
  if (stockcategory::IsBlock_Ansi(market, code)) {
    handler->ShowBlockStock(wide_code, wide_name, command_id, 0, kListSource, global::ZBConfigs());
  } else if (stockcategory::IsShangHaiZhiShu_Ansi(market, code) || stockcategory::IsShenZhenZhiShu_Ansi(market, code)) {
    handler->ShowIndexStock(market, wide_code, wide_name, command_id, 0, kListSource, global::ZBConfigs());
  } else {
    handler->ShowSingleStock(market, wide_code, wide_name, command_id, 0, kListSource, global::ZBConfigs());
  }
}

}  // namespace market_common
