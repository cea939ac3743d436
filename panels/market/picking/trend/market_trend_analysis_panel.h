// MarketTrendAnalysisPanel: the market-trend page (page type 53). It shows
//   - the intraday charts of four main indexes;
//   - the live market breadth from the statistics quotes "888002" and "888003" (rising, flat,
//     falling, limit-ups and limit-downs, the heat dial, new highs and lows, MA5 crossings),
//     subscribed by its MarketHuShenToolTrendAnalysisController while the page is shown;
//   - the history of the daily change distribution and of the daily breadth counts, from the
//     statistics files the block store loaded (redrawn on the page's options only);
//   - the Stock Connect flow charts: the northbound days, asked for once when the page is made,
//     and the southbound course of the day, asked for on each click of "op_nxzj" (only the
//     answer to the last request of each is drawn; a failed or empty one keeps the chart);
//   - a web part whose "open.web" command goes to the main panel's listener first, then to the
//     default handling.
// A main-window minimise or hide stops the quotes and the index charts of a shown page; every
// other main-window state (restore, move, resize) starts them again.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "panels/market/kit/kit_page.h"
#include "panels/market/picking/common/last_request.h"
#include "panels/market/picking/feeds/market_hushen_tool_trend_analysis_controller.h"
#include "panels/market/picking/trend/trend_summaries.h"
#include "platform/sigslot/sigslot.h"
#include "web/cef_web_ui.h"
#include "web/js_dialog_handler_base.h"

class CBarChartUI;
class CDashboardUI;
class CKLineChartPanelUI;
class CLineChartUI;
class CPolygonMultiLabelUI;

class MarketTrendAnalysisPanel : public page_kit::KitPageWith<>,
                                 public DuiLib::INotifyUI,
                                 public sigslot::has_slots<sigslot::multi_threaded_local>,
                                 public CJsDialogHandlerBase,
                                 public cefrel::IOnBeforePopup,
                                 public IToolTrendAnalysisHanlder {
 public:
  static constexpr uint16_t kType = 53;
  static constexpr int kIndexCharts = 4;

  explicit MarketTrendAnalysisPanel(const PageCreateContext& context);
  ~MarketTrendAnalysisPanel() override;

  void SetJsListener(cefrel::IOnjsDialogHandler* listener) override { mainJsHandler_ = listener; }
  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* control) override;
  bool OnBeforePopup(std::wstring url, CCefWebUI* control) override;

  void OnUpDownStatHq(const data_center::structs::HStockHq& quote) override;
  void OnBreakStatHq(const data_center::structs::HStockHq& quote) override;

  MarketHuShenToolTrendAnalysisController& controller() { return *controller_; }
  CKLineChartPanelUI* index_chart(int i) const { return indexCharts_[i]; }
  CCefWebUI* web() const { return web_; }
  int bar_period() const { return barPeriod_; }
  int bar_days() const { return barDays_; }
  int line_kind() const { return lineKind_; }
  int line_points() const { return linePoints_; }
  bool js_registered() const { return jsRegistered_; }

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool OnCreated() override;
  void Notify(DuiLib::TNotifyUI& msg) override;

  void SetupControls();
  void SetupWeb();
  void SetShown(bool shown);
  void SetIndexChartsVisible(bool visible);
  void OnMainWndState(int state, HWND window);
  void OnBarPeriodClick(const std::wstring& name);
  void OnTrendKindClick(const std::wstring& name);
  void OnDaysSelect(DuiLib::TNotifyUI& msg, bool bars);
  void DrawRangeDistribution(int period);
  void DrawBreadthTrend(int kind);
  void SetLabel(const wchar_t* name, const std::wstring& text);
  void SetBar(const wchar_t* bar, const wchar_t* up, const wchar_t* down, const trend::SummaryBar& summary);
  void RequestNorthFlow();
  void RequestSouthFlow();
  void OnNorthFlowRsp(bool ok, const data_web_signal::GetSnFundDataRsp& rsp);
  void OnSouthFlowRsp(bool ok, const data_web_signal::GetSnFundSouthDataRsp& rsp);

  picker::LastRequest<ui_data::web_answers::GetSnFundDataInfo> north_;
  picker::LastRequest<ui_data::web_answers::GetSnFundSouthInfo> south_;
  CLineChartUI* northChart_ = nullptr;
  CLineChartUI* southChart_ = nullptr;
  std::unique_ptr<MarketHuShenToolTrendAnalysisController> controller_;
  cefrel::IOnjsDialogHandler* mainJsHandler_ = nullptr;
  CKLineChartPanelUI* indexCharts_[kIndexCharts] = {nullptr, nullptr, nullptr, nullptr};
  CBarChartUI* barChart_ = nullptr;
  CLineChartUI* lineChart_ = nullptr;
  CDashboardUI* heatDashboard_ = nullptr;
  DuiLib::CLabelUI* heatLabel_ = nullptr;
  CCefWebUI* web_ = nullptr;
  bool jsRegistered_ = false;
  bool visible_ = false;
  bool notifying_ = false;
  int barDays_ = 120;
  int linePoints_ = 120;
  int barPeriod_ = 2;
  int lineKind_ = 0;
  std::shared_ptr<MarketTrendAnalysisPanel*> alive_;  // null once the page is going
};

// Registers page type 53 with the page kit.
void RegisterMarketTrendAnalysisPage();
