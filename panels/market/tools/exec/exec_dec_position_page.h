// MarketHuShenToolExecDecPositionPanel: the executives' decrease pool page, sub-page type 2 of
// the executives' container: the stocks whose executives sold, in file order (a stock listed
// twice is two rows), with the text and the three period thresholds of the filter box, no
// options and no charts but the K-line chart, and the sales in the trade list (ExecPoolPage).
//
// Thread safety: UI thread only.
#pragma once

#include "panels/market/tools/exec/exec_pool_page.h"

namespace exec_pages {

class MarketHuShenToolExecDecPositionPanel : public ExecPoolPage {
 public:
  static constexpr int kSubPageType = 2;
  static constexpr wchar_t kLayout[] =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_exec_dec_position_panel.xml";

  explicit MarketHuShenToolExecDecPositionPanel(const PageCreateContext& context)
      : ExecPoolPage(context, ExecPool::kDecrease, kLayout) {}
};

}  // namespace exec_pages
