// MarketHuShenToolExecAddPositionPanel: the executives' increase pool page, sub-page type 1 of
// the executives' container: the stocks whose executives bought, by stock, with the
// watch-list and below-cost options, the success pie and the return-range bars (ExecPoolPage).
//
// Thread safety: UI thread only.
#pragma once

#include "panels/market/tools/exec/exec_pool_page.h"

namespace exec_pages {

class MarketHuShenToolExecAddPositionPanel : public ExecPoolPage {
 public:
  static constexpr int kSubPageType = 1;
  static constexpr wchar_t kLayout[] =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_exec_add_position_panel.xml";

  explicit MarketHuShenToolExecAddPositionPanel(const PageCreateContext& context)
      : ExecPoolPage(context, ExecPool::kIncrease, kLayout) {}
};

}  // namespace exec_pages
