// MarketHuShenToolStockPickFormPanel: the chart-pattern picker (page 70). For a trading day it
// shows one tile per candlestick pattern with the number of securities that formed it; the
// chosen tile shows the pattern's large picture and description and lists its securities in a
// quote grid; the chosen row shows its daily chart with the pattern's span marked.
//
// The chain runs day list -> picker's newest day -> statistics -> tile 0 -> its stock list.
// Every statistics reply brings the choice back to tile 0 and reloads its list, also when tile
// 0 was already chosen. While a stock list loads, neither the day nor the tile can change; a
// pattern without statistics (or with none of its securities) shows the no-data page and asks
// nothing. Each request keeps its id, so only the answer to the latest one of its kind counts.
//
// Tab pages (form_tab for the tiles, stock_tab for the list): 0 content, 1 loading, 2 no data,
// 3 failed, with its retry button (retry_load, stock_retry_load).
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "panels/market/kit/kit_page.h"
#include "panels/market/picking/common/last_request.h"
#include "panels/market/picking/common/picker_days.h"
#include "panels/market/picking/common/picker_grid.h"
#include "panels/market/picking/common/picker_hand_over.h"
#include "panels/market/picking/pattern/pattern_tiles.h"
#include "platform/threading/thread_checker.h"
#include "webapi/web_records.h"

class CGridCtrlUI;
class CKLineChartPanelUI;

namespace picking_pattern {

class MarketHuShenToolStockPickFormPanel : public page_kit::KitPageWith<> {
 public:
  static constexpr uint16_t kType = 70;
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_stock_pick_form_panel.xml";

  explicit MarketHuShenToolStockPickFormPanel(const PageCreateContext& context);
  ~MarketHuShenToolStockPickFormPanel() override;

  DuiLib::CControlUI* CreateControl(const wchar_t* class_name) override;

  picker::PickerDays& days() { return days_; }
  DuiLib::CTabLayoutUI* form_tab() const { return form_tab_; }
  DuiLib::CTabLayoutUI* stock_tab() const { return stock_tab_; }
  DuiLib::CContainerUI* tiles() const { return form_tlayout_; }
  DuiLib::CDateTimeExUI* date_picker() const { return select_datetime_; }
  CGridCtrlUI* grid() const { return grid_; }
  CKLineChartPanelUI* chart() const { return kchart_; }
  const std::vector<data_center::structs::StkInfo>& hand_over_list() const { return hand_over_.stocks(); }
  int current_pattern_type() const { return current_type_; }
  int64_t stat_request_id() const { return stats_.id(); }
  int64_t stock_request_id() const { return stocks_.id(); }

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool OnCreated() override;
  const wchar_t* CreateFailureText() const override { return L"[MarketHuShenToolStockPickFormPanel] 创建“形态选股”窗格失败！！！"; }

  void OnPageNotify(DuiLib::TNotifyUI& msg);
  void OnDateChanged();
  void OnRetryLoad(DuiLib::CControlUI* sender);
  void OnPatternSelected(DuiLib::CControlUI* sender);
  void RequestShapeGroupStat(const std::string& day);
  void RequestShapeStockList(int pattern_type, const std::string& day);
  void OnGetShapeGroupStatRsp(bool ok, const data_web_signal::GetShapeGroupStatRsp& rsp);
  void OnGetShapeStockListRsp(bool ok, const data_web_signal::GetShapeStockListRsp& rsp);
  void RefreshPatternTiles();
  void EnableSelection(bool enable);
  void ShowNoStocks();
  void ShowStockInChart(int row);
  DuiLib::CControlUI* InTile(DuiLib::CControlUI* tile, const wchar_t* name) const;

  picker::PickerDays days_;
  picker::PickerGrid grid_notes_;
  picker::PickerHandOver hand_over_;
  picker::LastRequest<ui_data::web_answers::GetShapeGroupStat> stats_;
  picker::LastRequest<ui_data::web_answers::GetShapeStockList> stocks_;
  // The last successful statistics, by pattern name (GBK).
  std::map<std::string, data_web_signal::ShapeGroupStatItem> stat_map_;
  int current_type_ = -1;
  std::wstring current_name_;
  std::shared_ptr<MarketHuShenToolStockPickFormPanel*> alive_;  // null once the page is going

  DuiLib::CDateTimeExUI* select_datetime_ = nullptr;
  CGridCtrlUI* grid_ = nullptr;
  CKLineChartPanelUI* kchart_ = nullptr;
  DuiLib::CTabLayoutUI* form_tab_ = nullptr;
  DuiLib::CTabLayoutUI* stock_tab_ = nullptr;
  DuiLib::CButtonUI* import_ = nullptr;
  DuiLib::CContainerUI* form_tlayout_ = nullptr;
  DuiLib::CControlUI* retry_ = nullptr;
  DuiLib::CControlUI* stock_retry_ = nullptr;
  platform::ThreadChecker thread_checker_;

  DUI_DECLARE_MESSAGE_MAP()
};

// Registers page 70 with the page kit; false when its type already had a page.
bool RegisterStockPickFormPage();

}  // namespace picking_pattern
