/*
 * Draws the first two order queue records of a push into the tiles and labels of the side each one
 * names. ShowOrderQueue picks the side, FillOrderQueueTiles rebuilds its tiles from the single
 * orders, and ShowLabels writes the summary. Tiles are built anew each time, while the labels
 * persist between pushes and have their colours set again on both the filled and the dashed path.
 */
#include "panels/stock/trade_lists/order_queue.h"

#include <cstdio>
#include <string>

#include "base/text/number_unit.h"
#include "charts/common/price_color.h"
#include "panels/stock/trade_lists/trade_rows.h"

namespace structs = data_center::structs;

namespace trade_lists {

namespace {

// A record with this order count is treated as having no count, the same as zero or less.
constexpr int64_t kInvalidCount = 87654321;
constexpr size_t kRecordsShown = 2;
constexpr DWORD kCountColour = 0xFFFDBE41;
constexpr DWORD kAverageColour = 0xFFFFFFFF;

// The state is matched as a whole value, not bit by bit: 3 matches no case and leaves the tile
// plain.
void StyleTile(DuiLib::CControlUI* price, DuiLib::CControlUI* cancel, int32_t state, DWORD sideColour) {
  switch (state) {
    case 1:
      SetTextColour(price, kCancelledText);
      break;
    case 2:
      cancel->SetBkColor(sideColour);
      cancel->SetVisible(true);
      break;
    case 4:
      price->SetBkColor(sideColour);
      break;
    case 8:
      SetTextColour(price, kBrownText);
      break;
    case 16:
      price->SetBorderSize(1);
      price->SetBorderColor(sideColour);
      break;
    default:
      break;
  }
}

void ShowLabels(DuiLib::CControlUI* root, bool buy, const structs::OrderQueueItem& record, const QueueLook& look) {
  DuiLib::CPaintManagerUI* manager = root ? root->GetManager() : nullptr;
  if (!manager) return;
  DuiLib::CControlUI* price = manager->FindSubControlByName(root, buy ? L"buyPrice" : L"sellPrice");
  DuiLib::CControlUI* count = manager->FindSubControlByName(root, buy ? L"buyCount" : L"sellCount");
  DuiLib::CControlUI* average = manager->FindSubControlByName(root, buy ? L"buyAverage" : L"sellAverage");
  // The three labels are written together or not at all.
  if (!price || !count || !average) return;
  // Suspension dashes only the labels; the caller has already filled the tiles from the same
  // record.
  if (look.suspended || record.vOrders.empty()) {
    for (DuiLib::CControlUI* label : {price, count, average}) {
      label->SetAttribute(L"textcolor", L"#FFBCBFC4");
      label->SetText(L"---");
    }
    return;
  }
  price->SetAttribute(L"textcolor", GetPriceColorStr(record.dPrice, look.reference));
  price->SetText(PriceText(record.dPrice, look.decimals).c_str());
  SetTextColour(count, kCountColour);
  count->SetText((FormatInt64WithUnit(record.lVolume) + L"手").c_str());
  SetTextColour(average, kAverageColour);
  // Guards the division: a volume of 1000 over 8 orders gives 125.00, and a missing count gives
  // 0.00.
  const bool noCount = record.lOrderCount <= 0 || record.lOrderCount == kInvalidCount;
  const float each = noCount ? 0.0f : static_cast<float>(record.lVolume) / static_cast<float>(record.lOrderCount);
  wchar_t text[64];
  std::swprintf(text, 64, L"%.2f手/笔", static_cast<double>(each));
  average->SetText(text);
}

}  // namespace

void FillOrderQueueTiles(DuiLib::CContainerUI* tiles, const std::vector<structs::OrderQueueEntry>& orders, bool sellSide,
                         DuiLib::CPaintManagerUI* manager) {
  if (!tiles) return;
  tiles->RemoveAll();
  const DWORD sideColour = sellSide ? kSellTileColour : kBuyTileColour;
  for (const structs::OrderQueueEntry& order : orders) {
    DuiLib::CControlUI* tile = BuildRow(kTileXml, manager);
    // If a tile cannot be built, those already added stay and the remaining orders are not shown.
    if (!tile) return;
    tiles->Add(tile);
    DuiLib::CControlUI* price = Child(tile, L"price");
    DuiLib::CControlUI* cancel = Child(tile, L"delete");
    // A tile without both parts stays in the layout, with no volume or styling set.
    if (!price || !cancel) continue;
    // The volume whole: an order of billions of shares is not cut to 32 bits.
    price->SetText(std::to_wstring(order.lVolume).c_str());
    StyleTile(price, cancel, order.iState, sideColour);
  }
}

void ShowOrderQueue(DuiLib::CControlUI* root, DuiLib::CContainerUI* buyTiles, DuiLib::CContainerUI* sellTiles,
                    const std::vector<structs::OrderQueueItem>& records, const QueueLook& look) {
  DuiLib::CPaintManagerUI* manager = root ? root->GetManager() : nullptr;
  if (!manager) return;
  // A skipped record still uses up one of the two places. A side that no record names keeps its
  // previous tiles and labels, and if both records name one side, the second overwrites the first.
  for (size_t i = 0; i < records.size() && i < kRecordsShown; ++i) {
    const structs::OrderQueueItem& record = records[i];
    if (record.cSide != 1 && record.cSide != 2) continue;
    const bool buy = record.cSide == 1;
    // A null layout skips only the tiles; the labels below are still updated.
    FillOrderQueueTiles(buy ? buyTiles : sellTiles, record.vOrders, !buy, manager);
    ShowLabels(root, buy, record, look);
  }
}

}  // namespace trade_lists
