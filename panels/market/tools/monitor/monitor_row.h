// Filling one row of the monitor wall's list from the store: the check box (the stock's code as
// its user data, its market as its tag), the row number, name and code, and the price and change
// ratio of the stock's stored quote with their colours. A row that lacks one of its six controls
// is left as built.
//
// Thread safety: UI thread only.
#pragma once

#include "UIlib.h"
#include "watchlist/monitor_stock_db.h"

namespace data_center {
class CPTDBEngine;
}

namespace monitor_wall {

void FillMonitorRow(DuiLib::CPaintManagerUI& manager, const data_center::CPTDBEngine& store, DuiLib::CControlUI* row,
                    const MonitorStockItem& stock, bool checked);

}  // namespace monitor_wall
