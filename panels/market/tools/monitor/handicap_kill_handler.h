// What the order-book monitor wall's page takes from its controller: the list of stocks it shows,
// after every change of it and after every full-market quote push.
//
// Thread safety: UI thread only.
#pragma once

#include <vector>

#include "watchlist/monitor_stock_db.h"

class IHqToolHandicapKillHanlder {
 public:
  // |list| is valid for the call only. |rebuildWall|: the checked stocks on the wall may have
  // changed (a delete, a change of the watch-list part); false after a push or an add, when
  // only the rows' values are new.
  virtual void UpdateMonitorStockList(const std::vector<MonitorStockItem>& list, bool rebuildWall) = 0;

 protected:
  ~IHqToolHandicapKillHanlder() = default;
};
