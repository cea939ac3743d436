// MarketHuShenToolForeignStockPoolPanel: the foreign-capital stock pool (the container's sub-page
// 1). For one of the last eight reporting quarters of the service's list it reads the quarter's
// pool behind its md5 gate and shows one of three pools as a quote grid: every stock foreign
// capital holds, the stocks foreign holders added to, the stocks they newly entered. For the
// selected stock a day K-line, an intraday chart and the holders behind the pool's figure. The
// grid opens a stock (double click, Enter, F1, F10, F5), shows the quote menu, and adds to or
// removes from the watch-list (Insert, Delete); a refused menu change says why. The whole
// quarter can be imported into the visual stock picking.
//
// Thread safety: UI thread only; the web replies, the window states and the watch-list changes
// arrive there.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "charts/kline/kline_defs.h"
#include "panels/market/common/stat_file_gate.h"
#include "panels/market/kit/kit_page.h"
#include "panels/market/season_pool/season_pool_core.h"
#include "ui/grid/controls/grid_services.h"
#include "ui/grid/grid_data_model.h"
#include "ui/grid_models/tool_pages/tool_page_records.h"
#include "webapi/web_records.h"

class CGridCtrlUI;

namespace longhubang_foreign {

class MarketHuShenToolForeignStockPoolPanel : public page_kit::KitPageWith<>, public IChartInfoChangedInterface {
 public:
  static constexpr uint16_t kSubType = 1;
  static constexpr int kMaxSeasons = season_pool::SeasonPoolCore::kMaxSeasons;
  static constexpr const wchar_t* kLayout =
      L"panel_layout/market_hushenpanel/market_hushen_tool_panel/market_hushen_tool_foreign_pool_panel.xml";

  explicit MarketHuShenToolForeignStockPoolPanel(const PageCreateContext& context);
  ~MarketHuShenToolForeignStockPoolPanel() override;

  void RequestSeasons() { core_.RequestSeasons(); }
  // Quarter slot |slot| becomes the current one and its files are checked (also the current
  // one again).
  void SelectSeason(int slot) { core_.SelectSeason(slot); }
  // Pool 0 holding, 1 adding, 2 entering; another pool than the shown one rebuilds the grid.
  void SelectPool(int pool);
  // The charts follow the stock and the holder list shows the pool's holders of it.
  void ShowStockSummary(int16_t market, const std::string& code);
  void ImportToVisualPick();
  void Retry() { core_.Retry(); }
  // Insert and Delete: only a stock in no plate is added, only one in some plate removed.
  void AddToWatchList(int16_t market, const std::string& code);
  void DelFromWatchList(int16_t market, const std::string& code);

  // The layout's two charts are this page's controls.
  DuiLib::CControlUI* CreateControl(const wchar_t* class_name) override;
  void OnChartInfoChanged() override {}
  void OnChartPeriodChanged(int period) override { (void)period; }
  void OnChartPageScroll(bool forward) override { (void)forward; }

  int pool() const { return pool_; }
  int season() const { return core_.season(); }
  const std::vector<data_web_signal::CirHolderSeason>& seasons() const { return core_.seasons(); }
  const std::map<int32_t, ForeignStockPoolItem>& stocks() const { return stocks_; }
  market_common::StatFileGate* gate() const { return core_.gate(); }
  static std::string DataFileName(const data_web_signal::CirHolderSeason& season);

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool OnCreated() override;
  void ShowPoolGrid();
  void RefreshGrid();
  CGridCtrlUI* grid() const { return core_.grid(); }
  void OnZxgStockChanged(int kind, int extra, int plate);
  void ShowMenu(const HQRowIndex& row, POINT at);
  void OnMenuCommand(const DuiLib::TNotifyUI& msg);
  void OpenStockDetail(const HQRowIndex& row, DetailKey key);
  bool OnPageNotify(void* param);
  bool OnGridNotify(void* param);

  DUI_DECLARE_MESSAGE_MAP()
  void OnItemSelect(DuiLib::TNotifyUI& msg);
  void OnSelectChanged(DuiLib::TNotifyUI& msg);
  void OnClick(DuiLib::TNotifyUI& msg);

  class Signals;

  int pool_ = 0;
  std::map<int32_t, ForeignStockPoolItem> stocks_;
  std::unique_ptr<Signals> signals_;
  season_pool::SeasonPoolCore core_;  // last: its replies stop first
};

}  // namespace longhubang_foreign
