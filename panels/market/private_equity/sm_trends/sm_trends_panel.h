// MarketHuShenToolSmTrendsPanel: "私募动态", sub-page 0 of the private-placement map. For one
// reporting season of the service's list (at most eight, newest first) it reads the season's
// private-fund pool from the private-placement statistics files behind their md5 gate and shows
// one of three pools of it as a quote grid: every stock the funds hold, the stocks funds added to,
// the stocks funds newly entered. For the selected stock a day K-line, an intraday chart and the
// funds behind the pool's figure; a button hands every stock of the season to the visual stock
// picking.
//
// The season list is asked for once when the page is made; a season chosen in "com_period" runs
// the gate for it; a pool only rebuilds the grid from the season in memory. "retry_load" repeats
// the step that failed last. A season list without seasons shows the empty grid rather than the
// loading page.
//
// Thread safety: UI thread only; the web replies and the window states arrive there.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "charts/kline/kline_defs.h"
#include "panels/market/common/stat_file_gate.h"
#include "panels/market/kit/kit_page.h"
#include "panels/market/private_equity/sm_map/sm_map_faces.h"
#include "panels/market/season_pool/season_pool_core.h"
#include "platform/threading/thread_checker.h"
#include "ui/grid_models/tool_pages/tool_page_records.h"
#include "webapi/web_records.h"

namespace private_equity {

class MarketHuShenToolSmTrendsPanel : public page_kit::KitPageWith<IMarketHushenSmPoolHandler>,
                                      public IChartInfoChangedInterface {
 public:
  static constexpr const wchar_t* kLayout =
      L"panel_layout/market_hushenpanel/market_hushen_tool_panel/market_hushen_tool_sm_trends_panel.xml";
  static constexpr int kMaxSeasons = season_pool::SeasonPoolCore::kMaxSeasons;
  // The grid sorts by the pool's count column.
  static constexpr int kCountColumn = 2;

  // What "retry_load" repeats.
  using RetryStage = season_pool::SeasonPoolCore::RetryStage;

  explicit MarketHuShenToolSmTrendsPanel(const PageCreateContext& context);
  ~MarketHuShenToolSmTrendsPanel() override;

  void SelectPool(int pool) override;

  void RequestSeasons() { core_.RequestSeasons(); }
  // The season at |position| of the list becomes the current one and its files are checked.
  void SelectSeason(int position) { core_.SelectSeason(position); }
  // Binds the charts to the stock and lists the funds behind the pool's figure of it.
  void ShowStockHolders(int16_t market, const std::string& code);
  void ImportToVisualPicking();
  void RetryLoad() { core_.Retry(); }

  // The layout's two charts are this page's controls.
  DuiLib::CControlUI* CreateControl(const wchar_t* class_name) override;

  void OnChartInfoChanged() override {}
  void OnChartPeriodChanged(int period) override { (void)period; }

  int pool() const { return pool_; }
  int season() const { return core_.season(); }
  const std::vector<data_web_signal::CirHolderSeason>& seasons() const { return core_.seasons(); }
  const std::map<int32_t, SmPoolStockItem>& stocks() const { return stocks_; }
  RetryStage retry_stage() const { return core_.retry_stage(); }
  int64_t seasons_request_id() const { return core_.seasons_request_id(); }
  market_common::StatFileGate* gate() const { return core_.gate(); }
  // The data file ("dynamicCondition<year>-S<quarter>.xml.gz") and time file of a position.
  static std::string DataFileName(const data_web_signal::CirHolderSeason& season);
  static std::string TimeFileName(int position);

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool OnCreated() override;
  void ParseSeason(const std::wstring& xml_path);
  void RefreshGrid();
  bool OnPageNotify(void* param);
  bool OnGridNotify(void* param);

  DUI_DECLARE_MESSAGE_MAP()
  void OnSeasonSelected(DuiLib::TNotifyUI& msg);
  void OnImportClick(DuiLib::TNotifyUI& msg);
  void OnRetryClick(DuiLib::TNotifyUI& msg);

  int pool_ = kSmHoldPool;
  std::map<int32_t, SmPoolStockItem> stocks_;
  platform::ThreadChecker thread_checker_;
  season_pool::SeasonPoolCore core_;  // last: its replies stop first
};

// Registers the page as the private-placement map's trends page; false when one is registered.
bool RegisterSmTrendsPages();

}  // namespace private_equity
