#include "panels/stock/analysis/block_trade_model.h"

#include <utility>

#include "base/text/encoding.h"
#include "base/text/number_unit.h"
#include "win32/format.h"

namespace {

enum Column { kDate = 1, kPrice, kVolume, kAmount, kPremium, kBuyer, kSeller };
constexpr unsigned kCentred = 0x25;
constexpr unsigned kRight = 0x26;

GridColumnDef Def(int id, int width, const wchar_t* title, unsigned format) {
  GridColumnDef def;
  def.id = id;
  def.width = width;
  def.format = format;
  def.title = title;
  return def;
}

}  // namespace

GridModelBlockTrade::GridModelBlockTrade(std::vector<data_web_signal::BlockTradeItem> items) {
  m_vecColumns = {Def(kDate, 90, L"交易日期", kCentred),  Def(kPrice, 70, L"成交价", kRight),
                  Def(kVolume, 90, L"成交量(手)", kRight), Def(kAmount, 90, L"成交额", kRight),
                  Def(kPremium, 70, L"溢价率", kRight),    Def(kBuyer, 180, L"买方营业部", kCentred),
                  Def(kSeller, 180, L"卖方营业部", kCentred)};
  m_vecItems = std::move(items);
}

GridCellData GridModelBlockTrade::CreateRecordCell(const data_web_signal::BlockTradeItem& item, int id) {
  GridCellData cell;
  cell.textColor = hq_colors::kLight;
  cell.format = id == kDate || id == kBuyer || id == kSeller ? kCentred : kRight;
  switch (id) {
    case kDate: cell.text = item.tradeDate; break;
    case kPrice: cell.text = platform::FormatW(L"%.2f", item.dealPrice); break;
    case kVolume: cell.text = FormatInt64WithUnit(item.dealVolume / 100); break;
    case kAmount: cell.text = FormatNumberWithUnit(item.dealAmt); break;
    case kPremium:
      cell.text = platform::FormatW(L"%.2f%%", item.premiumRatio);
      cell.textColor = item.premiumRatio > 0 ? hq_colors::kRed : item.premiumRatio < 0 ? hq_colors::kGreen : hq_colors::kLight;
      break;
    case kBuyer: cell.text = item.buyerName; break;
    case kSeller: cell.text = item.sellerName; break;
    default: break;
  }
  return cell;
}

GridSortKey GridModelBlockTrade::GetSortValue(int row, int id) {
  const data_web_signal::BlockTradeItem* item = ItemAt(row);
  if (!item) return GridSortKey::Invalid();
  switch (id) {
    case kDate: return GridSortKey::Text(WideToAnsi(item->tradeDate));
    case kPrice: return GridSortKey::Double(item->dealPrice);
    case kVolume: return GridSortKey::Int64(item->dealVolume);
    case kAmount: return GridSortKey::Double(item->dealAmt);
    case kPremium: return GridSortKey::Double(item->premiumRatio);
    case kBuyer: return GridSortKey::Text(WideToAnsi(item->buyerName));
    case kSeller: return GridSortKey::Text(WideToAnsi(item->sellerName));
    default: return GridSortKey::Invalid();
  }
}
