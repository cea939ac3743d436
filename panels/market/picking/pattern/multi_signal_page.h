// MarketHuShenToolStockPickFormMultiSignalPanel: the multi-signal resonance picker (page 71).
// The user chooses a direction (buy or sell signals), one signal family from the direction's
// list, a look-back period and a trading day; the page lists the stocks on which that signal
// fired, with the candlestick patterns found on each in the period. A chosen stock's own
// patterns line up as labels over its daily chart, which carries the volume and the signal's
// indicator, with the first pattern's span marked.
//
// Every choice sends the signal list request again, so only the choices drive it: no timer, no
// request on show. While a signal list is out, the day, the lists, the direction and the period
// are locked; while a stock's patterns are out, the grid is too. Each request keeps its id, so
// only the answer to the latest one of its kind counts.
//
// Tab pages (stock_tab for the list, shape_tab for the chart): 0 content, 1 loading, 2 no data,
// 3 failed, with its retry button (retry_load, shape_retry_load).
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

namespace picking_pattern {

// The label text of one pattern over the chart: its start day, its name (escaped, so that a name
// holding tags shows them as text) and "信号", in the skin's headline markup.
std::wstring PatternLabelMarkup(const data_web_signal::StockShapeItem& pattern);
// The same without markup, which sizes the label.
std::wstring PatternLabelPlainText(const data_web_signal::StockShapeItem& pattern);

class MarketHuShenToolStockPickFormMultiSignalPanel : public page_kit::KitPageWith<> {
 public:
  static constexpr uint16_t kType = 71;
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\"
      L"market_hushen_tool_stock_pick_form_multi_signal_panel.xml";
  static constexpr const wchar_t* kScrollLayout = L"shape_signal_hscrolllayout";
  // The label width beyond the measured text.
  static constexpr int kLabelMargin = 20;

  explicit MarketHuShenToolStockPickFormMultiSignalPanel(const PageCreateContext& context);
  // |layout|: a skin file name or the layout's XML text.
  MarketHuShenToolStockPickFormMultiSignalPanel(const PageCreateContext& context, std::wstring layout);
  ~MarketHuShenToolStockPickFormMultiSignalPanel() override;

  DuiLib::CControlUI* CreateControl(const wchar_t* class_name) override;

  // Sends the signal list request of the current choices (retry_load's click).
  void RequestSignalStockList();
  // Sends the pattern request of the chosen stock (shape_retry_load's click).
  void RequestStockShapeList();

  int trade_type() const { return trade_type_; }
  const std::wstring& signal_key() const { return signal_key_; }
  int trade_date() const { return trade_date_; }
  int period() const { return period_; }
  int32_t stock_id() const { return stock_id_; }
  const std::vector<data_center::structs::StkInfo>& export_list() const { return export_.stocks(); }
  DuiLib::CTabLayoutUI* stock_tab() const { return stock_tab_; }
  DuiLib::CTabLayoutUI* shape_tab() const { return shape_tab_; }
  CCommonGridUI* grid() const { return grid_; }
  CKLineChartPanelUI* chart() const { return kchart_; }

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool OnCreated() override;
  const wchar_t* CreateFailureText() const override { return L"[MarketHuShenToolStockPickFormMultiSignalPanel] 创建“多信号共振”窗格失败！！！"; }

  // Shows the first period and chooses the first item of both signal lists, once, when the page
  // is first shown.
  void SelectFirstSignals();
  void OnPageNotify(DuiLib::TNotifyUI& msg);
  void OnSelectChanged(DuiLib::TNotifyUI& msg);
  void OnPeriodSelect(DuiLib::TNotifyUI& msg);
  void OnDateChanged();
  bool OnSignalListNotify(void* param);
  bool OnPanelNotify(void* param);
  void OnGetMultiSignalStockListRsp(bool ok, const data_web_signal::GetMultiSignalStockListRsp& rsp);
  void OnGetStockShapeListRsp(bool ok, const data_web_signal::GetStockShapeListRsp& rsp);
  void ShowShapeSignals(const std::vector<data_web_signal::StockShapeItem>& patterns);
  void EnableControls(bool enable);
  DuiLib::CControlUI* Find(const wchar_t* name) const;

  picker::PickerDays days_;
  picker::PickerHandOver export_;
  picker::LastRequest<ui_data::web_answers::GetMultiSignalStockList> signals_;
  picker::LastRequest<ui_data::web_answers::GetStockShapeList> shapes_;
  picking::SignalIndicatorTable indicators_{picking::SignalPage::kMultiSignal};
  int trade_type_ = picking::kSignalBuy;
  std::wstring signal_key_;
  std::wstring signal_name_;
  int trade_date_ = 0;
  int period_ = 20;
  int32_t stock_id_ = 0;
  bool first_signals_chosen_ = false;
  bool showing_period_ = false;
  std::shared_ptr<MarketHuShenToolStockPickFormMultiSignalPanel*> alive_;  // null once the page is going

  DuiLib::CTabLayoutUI* index_tab_ = nullptr;
  DuiLib::CListUI* buy_list_ = nullptr;
  DuiLib::CListUI* sell_list_ = nullptr;
  DuiLib::COptionUI* op_buy_ = nullptr;
  DuiLib::COptionUI* op_sell_ = nullptr;
  DuiLib::CComboUI* period_combo_ = nullptr;
  DuiLib::CDateTimeExUI* date_picker_ = nullptr;
  DuiLib::CTabLayoutUI* stock_tab_ = nullptr;
  DuiLib::CTabLayoutUI* shape_tab_ = nullptr;
  CCommonGridUI* grid_ = nullptr;
  CKLineChartPanelUI* kchart_ = nullptr;
  DuiLib::CLabelUI* index_signal_ = nullptr;
  DuiLib::CContainerUI* shape_layout_ = nullptr;
  DuiLib::CButtonUI* export_button_ = nullptr;
  DuiLib::CControlUI* retry_ = nullptr;
  DuiLib::CControlUI* shape_retry_ = nullptr;
  platform::ThreadChecker thread_checker_;

  DUI_DECLARE_MESSAGE_MAP()
};

// Registers page 71 with the page kit; false when its type already had a page.
bool RegisterMultiSignalPage();

}  // namespace picking_pattern
