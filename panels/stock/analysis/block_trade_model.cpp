/*
 * Turns a list of block-trade records into grid cells and sort keys. The constructor sets up the
 * columns and takes over the records; cells and sort keys are then asked for by column id, and
 * both switches use the ids from the column list. Cells carry rounded or scaled text while sort
 * keys come from the raw fields, so formatting does not affect the order.
 */
#include "panels/stock/analysis/block_trade_model.h"

#include <utility>

#include "base/text/encoding.h"
#include "base/text/number_unit.h"
#include "win32/format.h"

namespace block_trade_model_local {

// A new column needs an entry in the constructor's list and in both switches; without a case its
// cell stays blank and its sort key is invalid.
enum BlockTradeColumnId { kBtDate = 1, kBtPrice, kBtVolume, kBtAmount, kBtPremium, kBtBuyer, kBtSeller };
constexpr unsigned kBtCentred = 0x25;
constexpr unsigned kBtRight = 0x26;

GridColumnDef BlockTradeColumn(int id, int width, const wchar_t* title, unsigned format) {
  GridColumnDef def;
  def.id = id;
  def.width = width;
  def.format = format;
  def.title = title;
  return def;
}

}  // namespace block_trade_model_local

using namespace block_trade_model_local;

GridModelBlockTrade::GridModelBlockTrade(std::vector<data_web_signal::BlockTradeItem> items) {
  m_vecColumns = {BlockTradeColumn(kBtDate, 90, L"交易日期", kBtCentred),  BlockTradeColumn(kBtPrice, 70, L"成交价", kBtRight),
                  BlockTradeColumn(kBtVolume, 90, L"成交量(手)", kBtRight), BlockTradeColumn(kBtAmount, 90, L"成交额", kBtRight),
                  BlockTradeColumn(kBtPremium, 70, L"溢价率", kBtRight),    BlockTradeColumn(kBtBuyer, 180, L"买方营业部", kBtCentred),
                  BlockTradeColumn(kBtSeller, 180, L"卖方营业部", kBtCentred)};
  // The parameter is already the model's own copy, so moving it leaves the caller's list
  // untouched.
  m_vecItems = std::move(items);
}

GridCellData GridModelBlockTrade::CreateRecordCell(const data_web_signal::BlockTradeItem& item, int id) {
  GridCellData cell;
  cell.textColor = hq_colors::kLight;
  cell.format = id == kBtDate || id == kBtBuyer || id == kBtSeller ? kBtCentred : kBtRight;
  switch (id) {
    case kBtDate: cell.text = item.tradeDate; break;
    case kBtPrice: cell.text = platform::FormatW(L"%.2f", item.dealPrice); break;
    // The title counts in hands of 100, so the volume is divided first and the remainder dropped:
    // 12345 gives 123 hands.
    case kBtVolume: cell.text = FormatInt64WithUnit(item.dealVolume / 100); break;
    case kBtAmount: cell.text = FormatNumberWithUnit(item.dealAmt); break;
    case kBtPremium:
      cell.text = platform::FormatW(L"%.2f%%", item.premiumRatio);
      // The colour follows the unrounded ratio, so 0.004 prints as 0.00% but is still red; exactly
      // zero stays light.
      cell.textColor = item.premiumRatio > 0 ? hq_colors::kRed : item.premiumRatio < 0 ? hq_colors::kGreen : hq_colors::kLight;
      break;
    case kBtBuyer: cell.text = item.buyerName; break;
    case kBtSeller: cell.text = item.sellerName; break;
    default: break;
  }
  return cell;
}

GridSortKey GridModelBlockTrade::GetSortValue(int row, int id) {
  const data_web_signal::BlockTradeItem* item = ItemAt(row);
  if (!item) return GridSortKey::Invalid();
  switch (id) {
    case kBtDate: return GridSortKey::Text(WideToAnsi(item->tradeDate));
    case kBtPrice: return GridSortKey::Double(item->dealPrice);
    // Sorts on the undivided volume, so 12345 and 12399 keep an order although both come to 123
    // hands.
    case kBtVolume: return GridSortKey::Int64(item->dealVolume);
    case kBtAmount: return GridSortKey::Double(item->dealAmt);
    case kBtPremium: return GridSortKey::Double(item->premiumRatio);
    case kBtBuyer: return GridSortKey::Text(WideToAnsi(item->buyerName));
    case kBtSeller: return GridSortKey::Text(WideToAnsi(item->sellerName));
    default: return GridSortKey::Invalid();
  }
}
