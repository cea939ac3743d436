// The rows of the level-2 trade-detail columns: one transaction each, and with order
// restoration the sell and the buy order behind it. Consecutive trades of one order are framed
// together in their side's colour (top on the first, bottom on the last, sides on all) with the
// order's total shown once, on the group's middle row; a large order gets a tinted background.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "UIlib.h"
#include "data_center/structs/level2_records.h"
#include "panels/stock/trade_lists/order_totals.h"
#include "panels/stock/trade_lists/trade_rows.h"

namespace trade_lists {

constexpr const wchar_t* kTradeTransRowXml = L"panel_layout\\TradeTranDataItem.xml";
constexpr const wchar_t* kTradeTickRowXml = L"panel_layout\\TradeTickDataItem.xml";
constexpr int kTradeRowHeight = 30;
constexpr DWORD kColumnHighlight = 0xB4373A40;
// An order is large above 1000 hands or 200,000 in money.
constexpr int64_t kLargeOrderShares = 1000 * 100;
constexpr double kLargeOrderMoney = 200000.0;

// Where a row stands in the order groups of its column.
struct OrderGroupFlags {
  bool sellStart = false, buyStart = false;
  bool sellEnd = false, buyEnd = false;
  bool showSellNumber = false, showBuyNumber = false;
  bool sellTop = true, buyTop = true;
};

// The flags of record |index| in a column showing records |columnFirst| to |columnEnd|.
// |sellLabel| and |buyLabel| carry, across the column, the row that shows each group's total:
// the middle of the group's run.
OrderGroupFlags ComputeOrderGroupFlags(const std::vector<data_center::structs::TransDataItem>& records, int index,
                                       int columnFirst, int columnEnd, int* sellLabel, int* buyLabel);

// What a row is filled with besides its record.
struct TransRowContext {
  RowLook look;
  bool restoration = true;
  bool firstOfColumn = false;
  bool firstColumn = false;
  // The previous row of the column ended a framed group of that side.
  bool previousSellFrame = false;
  bool previousBuyFrame = false;
  // The record before this one among all records; null for the first.
  const data_center::structs::TransDataItem* previous = nullptr;
};

// Fills |row| (a TradeTranDataItem row); |flags| may lose its top flags when the previous row
// already closes a frame. False (the row left blank) when one of its controls is missing.
bool FillTransactionRow(DuiLib::CControlUI* row, const data_center::structs::TransDataItem& record,
                        OrderGroupFlags& flags, const TransRowContext& context, const OrderTotals& totals);

// The float percents of a row's or a header's two parts: the trade's own and the orders'.
void SplitRestoration(DuiLib::CControlUI* normal, DuiLib::CControlUI* restore, bool restoration);

}  // namespace trade_lists
