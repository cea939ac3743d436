// The rows of the detail panels' tick lists: one row per tick built from a small layout (each
// template read once, each row built again from the markup held) and its three labels filled:
// "tickTime", "tickPrice" coloured against the reference price, "tickAccount" (the volume)
// coloured by the tick's direction.
//
// Thread safety: UI thread only.
#pragma once

#include "UIlib.h"
#include "data_center/structs/records.h"
#include "data_center/structs/tick_records.h"

namespace tick_rows {

inline constexpr const wchar_t* kTickRowXml = L"panel_layout\\TickDataItem.xml";
inline constexpr const wchar_t* kTradeRowXml = L"panel_layout\\TradeDetailsDataItem.xml";

// A row of |xml| (one of the two above); null when the layout does not build.
DuiLib::CControlUI* BuildRow(const wchar_t* xml, DuiLib::CPaintManagerUI* manager);
// Fills the row's labels; false when the price printed empty.
bool FillRow(DuiLib::CPaintManagerUI* manager, DuiLib::CControlUI* row, const data_center::structs::TickItem& tick,
             int decimals, double referencePrice);

}  // namespace tick_rows
