// MarketHushenHangqingBaojiaPanel: the quote-list tab of the Shanghai-Shenzhen board. A quote
// grid of one category (GridModelHSHQ, multi-selectable) beside a K-line chart and an intraday
// chart of the selected row. The board passes the category (SetQuoteCategory); until it does,
// the list is the empty category 8. The category stays across hide and show, and every show
// builds a fresh model for it.
//
// Thread safety: UI thread only.
#pragma once

#include <string>
#include <vector>

#include "panels/market/overview/market_page_base.h"

class CCommonGridUI;
class CKLineChartPanelUI;

class MarketHushenHangqingBaojiaPanel : public market_overview::MarketPageOf<> {
 public:
  // The empty category: nothing listed.
  static constexpr int kNoCategory = 8;
  static constexpr int kKLinePeriod = 0;
  static constexpr int kIntradayPeriod = 100;

  explicit MarketHushenHangqingBaojiaPanel(const PageCreateContext& context);
  ~MarketHushenHangqingBaojiaPanel() override;

  // Focuses the grid; a category or block code other than the shown one replaces the model.
  void SetQuoteCategory(const int& category, const std::string& block_code);

  int category() const { return category_; }
  const std::string& block_code() const { return block_code_; }

 protected:
  GridListDataModel* MakeGridModel() override;

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool InitControls() override;
  GridListDataModel* NewModel() const;

  int category_ = kNoCategory;
  std::string block_code_;
  CCommonGridUI* grid_ = nullptr;
  CKLineChartPanelUI* kline_ = nullptr;
  CKLineChartPanelUI* intraday_ = nullptr;
};
