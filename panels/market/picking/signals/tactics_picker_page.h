// MarketHuShenToolStockPickZhanfaPanel: the condition and tactics picker (page 73). The user
// chooses a tactic, a direction and a trading day, and may type a search text; the page lists
// the stocks the tactic picks on that day. Four tactics are the service's own (the Trivanta
// tactic with its short and middle line, the double-win, AI and VOLMERANT tactics); the fifth,
// the custom tactic, asks the signal pool of the signals the user ticked, and runs only on its
// calculate button or another choice, never on a tick alone. A chosen stock shows on its daily
// chart with the tactic's indicators, or the row's own signals' for the last three tactics.
//
// One request identifier serves all five tactics, so the answer to any earlier request, of
// whichever tactic, is dropped; while one is out the choices are locked. The custom tactic's
// calculate button stays disabled from its request until a signal-pool answer.
//
// stock_tab: 0 content, 1 loading, 2 no data, 3 failed (with retry_load), 5 the custom tactic
// with no signal ticked.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "panels/market/kit/kit_page.h"
#include "panels/market/picking/common/last_request.h"
#include "panels/market/picking/common/picker_days.h"
#include "panels/market/picking/common/picker_grid.h"
#include "panels/market/picking/common/picker_hand_over.h"
#include "panels/market/picking/common/signal_tables.h"
#include "platform/threading/thread_checker.h"
#include "webapi/web_records.h"

class CGridCtrlUI;
class CKLineChartPanelUI;

namespace picking_signals {

class MarketHuShenToolStockPickZhanfaPanel : public page_kit::KitPageWith<> {
 public:
  static constexpr uint16_t kType = 73;
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_stock_pick_method_panel.xml";
  enum Tactic : int { kTrivanta = 0, kDoubleWin = 1, kAiIntel = 2, kVolmerant = 3, kCustom = 4 };
  // The custom tactic without a ticked signal.
  static constexpr int kNoSignalPage = 5;

  explicit MarketHuShenToolStockPickZhanfaPanel(const PageCreateContext& context);
  // |layout|: a skin file name or the layout's XML text.
  MarketHuShenToolStockPickZhanfaPanel(const PageCreateContext& context, std::wstring layout);
  ~MarketHuShenToolStockPickZhanfaPanel() override;

  DuiLib::CControlUI* CreateControl(const wchar_t* class_name) override;

  // Sends the request of the current tactic and choices (retry_load, the calculate button).
  void RequestTactics();

  int tactic() const { return tactic_; }
  int line() const { return line_; }
  int trade_type() const { return trade_type_; }
  int trade_date() const { return trade_date_; }
  int64_t tactic_request_id() const { return tactic_id_; }
  // The custom tactic's indicators of its ticked signals, distinct, in tile order (GBK).
  const std::vector<std::string>& chosen_names() const { return chosen_names_; }
  const std::vector<data_center::structs::StkInfo>& export_list() const { return export_.stocks(); }
  DuiLib::CTabLayoutUI* stock_tab() const { return stock_tab_; }
  CGridCtrlUI* grid() const { return grid_; }
  CKLineChartPanelUI* chart() const { return kchart_; }
  void SetMenuShower(picker::PickerGrid::MenuShower shower) { grid_notes_.SetMenuShower(std::move(shower)); }

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool OnCreated() override;
  const wchar_t* CreateFailureText() const override { return L"[MarketHuShenToolStockPickConditionPanel] 创建“条件选股”窗格失败！！！"; }

  void OnPageNotify(DuiLib::TNotifyUI& msg);
  void OnSelectChanged(DuiLib::TNotifyUI& msg);
  void OnDirectionSelect(DuiLib::TNotifyUI& msg);
  void ShowDirection();
  void OnDateChanged();
  void OnSearch();
  void OnGetIndexTacticsRsp(bool ok, const data_web_signal::GetIndexTacticsRsp& rsp);
  void OnGetTacticsSearchRsp(bool ok, const data_web_signal::GetIndexTacticsRsp& rsp);
  void OnGetIndexSignalPoolRsp(bool ok, const data_web_signal::GetIndexSignalPoolRsp& rsp);
  // |sort_column| applies from the next model on.
  void ShowTactics(bool ok, const std::vector<data_web_signal::IndexTacticsItem>& rows, int sort_column);
  void ShowStockInChart(int row);
  void EnableControls(bool enable);
  void KeepRequest(int64_t id);

  picker::PickerDays days_;
  picker::PickerHandOver export_;
  picker::PickerGrid grid_notes_;
  picker::LastRequest<ui_data::web_answers::GetIndexTactics> index_tactics_;
  picker::LastRequest<ui_data::web_answers::GetTacticsSearch> tactics_search_;
  picker::LastRequest<ui_data::web_answers::GetIndexSignalPool> signal_pool_;
  picking::SignalIndicatorTable indicators_{picking::SignalPage::kCondition};
  int trade_type_ = picking::kSignalBuy;
  int line_ = 1;
  int trade_date_ = 0;
  int tactic_ = kTrivanta;
  int64_t tactic_id_ = 0;
  std::vector<std::string> chosen_names_;
  bool showing_direction_ = false;
  bool direction_shown_ = false;
  std::shared_ptr<MarketHuShenToolStockPickZhanfaPanel*> alive_;  // null once the page is going

  DuiLib::CDateTimeExUI* date_picker_ = nullptr;
  DuiLib::CComboUI* direction_ = nullptr;
  DuiLib::COptionUI* short_line_ = nullptr;
  DuiLib::COptionUI* mid_line_ = nullptr;
  DuiLib::COptionUI* tactic_options_[5] = {};
  DuiLib::CTabLayoutUI* tab_brief_ = nullptr;
  DuiLib::CControlUI* section_layout_ = nullptr;
  DuiLib::CContainerUI* custom_tiles_ = nullptr;
  DuiLib::CControlUI* calculate_ = nullptr;
  DuiLib::CEditUI* search_edit_ = nullptr;
  DuiLib::CControlUI* search_btn_ = nullptr;
  DuiLib::CControlUI* clear_search_btn_ = nullptr;
  DuiLib::CTabLayoutUI* stock_tab_ = nullptr;
  DuiLib::CControlUI* retry_ = nullptr;
  CGridCtrlUI* grid_ = nullptr;
  CKLineChartPanelUI* kchart_ = nullptr;
  DuiLib::CButtonUI* export_button_ = nullptr;
  platform::ThreadChecker thread_checker_;

  DUI_DECLARE_MESSAGE_MAP()
};

// Registers page 73 with the page kit; false when its type already had a page.
bool RegisterTacticsPickerPage();

}  // namespace picking_signals
