// MarketThmrSstcFrame: the modal list of the themes a stock belongs to, numbered in order, under
// the stock's name. The star chart page's grid menu and the top-trader and limit-up pages open
// it through the themes opener, which creates it by its class name.
//
// Thread safety: UI thread only.
#pragma once

#include <string>
#include <vector>

#include "panels/market/common/stock_themes.h"
#include "shell/frame_base.h"

class MarketThmrSstcFrame : public duilib_base::FrameBase, public market_common::ThemesTopicList {
 public:
  static constexpr const wchar_t* kItemLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\thmr_sstc_list_item.xml";

  // Empties the list and adds one numbered row per topic; a row that cannot be built is left
  // out and its number goes to the next topic.
  void SetTopicList(const std::vector<std::wstring>& topics) override;

 protected:
  DuiLib::CDuiString GetSkinFile() override;
  void Notify(DuiLib::TNotifyUI& msg) override;
  // One row of the list; null when the row layout cannot be built.
  virtual DuiLib::CControlUI* BuildItem();
};

namespace picking_starchart {
// The start-up's frame table entry of the themes window.
std::unique_ptr<duilib_base::FrameBase> MakeThemesFrame();
}  // namespace picking_starchart
