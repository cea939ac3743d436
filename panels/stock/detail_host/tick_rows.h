// The rows of the detail panels' level-1 tick lists (built with trade_lists::BuildRow from the
// two layouts below) and their three labels: "tickTime", "tickPrice" coloured against the
// reference price, "tickAccount" (the volume) coloured by the tick's direction.
//
// Thread safety: UI thread only.
#pragma once

#include "UIlib.h"
#include "data_center/structs/records.h"
#include "data_center/structs/tick_records.h"

namespace tick_rows {

inline constexpr const wchar_t* kTickRowXml = L"panel_layout\\TickDataItem.xml";
inline constexpr const wchar_t* kTradeRowXml = L"panel_layout\\TradeDetailsDataItem.xml";

// Fills the row's labels; false when the price printed empty.
bool FillRow(DuiLib::CPaintManagerUI* manager, DuiLib::CControlUI* row, const data_center::structs::TickItem& tick,
             int decimals, double referencePrice);

}  // namespace tick_rows
