// MarketZhishuPanel: the global index page (page 10, and the global board's first tab): the 22
// Shanghai and Shenzhen indexes with live quotes (GridModelZhishu) in grid_hangqing, the members
// of the selected index in grid_zhishu_sub (the Shanghai-Shenzhen quote model on the index's
// components, sorted by 涨幅), the selected index's K-line in kchartblock and the selected
// member's intraday chart in kchartstock. The selection runs as a chain of posted
// notifications: the index grid posts "indexitemselected", the new member grid selects its first
// row and posts "stockitemselected". Every control is optional: what is missing is skipped.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>

#include "panels/market/overview/market_page_base.h"

class CCommonGridUI;
class CKLineChartPanelUI;

class MarketZhishuPanel : public market_overview::MarketPageOf<> {
 public:
  static constexpr uint16_t kType = 10;

  explicit MarketZhishuPanel(const PageCreateContext& context, const wchar_t* layout = nullptr);
  ~MarketZhishuPanel() override;

  // Gives the index grid a new index model.
  void SetIndexModel();
  // The member grid lists the members of index (market, code); an index without members
  // empties it and clears the member chart.
  void ShowIndexStocks(int16_t market, const std::string& code);
  // The page's notify delegate: true for any notification, false for null.
  bool OnZhishuNotify(void* param);

  CCommonGridUI* index_grid() const { return index_grid_; }
  CCommonGridUI* member_grid() const { return member_grid_; }
  CKLineChartPanelUI* index_chart() const { return index_chart_; }
  CKLineChartPanelUI* member_chart() const { return member_chart_; }

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool InitControls() override;

  CCommonGridUI* index_grid_ = nullptr;
  CCommonGridUI* member_grid_ = nullptr;
  CKLineChartPanelUI* index_chart_ = nullptr;
  CKLineChartPanelUI* member_chart_ = nullptr;
};
