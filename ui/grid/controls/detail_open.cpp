/*
 * Opens a security in its detail view, with the grid's rows as the list to page through. The order
 * is fixed: the row codes give the start position, the position and list make the paging command,
 * and the command's id goes into whichever open call the key and the security's kind select.
 */
#include "ui/grid/controls/detail_open.h"

#include <vector>

#include "base/text/encoding.h"
#include "data_center/store/stock_category.h"
#include "shell/page_tag_handler.h"

namespace {

// The single-stock view keeps the option it shows.
constexpr int kKeepOption = 18;

}  // namespace

void OpenDetailOverRows(GridListDataModel* model, global::IPageTagHandler* handler, int16_t market,
                        const std::string& code, const std::string& name, DetailKey key) {
  IGridDetailPaging* paging = GetGridDetailPaging();
  if (code.empty() || !model || !paging || !handler) return;
  std::vector<StockCodeItem> list;
  model->GetRowCodes(list, 0);
  const int start = paging->GetStockIndexInList(market, code, list);
  // DetailPaging answers -1 for an empty list, so a grid without rows opens nothing. A security
  // missing from 5 rows gives 5 and passes.
  if (start < 0) return;
  const int32_t enter = paging->CreateSingleDetailListEnterCommand(start, list, key, *handler);
  const std::wstring wide_code = AnsiToWide(code);
  const std::wstring wide_name = AnsiToWide(name);
  // F5 has no branch here: it opens by kind like no key at all, and differs only in the command
  // made above.
  if (key == DetailKey::kF1) {
    handler->OpenStockIfSingle(market, wide_code, wide_name, enter);
  } else if (key == DetailKey::kF10) {
    handler->OpenStockByCategory(market, wide_code, wide_name, enter);
  } else if (stockcategory::IsBlock_Ansi(market, code)) {
    handler->ShowBlockStock(wide_code, wide_name, enter, 0, kKeepOption, global::ZBConfigs{});
  } else if (stockcategory::IsShangHaiZhiShu_Ansi(market, code) || stockcategory::IsShenZhenZhiShu_Ansi(market, code)) {
    handler->ShowIndexStock(market, wide_code, wide_name, enter, 0, kKeepOption, global::ZBConfigs{});
  } else {
    handler->ShowSingleStock(market, wide_code, wide_name, enter, 0, kKeepOption, global::ZBConfigs{});
  }
}
