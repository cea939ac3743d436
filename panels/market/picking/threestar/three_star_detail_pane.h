// ThreeStarDetailPane: the three-star page's right pane, the records behind each signal of the
// condition for the selected stock. Five sections, each in its own frame: private-fund holders
// and top-trader seats as lists, executives' changes and block trades as cards tiled in one or
// two columns by the pane's width, and the public funds' holding of the latest quarter. A
// section shows when its signal is in the condition and the reply has its records; the
// public-fund section shows whenever its signal is asked for.
//
// Thread safety: UI thread only.
#pragma once

#include <cstddef>

#include "UIlib.h"
#include "panels/market/picking/threestar/three_star_condition.h"
#include "webapi/web_records.h"

namespace three_star {

// The card layout of a tiled section: two columns of 380 when there is more than one card and
// the pane is wider than the two; the heights follow the rows.
struct Tiling {
  int width = 0;  // of the container
  int rows = 0;
  int container_height = 0;  // the executive section sizes its container too
  int frame_height = 0;
};
Tiling TileCards(int pane_width, size_t cards, int card_height);

class ThreeStarDetailPane {
 public:
  static constexpr const wchar_t* kHolderItem =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_th_flowers_smzc_list_item.xml";
  static constexpr const wchar_t* kSeatItem =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_th_flowers_xwyd_list_item.xml";
  static constexpr const wchar_t* kExecutiveItem =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_th_flowers_ggzc_list_item.xml";
  static constexpr const wchar_t* kBlockTradeItem =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_th_flowers_dzjy_list_item.xml";
  static constexpr const wchar_t* kPublicFundItem =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_th_flowers_gmcg_list_item.xml";

  static constexpr DWORD kRiseColor = 0xFFEA2827;
  static constexpr DWORD kFallColor = 0xFF31ED24;
  static constexpr DWORD kSeatFlatColor = 0xC4BFBC;
  static constexpr DWORD kBlockTradeFlatColor = 0xFFE5E5E5;

  // Finds the pane's controls below |page|; any of them may be missing.
  void Attach(DuiLib::CControlUI* page);
  DuiLib::CControlUI* right() const { return right_; }

  // Hides every section and empties the tiled ones.
  void Clear();
  // Lays out |reply| for the condition's |flags|. False when a section has no frame: the
  // handling stops there. |any| tells whether anything is to be shown.
  bool Fill(const data_web_signal::GetThreeStarDetailRsp& reply, const Selection& flags, bool& any);
  // The pane's width changed: the tiled sections take their columns again.
  void Relayout(const data_web_signal::GetThreeStarDetailRsp& reply);

 private:
  DuiLib::CControlUI* Build(const wchar_t* layout) const;
  DuiLib::CControlUI* Find(DuiLib::CControlUI* in, const wchar_t* name) const;
  void SetLabel(DuiLib::CControlUI* item, const wchar_t* name, const std::wstring& text, bool tooltip = false) const;
  void SetColor(DuiLib::CControlUI* item, const wchar_t* name, DWORD color) const;
  void FillList(DuiLib::CListUI* list, size_t count, const wchar_t* layout,
                void (ThreeStarDetailPane::*fill)(DuiLib::CControlUI*, size_t, const data_web_signal::GetThreeStarDetailRsp&) const,
                const data_web_signal::GetThreeStarDetailRsp& reply);
  void FillSeat(DuiLib::CControlUI* item, size_t j, const data_web_signal::GetThreeStarDetailRsp& reply) const;
  void FillHolder(DuiLib::CControlUI* item, size_t i, const data_web_signal::GetThreeStarDetailRsp& reply) const;
  void FillExecutive(DuiLib::CControlUI* item, const data_web_signal::ThreeStarManageItem& record) const;
  void FillBlockTrade(DuiLib::CControlUI* item, const data_web_signal::ThreeStarBlockTradeItem& record) const;
  void FillPublicFund(DuiLib::CControlUI* item, const data_web_signal::GetThreeStarDetailRsp& reply) const;
  // Shows the frame and the container and tiles its cards; false without a frame.
  bool Tile(DuiLib::CContainerUI* container, bool size_container);
  int PaneWidth() const;

  DuiLib::CControlUI* page_ = nullptr;
  DuiLib::CControlUI* right_ = nullptr;
  DuiLib::CContainerUI* detail_ = nullptr;
  DuiLib::CListUI* holders_ = nullptr;
  DuiLib::CListUI* seats_ = nullptr;
  DuiLib::CContainerUI* executives_ = nullptr;
  DuiLib::CContainerUI* block_trades_ = nullptr;
  DuiLib::CContainerUI* public_funds_ = nullptr;
};

}  // namespace three_star
