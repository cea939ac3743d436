// MarketHuShenToolExecMonitorPoolPanel: the executives' monitoring pool page, sub-page type 0
// of the executives' container: a short and a long term of stocks traded by their executives,
// each term from its own files, with the day picker between its one-trading-day steps, the
// periods and the filter box, the charts and the trade list of the increase pool, and the
// pool's explanation link (ExecPoolPage).
//
// Thread safety: UI thread only.
#pragma once

#include "panels/market/tools/exec/exec_pool_page.h"

namespace exec_pages {

class MarketHuShenToolExecMonitorPoolPanel : public ExecPoolPage {
 public:
  static constexpr int kSubPageType = 0;
  static constexpr wchar_t kLayout[] =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_exec_monitor_pool_panel.xml";

  explicit MarketHuShenToolExecMonitorPoolPanel(const PageCreateContext& context)
      : ExecPoolPage(context, ExecPool::kMonitor, kLayout) {}
};

}  // namespace exec_pages
