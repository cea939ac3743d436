// MarketHushenToolFlowersPanel: the three-star picker (page 77). For a trading day it asks the
// web service for the stocks that meet a condition of up to eleven signals (private-fund,
// executive and public-fund increases, top-trader seats, block trades), filters that list by
// money flow, board and listing age, and shows it in a quote grid that follows live quotes; the
// list can be handed to the visual stock-picking page. The user keeps up to ten conditions on
// the server: a shown condition is saved with one button, a saved one searched with a click
// and deleted with its own button.
//
// Nothing is searched until a condition is shown: the search button composes it from the
// options, a saved condition's click names it. From then on each day change searches again.
// Every request keeps its id, so only the answer to the latest one of its kind counts.
// Selecting a row asks for the records behind the condition's signals for its stock, which the
// right pane shows (ThreeStarDetailPane).
//
// Tab pages: flower_sub_tab (the stocks) and detail_sub_tab: 0 content, 1 loading, 2 nothing,
// 3 failed (with its retry button), 5 before the first search; three_condition_sub_tab (the
// saved conditions): 0 the list, 1 loading, 2 none, 3 the list failed, 4 a save or a delete
// failed.
//
// Thread safety: UI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "panels/market/common/duration_report.h"
#include "panels/market/common/function_explain.h"
#include "panels/market/kit/kit_page.h"
#include "panels/market/kit/visible_time.h"
#include "panels/market/picking/common/last_request.h"
#include "panels/market/picking/common/picker_days.h"
#include "panels/market/picking/common/picker_grid.h"
#include "panels/market/picking/common/picker_hand_over.h"
#include "panels/market/picking/threestar/three_star_condition.h"
#include "panels/market/picking/threestar/three_star_detail_pane.h"
#include "panels/market/picking/threestar/three_star_detail_request.h"
#include "panels/market/picking/threestar/three_star_filters.h"
#include "platform/threading/thread_checker.h"
#include "webapi/web_records.h"

class CGridCtrlUI;
class GridModelStockThreeStart;

namespace three_star {

class MarketHushenToolFlowersPanel : public page_kit::KitPageWith<> {
 public:
  static constexpr uint16_t kType = 77;
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_th_flowers_panel.xml";
  static constexpr const wchar_t* kSavedItemLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_th_flowers_sm_list_item.xml";
  static constexpr size_t kMaxSavedConditions = 10;
  static constexpr int kSaveFailedPage = 4;
  static constexpr int kBeforeSearchPage = 5;

  explicit MarketHushenToolFlowersPanel(const PageCreateContext& context,
                                        market_common::DurationSeams seams = market_common::DefaultDurationSeams());
  ~MarketHushenToolFlowersPanel() override;

  picker::PickerDays& days() { return days_; }
  int trade_date() const { return trade_date_; }
  const ThreeStarCondition& condition() const { return condition_; }
  // The list the grid shows and a hand-over passes on.
  const std::vector<data_center::structs::StkInfo>& filtered() const { return filtered_; }
  int64_t stock_request_id() const { return stocks_.id(); }
  int64_t condition_request_id() const { return conditions_.id(); }
  int64_t explain_request_id() const { return explain_.request_id(); }
  int64_t detail_request_id() const { return details_.id(); }

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool OnCreated() override;
  const wchar_t* CreateFailureText() const override { return L"[MarketHushenPanel] 创建“Celvaris”窗格失败！！！"; }

  void OnPageNotify(DuiLib::TNotifyUI& msg);
  void OnSelectChanged(DuiLib::TNotifyUI& msg);
  void OnClick(DuiLib::TNotifyUI& msg);
  void OnStepDay(int step);
  void OnDateTimeSet();
  bool OnConditionListNotify(void* param);
  bool OnConditionBarSize(void* param);
  bool OnModelDataChanged(void* param);
  bool OnRightPaneSize(void* param);

  // The detail pane: the selected row's signal records.
  void OnGridSelectStock(int row);
  void RequestStarDetail();
  void OnStarDetail(bool ok, const data_web_signal::GetThreeStarDetailRsp& rsp);

  // Searches for the shown condition and the current day; nothing is asked without one.
  void Reload(bool from_options);
  void RequestFlowersStock();
  void OnFlowersStock(bool ok, const data_web_signal::GetThreeFlowersStockRsp& rsp);
  void ApplyStockFilters();
  StockFilters SelectedFilters() const;
  // A new model over the filtered list, handed to the grid.
  GridModelStockThreeStart* InstallModel();

  Selection SelectedOptions() const;
  void BuildCondition(bool from_options);
  void ComposeConditionText();
  void ShowSelectedText(const std::wstring& text);
  void UpdateSaveState();
  void FillConditionList();
  void RequestConditions();
  void OnConditions(bool ok, const data_web_signal::GetThreeStarConditionRsp& rsp);
  void OnSaveClick();
  void OnSaved(bool ok, const data_web_signal::SaveThreeStarConditionRsp& rsp);
  void OnDeleteClick(DuiLib::CControlUI* button);
  void OnDeleted(bool ok, const data_web_signal::DeleteThreeStarConditionRsp& rsp);
  void ShowSelected(DuiLib::CTabLayoutUI* tab, int page);
  HWND Window() const;

  picker::PickerDays days_;
  picker::PickerGrid grid_notes_;
  picker::PickerHandOver hand_over_;
  picker::LastRequest<ui_data::web_answers::GetThreeFlowersStock> stocks_;
  picker::LastRequest<ui_data::web_answers::GetThreeStarCondition> conditions_;
  picker::LastRequest<ui_data::web_answers::SaveThreeStarCondition> saves_;
  picker::LastRequest<ui_data::web_answers::DeleteThreeStarCondition> deletes_;
  picker::LastRequest<ui_data::web_answers::GetThreeStarDetail> details_;
  market_common::FunctionExplainOpener explain_;
  market_common::DurationSeams duration_seams_;
  std::shared_ptr<page_kit::VisibleTimer> visible_time_;

  bool reentry_ = true;
  int trade_date_ = 0;
  ThreeStarCondition condition_;
  std::array<std::wstring, kOptionCount> words_;
  std::vector<data_center::structs::StkInfo> full_;
  std::vector<data_center::structs::StkInfo> filtered_;
  std::vector<data_web_signal::ThreeStarCondition> saved_;
  data_web_signal::ThreeStarCondition current_saved_;
  // The server's handle of the delete sent last: its success removes that item.
  std::string pending_del_item_;
  DetailStock selected_stock_;
  data_web_signal::GetThreeStarDetailRsp detail_;
  ThreeStarDetailPane pane_;
  std::shared_ptr<MarketHushenToolFlowersPanel*> alive_;  // null once the page is going

  std::array<DuiLib::COptionUI*, kOptionCount> options_{};
  std::array<DuiLib::COptionUI*, 6> filters_{};
  DuiLib::CTabLayoutUI* flower_tab_ = nullptr;
  DuiLib::CTabLayoutUI* condition_tab_ = nullptr;
  DuiLib::CTabLayoutUI* detail_tab_ = nullptr;
  CGridCtrlUI* grid_ = nullptr;
  DuiLib::CListUI* list_setting_ = nullptr;
  DuiLib::CControlUI* condition_bar_ = nullptr;
  DuiLib::CLabelUI* selected_text_ = nullptr;
  DuiLib::CLabelUI* record_count_ = nullptr;
  DuiLib::CControlUI* save_ = nullptr;
  DuiLib::CControlUI* saved_mark_ = nullptr;
  DuiLib::CDateTimeExUI* picker_ = nullptr;
  DuiLib::CControlUI* pre_day_ = nullptr;
  DuiLib::CControlUI* next_day_ = nullptr;
  DuiLib::CLabelUI* lbl_smzc_ = nullptr;
  DuiLib::CLabelUI* lbl_dzjy_ = nullptr;
  DuiLib::CControlUI* right_pane_ = nullptr;
  platform::ThreadChecker thread_checker_;

  DUI_DECLARE_MESSAGE_MAP()
};

// Registers page 77 with the page kit; false when its type already had a page.
bool RegisterThreeStarPage();

}  // namespace three_star
