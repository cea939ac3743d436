/*
 * Shows one quote category in a grid, with two charts bound to its selection through the base
 * class. The category and block code are the lasting state: MakeGridModel and SetQuoteCategory
 * both build models from them through NewModel, so they must be updated before a model is made.
 */
#include "panels/market/overview/hushen/quote_list_page.h"

#include "charts/kline/kline_chart_panel.h"
#include "ui/grid/controls/common_grid_ui.h"
#include "ui/grid_models/grid_model_hshq.h"

namespace {
constexpr const wchar_t* kQuoteListLayout =
    L"panel_layout\\market_hushenpanel\\market_hushen_hangqing_panel\\market_hushen_hangqing_baojia_panel.xml";
}  // namespace

MarketHushenHangqingBaojiaPanel::MarketHushenHangqingBaojiaPanel(const PageCreateContext& context)
    : MarketPageOf(context, kQuoteListLayout,
                   market_overview::MarketPageSpec{"MarketHushenHangqingBaojiaPanel",
                                                   L"MarketHushenHangqingBaojiaPanel::Create创建“行情报价”窗格失败！！！",
                                                   L"", L"sethqbjgridfocus", 2}) {}

MarketHushenHangqingBaojiaPanel::~MarketHushenHangqingBaojiaPanel() = default;

std::vector<page_kit::RoleBinding> MarketHushenHangqingBaojiaPanel::Roles() {
  return {
      page_kit::OptionalRole("grid", L"grid_hangqing", &grid_),
      page_kit::OptionalRole("kline", L"kchart", &kline_),
      page_kit::OptionalRole("intraday", L"fchart", &intraday_),
  };
}

bool MarketHushenHangqingBaojiaPanel::InitControls() {
  // Without a manager or a grid nothing is bound, and the page is still created, though empty.
  if (!GetManager() || !grid_) return true;
  BindGrid(grid_);
  // A selection goes to both charts or, with one of them missing, to neither.
  if (kline_ && intraday_) {
    BindChart(kline_, kKLinePeriod);
    BindChart(intraday_, kIntradayPeriod);
  }
  return true;
}

// Sets the parameters before handing the model out. The caller takes over the new object.
GridListDataModel* MarketHushenHangqingBaojiaPanel::NewModel() const {
  auto* model = new GridModelHSHQ;
  model->SetParam(category_, block_code_);
  model->SetMultiSelect(true);
  return model;
}

GridListDataModel* MarketHushenHangqingBaojiaPanel::MakeGridModel() { return NewModel(); }

// Without the grid the request is dropped entirely: the category is not stored for later either.
void MarketHushenHangqingBaojiaPanel::SetQuoteCategory(const int& category, const std::string& block_code) {
  if (!grid_) return;
  if (DuiLib::CPaintManagerUI* manager = GetManager()) manager->SetFocus(grid_);
  // The focus has already moved by now, so asking for the same category and block code again only
  // returns the focus to the grid. A difference in either one replaces the model.
  if (category == category_ && block_code == block_code_) return;
  // Done while the grid still holds the old model and before the members change.
  if (GridListDataModel* old = grid_->GetDataModel()) old->ClearVisibleRows();
  category_ = category;
  block_code_ = block_code;
  ReplaceGridModel(NewModel());
}
