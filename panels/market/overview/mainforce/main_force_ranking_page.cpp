/*
 * Builds the ranking page from its layout file and ties its grid and two charts to the page base.
 * Roles names the controls in the layout and the members that receive them, and InitControls hands
 * those members to the base, so the controls have to be found before it runs. MakeGridModel
 * supplies the rows, and the sort column goes to the base in the constructor's MarketPageSpec.
 */
#include "panels/market/overview/mainforce/main_force_ranking_page.h"

#include "charts/kline/kline_chart_panel.h"
#include "ui/grid/controls/common_grid_ui.h"
#include "ui/grid_models/grid_model_money_flow.h"

namespace market_overview {

MarketHushenHangqingZJPMPanel::MarketHushenHangqingZJPMPanel(const PageCreateContext& context)
    : MarketPageOf(context,
                   L"panel_layout/market_hushenpanel/market_hushen_hangqing_panel/market_hushen_hangqing_zjpm_panel.xml",
                   MarketPageSpec{"MarketHushenHangqingZJPMPanel",
                                  L"MarketHushenHangqingZJPMPanel::Create创建“资金排名”窗格失败！！！", L"",
                                  L"setzjpmgridfocus", kSortColumn}) {}

MarketHushenHangqingZJPMPanel::~MarketHushenHangqingZJPMPanel() = default;

std::vector<page_kit::RoleBinding> MarketHushenHangqingZJPMPanel::Roles() {
  return {
      page_kit::OptionalRole("grid", L"grid_zjpm", &grid_),
      page_kit::OptionalRole("kchart", L"kchart", &kchart_),
      page_kit::OptionalRole("fchart", L"fchart", &fchart_),
  };
}

bool MarketHushenHangqingZJPMPanel::InitControls() {
  BindGrid(grid_);
  BindChart(kchart_, kDayChartPeriod);
  BindChart(fchart_, kIntradayChartPeriod);
  return true;
}

GridListDataModel* MarketHushenHangqingZJPMPanel::MakeGridModel() {
  // Category 0: all Shanghai and Shenzhen A shares.
  auto* model = new GridModelZJPM;
  model->SetData(0, 0, std::string());
  // The caller receives the raw pointer; nothing in this class keeps or deletes the model.
  return model;
}

}  // namespace market_overview
