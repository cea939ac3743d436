// The market side of the overview dashboard: what the page does with the two breadth quotes
// (888002 counts, 888201 distribution) and the three ranking answers its controller delivers.
// It draws the "barchart" control and fills the ranking tiles found under the page, and runs the
// one-second flash timer on the page: the page passes its "timer" notices to OnTimer.
// UI thread only.
#pragma once

#include "UIlib.h"
#include "data_center/structs/rank_records.h"
#include "data_center/structs/records.h"
#include "panels/market/overview/dashboard/breadth_chart_data.h"
#include "panels/market/overview/dashboard/rank_tiles.h"

namespace market_tools {
struct OpenerRules;
}

namespace dashboard {

// Which security types the dashboard opens on which view (indexes, sectors, stocks).
const market_tools::OpenerRules& DashboardOpenerRules();

constexpr UINT kRankFlashTimer = 12331;
constexpr UINT kRankFlashMs = 1000;

class DashboardMarketSide {
 public:
  // `page` must stay alive and live in a paint manager while answers come.
  explicit DashboardMarketSide(DuiLib::CControlUI* page);

  void OnUpDownStatQuote(const data_center::structs::HStockHq& quote);
  void OnUpDownDistQuote(const data_center::structs::HStockHq& quote);
  void OnHotBlockRank(const data_center::structs::GetZhRank_ans& answer);
  void OnShAgRank(const data_center::structs::GetZhRank_ans& answer);
  void OnSzAgRank(const data_center::structs::GetZhRank_ans& answer);
  // A timer notice of the page; true when it was the flash timer (the tiles then rest).
  bool OnTimer(UINT id);
  // A new trading day: every tile back to "---".
  void ResetRankLists();
  // A notice of a ranking tile: a double-click opens the tile's security in code-table paging
  // and deselects the tile; false only when the security is not in the code table. Other
  // notices pass (true).
  bool OpenRankStock(DuiLib::TNotifyUI& msg);

 private:
  void OnRank(RankList list, const data_center::structs::GetZhRank_ans& answer);
  void DrawBreadthChart();

  DuiLib::CControlUI* page_;
  data_center::structs::HStockHqExt counts_;
  data_center::structs::HStockHqExt distribution_;
  BreadthChartBuilder breadth_;
  RankTiles tiles_;
};

}  // namespace dashboard
