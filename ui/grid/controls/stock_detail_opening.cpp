/*
 * Opens a picked security on a detail page. The rows give its position, the position gives a
 * paging command, and the id that command returns goes into the single handler call that opens the
 * page. The order matters because every opening call needs that id. Callers with a grid model
 * enter through OpenDetailOverRows, which collects the rows and delegates.
 */
#include "ui/grid/controls/stock_detail_opening.h"

#include "base/text/encoding.h"
#include "data_center/store/stock_category.h"
#include "shell/page_tag_handler.h"

namespace {

// Source code of the page openings that start from a grid.
constexpr int kGridSource = 18;

}  // namespace

bool OpenStockDetail(global::IPageTagHandler& handler, int16_t market, const std::string& code,
                     const std::string& name, const std::vector<StockCodeItem>& rows, DetailKey key) {
  IGridDetailPaging* paging = GetGridDetailPaging();
  if (!paging || code.empty()) return false;
  const int start = paging->GetStockIndexInList(market, code, rows);
  if (start < 0) return false;
  const int32_t enter = paging->CreateSingleDetailListEnterCommand(start, rows, key, handler);
  const std::wstring wide_code = AnsiToWide(code);
  const std::wstring wide_name = AnsiToWide(name);
  const bool f1 = key == DetailKey::kF1;
  const bool f10 = key == DetailKey::kF10;
  // Sector and index checks matter only without F1 or F10: sector 880301 with F10 goes to
  // OpenStockByCategory, while F5 opens the same page as no key.
  if (!f1 && !f10 && stockcategory::IsBlock_Ansi(market, code)) {
    handler.ShowBlockStock(wide_code, wide_name, enter, 0, kGridSource, global::ZBConfigs{});
  } else if (f1) {
    handler.OpenStockIfSingle(market, wide_code, wide_name, enter);
  } else if (f10) {
    handler.OpenStockByCategory(market, wide_code, wide_name, enter);
  } else if (stockcategory::IsShangHaiZhiShu_Ansi(market, code) || stockcategory::IsShenZhenZhiShu_Ansi(market, code)) {
    handler.ShowIndexStock(market, wide_code, wide_name, enter, 0, kGridSource, global::ZBConfigs{});
  } else {
    handler.ShowSingleStock(market, wide_code, wide_name, enter, 0, kGridSource, global::ZBConfigs{});
  }
  return true;
}

bool OpenDetailOverRows(GridListDataModel* model, global::IPageTagHandler* handler, int16_t market,
                        const std::string& code, const std::string& name, DetailKey key) {
  // Tested before the handler is dereferenced below, so a window without a handler is a plain
  // false.
  if (!model || !handler) return false;
  std::vector<StockCodeItem> rows;
  model->GetRowCodes(rows, 0);
  return OpenStockDetail(*handler, market, code, name, rows, key);
}
