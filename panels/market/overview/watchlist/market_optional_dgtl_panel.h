// MarketOptionalDuoGuTongLiePanel: the watch-list page's multi-chart view. The default plate's
// stocks, read once when the view is made, shown 4, 9 or 16 at a time in K-line charts of one
// period. PgUp/PgDn (hot keys 16 and 17) and the wheel page through the list; a double-click
// opens the chart's security with paging over the whole list. Each chart fetches its own data
// once it is given a stock, and only while the view is shown.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "UIlib.h"
#include "charts/kline/kline_defs.h"
#include "panels/market/kit/kit_page.h"
#include "shell/shortcut_handler.h"
#include "ui/grid/grid_data_model.h"

class CKLineChartPanelUI;

class MarketOptionalDuoGuTongLiePanel : public page_kit::KitPageWith<>,
                                        public IChartInfoChangedInterface,
                                        public shortcut_rel::IShortCutHandler {
 public:
  static constexpr int kMaxCharts = 16;
  static constexpr uint16_t kPagePrevShortcut = 16;
  static constexpr uint16_t kPageNextShortcut = 17;

  explicit MarketOptionalDuoGuTongLiePanel(const PageCreateContext& context);
  ~MarketOptionalDuoGuTongLiePanel() override;

  // Mode 0, 1 or 2 (4, 9 or 16 charts), every chart on |period|.
  void SetLayout(int mode, int period);
  void PagePrev();
  void PageNext();
  // Opens the security in its detail view; nothing for one the code table lacks.
  void OpenStock(int16_t market, const std::wstring& code, const std::wstring& name);

  bool OnShortCut(uint16_t id, bool released, const shortcut_rel::KeyCombination& combination) override;
  void DoEvent(DuiLib::TEventUI& event) override;

  void OnChartInfoChanged() override {}
  void OnChartPeriodChanged(int period) override { (void)period; }

  int mode() const { return mode_; }
  int period() const { return period_; }
  int charts_per_page() const { return per_page_; }
  int first_shown() const { return first_; }
  const std::vector<StockCodeItem>& stocks() const { return stocks_; }
  CKLineChartPanelUI* chart(int slot) const { return slot >= 0 && slot < kMaxCharts ? charts_[slot] : nullptr; }

 private:
  std::vector<page_kit::RoleBinding> Roles() override { return {}; }
  bool OnCreated() override;

  DUI_DECLARE_MESSAGE_MAP()
  void OnLayout4(DuiLib::TNotifyUI& msg);
  void OnLayout9(DuiLib::TNotifyUI& msg);
  void OnLayout16(DuiLib::TNotifyUI& msg);
  void OnPeriodChanged(DuiLib::TNotifyUI& msg);

  void LoadStockList();
  void UpdateCharts();
  void OnVisibleSet(bool shown);
  DuiLib::CControlUI* Find(DuiLib::CControlUI* under, const std::wstring& name) const;

  CKLineChartPanelUI* charts_[kMaxCharts] = {};
  int mode_ = 0;
  int period_ = 100;
  int per_page_ = 0;
  std::vector<StockCodeItem> stocks_;
  int first_ = 0;
  HWND shortcut_window_ = nullptr;
  // The view while it lives, for the visibility feed, which outlives the members.
  std::shared_ptr<MarketOptionalDuoGuTongLiePanel*> self_ = std::make_shared<MarketOptionalDuoGuTongLiePanel*>(this);
};
