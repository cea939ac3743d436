// One stock-watching row: the market's abnormal-move events (the ticks of "888001" in market
// 9) drawn into a row that holds the labels "time", "name", "type" and "value". The detail
// panel's short list and the market's stock-watching page fill their rows with the same
// routine; each builds its rows from its own small layout.
//
// Thread safety: UI thread only.
#pragma once

#include <string>

#include "UIlib.h"
#include "data_center/structs/tick_records.h"

// The row's labels from the event: its minute, the stock's name (highlighted when the stock is
// in the watch-list), the event's kind text and its values in the event's own format. A label
// the row lacks is skipped; a stock the code table does not know keeps the layout's name.
void FillWatchingItem(DuiLib::CControlUI* row, const data_center::structs::TickItem& event);

// The value text of an event: both values, one, or "---", by the event's kind.
std::wstring WatchingValueText(const data_center::structs::TickItem& event);

// The row's user data: the market x 100 followed by the code ("100600000" for 600000 of
// market 1), which reads back as the 32-bit security identifier.
std::wstring WatchingRowUserData(const data_center::structs::TickItem& event);
