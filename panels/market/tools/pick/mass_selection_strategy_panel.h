// MarketHuShenToolMassSelectionStrategyPanel: the mass-selection strategy page. For one trading
// day of the stock-search calendar it lists the mass-selection service's strategies with the
// number of securities each picked (largest first, one option each), and the chosen strategy's
// securities in a grid beside a daily and an intraday chart of the selected row. A dial shows
// the market heat (the share of rising securities of the "888002" breadth record) and a label's
// background slice the market state, both from the page's own market controller, which runs
// only while the page is shown and the main window is not minimised or hidden.
//
// The chain runs day list -> counts -> first option -> securities -> grid -> charts. Each count
// and securities request keeps its id: after a quick change of date or strategy only the reply
// to the latest request is applied, so one day's counts never show under another.
//
// Not made by the page factory: its platform page creates it as a sub-page and calls Create.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "UIlib.h"
#include "panels/market/picking/common/last_request.h"
#include "panels/market/picking/common/picker_days.h"
#include "panels/market/picking/common/picker_record.h"
#include "panels/market/picking/feeds/market_hs_tool_poineer_strategy_controller.h"
#include "platform/sigslot/sigslot.h"
#include "platform/threading/thread_checker.h"
#include "ui/controls/panel_base.h"

class CCommonGridUI;
class CDashboardUI;
class CKLineChartPanelUI;

class MarketHuShenToolMassSelectionStrategyPanel : public duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>,
                                                   public sigslot::has_slots<sigslot::multi_threaded_local>,
                                                   public IHsToolPoineerStrategyHandle {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_mass_selection_strategy_panel.xml";
  // The layout's strategy options: "option_mass_1" .. "option_mass_8".
  static constexpr int kOptionCount = 8;
  static const picker::PickerRecord kRecord;

  explicit MarketHuShenToolMassSelectionStrategyPanel(DuiLib::CPaintManagerUI* manager);
  ~MarketHuShenToolMassSelectionStrategyPanel() override;
  MarketHuShenToolMassSelectionStrategyPanel(const MarketHuShenToolMassSelectionStrategyPanel&) = delete;
  MarketHuShenToolMassSelectionStrategyPanel& operator=(const MarketHuShenToolMassSelectionStrategyPanel&) = delete;

  using duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>::Create;
  bool Create(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);
  DuiLib::CControlUI* CreateControl(const wchar_t* class_name) override;

  void OnMainWndStateChanged(int state, HWND window);

  CMarketHsToolPoineerStrategyController& controller() { return *controller_; }
  picker::PickerDays& days() { return days_; }
  int32_t trade_date() const { return trade_date_; }
  const std::wstring& strategy_type() const { return strategy_type_; }
  // The ids of the latest count and securities requests: only their replies are applied.
  int64_t count_request_id() const { return counts_.id(); }
  int64_t stock_request_id() const { return stocks_.id(); }

  // IHsToolPoineerStrategyHandle.
  void OnMarketHeat(const data_center::structs::RegStockHq_ans& answer, int16_t value) override;
  void OnMarketStatus(int32_t state) override;
  bool IsVisible() override;
  // The control's own visibility stays callable beside the handler's.
  using duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>::IsVisible;

 private:
  void InitControls();
  DuiLib::CControlUI* Find(const wchar_t* name) const;
  void OnDateChanged();
  void RequestMassCount();
  void OnMassCount(bool ok, const data_web_signal::GetMassStrategyCountRsp& rsp);
  void OnStrategySelected(DuiLib::TNotifyUI& msg);
  void RequestMassStock();
  void OnMassStock(bool ok, const data_web_signal::GetMassStrategyStockRsp& rsp);
  void OnPageNotify(DuiLib::TNotifyUI& msg);
  bool OnOwnNotify(void* param);
  void ShowInCharts(int64_t security_id);
  void SetChartsActive(bool active);
  void SetMainEnabled(bool enabled);
  void SelectTab(DuiLib::CTabLayoutUI* tab, int page);

  std::unique_ptr<CMarketHsToolPoineerStrategyController> controller_;
  picker::PickerDays days_{kRecord};
  picker::LastRequest<ui_data::web_answers::GetMassStrategyCount> counts_;
  picker::LastRequest<ui_data::web_answers::GetMassStrategyStock> stocks_;
  int32_t trade_date_ = 0;
  std::wstring strategy_type_;

  DuiLib::CDateTimeExUI* select_datetime_ = nullptr;
  DuiLib::CControlUI* main_layout_ = nullptr;
  DuiLib::CTabLayoutUI* tab_main_ = nullptr;
  DuiLib::CTabLayoutUI* tab_sub_ = nullptr;
  CCommonGridUI* grid_stock_ = nullptr;
  CKLineChartPanelUI* kchart_ = nullptr;
  CKLineChartPanelUI* fchart_ = nullptr;
  DuiLib::CControlUI* label_market_hot_value_ = nullptr;
  CDashboardUI* market_heat_db_ = nullptr;
  platform::ThreadChecker thread_checker_;

  DUI_DECLARE_MESSAGE_MAP()
};
