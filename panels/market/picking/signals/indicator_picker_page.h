// MarketHuShenToolStockPickIndicatorPanel: the indicator and fund signal picker (page 72). The
// user picks one signal family from the list (indicator signals and fund-flow signals), a
// direction, a trading day and, for the main-fund signal, a day count, and may type a search
// text; the page lists the signal pool, the stocks on which that signal fired on that day. A
// chosen stock shows on its daily chart with the volume and the signal's own indicator, the
// daily money flow switched on for the fund signals that draw it.
//
// Every choice sends the pool request again; while one is out the choices are locked, and only
// the answer to the latest one counts. The first request leaves at creation, before the day
// list has come (trade date 0); the newest day then sends it again.
//
// stock_tab: 0 content, 1 loading, 2 no data, 3 failed (with retry_load).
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
#include "panels/market/picking/common/picker_hand_over.h"
#include "panels/market/picking/common/signal_tables.h"
#include "platform/threading/thread_checker.h"
#include "webapi/web_records.h"

class CCommonGridUI;
class CKLineChartPanelUI;

namespace picking_signals {

class MarketHuShenToolStockPickIndicatorPanel : public page_kit::KitPageWith<> {
 public:
  static constexpr uint16_t kType = 72;
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_stock_pick_indictor_panel.xml";
  static constexpr const wchar_t* kMainFundKey = L"mainFundSign";

  explicit MarketHuShenToolStockPickIndicatorPanel(const PageCreateContext& context);
  // |layout|: a skin file name or the layout's XML text.
  MarketHuShenToolStockPickIndicatorPanel(const PageCreateContext& context, std::wstring layout);
  ~MarketHuShenToolStockPickIndicatorPanel() override;

  DuiLib::CControlUI* CreateControl(const wchar_t* class_name) override;

  // Sends the pool request of the current choices (retry_load, clear_search_btn).
  void RequestSignalPool();

  const std::wstring& signal_key() const { return signal_key_; }
  int trade_type() const { return trade_type_; }
  int trade_date() const { return trade_date_; }
  int day_count() const { return day_count_; }
  int64_t pool_request_id() const { return pool_.id(); }
  const std::vector<data_center::structs::StkInfo>& export_list() const { return export_.stocks(); }
  DuiLib::CTabLayoutUI* stock_tab() const { return stock_tab_; }
  CCommonGridUI* grid() const { return grid_; }
  CKLineChartPanelUI* chart() const { return kchart_; }

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool OnCreated() override;
  const wchar_t* CreateFailureText() const override { return L"[MarketHuShenToolStockPickFundPanel] 创建“资金选股”窗格失败！！！"; }

  void OnPageNotify(DuiLib::TNotifyUI& msg);
  void OnSelectChanged(DuiLib::TNotifyUI& msg);
  void ShowDirection();
  void OnDirectionSelect(DuiLib::TNotifyUI& msg);
  void OnDateChanged();
  void OnSearch();
  bool OnSignalListNotify(void* param);
  bool OnPanelNotify(void* param);
  void OnGetSignalPoolRsp(bool ok, const data_web_signal::GetIndexSignalPoolRsp& rsp);
  void ShowStockChart(int16_t market, const std::string& code);
  void EnableControls(bool enable);
  std::string TechType() const;

  picker::PickerDays days_;
  picker::PickerHandOver export_;
  picker::LastRequest<ui_data::web_answers::GetIndexSignalPool> pool_;
  picking::SignalIndicatorTable indicators_{picking::SignalPage::kIndicator};
  std::wstring signal_key_;
  int trade_type_ = picking::kSignalBuy;
  int trade_date_ = 0;
  int day_count_ = 2;
  bool first_signal_chosen_ = false;
  bool showing_direction_ = false;
  std::shared_ptr<MarketHuShenToolStockPickIndicatorPanel*> alive_;  // null once the page is going

  DuiLib::CListUI* signal_list_ = nullptr;
  DuiLib::CDateTimeExUI* date_picker_ = nullptr;
  DuiLib::CComboUI* direction_ = nullptr;
  DuiLib::CControlUI* day_num_layout_ = nullptr;
  DuiLib::COptionUI* day_2_ = nullptr;
  DuiLib::COptionUI* day_3_ = nullptr;
  DuiLib::COptionUI* day_5_ = nullptr;
  DuiLib::CEditUI* search_edit_ = nullptr;
  DuiLib::CControlUI* search_btn_ = nullptr;
  DuiLib::CControlUI* clear_search_btn_ = nullptr;
  DuiLib::CTabLayoutUI* stock_tab_ = nullptr;
  DuiLib::CControlUI* retry_ = nullptr;
  CCommonGridUI* grid_ = nullptr;
  CKLineChartPanelUI* kchart_ = nullptr;
  DuiLib::CButtonUI* export_button_ = nullptr;
  platform::ThreadChecker thread_checker_;

  DUI_DECLARE_MESSAGE_MAP()
};

// Registers page 72 with the page kit; false when its type already had a page.
bool RegisterIndicatorPickerPage();

}  // namespace picking_signals
