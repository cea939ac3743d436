#include "panels/market/overview/global/market_zhishu_panel.h"

#include "base/text/encoding.h"
#include "charts/kline/kline_chart_panel.h"
#include "data_center/security_id.h"
#include "ui/grid/controls/common_grid_ui.h"
#include "ui/grid_models/grid_model_hshq.h"
#include "ui/grid_models/grid_model_zhishu.h"

namespace {

constexpr int kChangeColumn = 2;
constexpr int kDayPeriod = 0;
constexpr int kIntradayPeriod = 100;
constexpr int kNewestDate = 0x7FFFFFFF;

}  // namespace

MarketZhishuPanel::MarketZhishuPanel(const PageCreateContext& context, const wchar_t* layout)
    : MarketPageOf(context, layout ? layout : L"panel_layout/market_global/market_zhishu_panel.xml",
                   market_overview::MarketPageSpec{"MarketZhishuPanel", L"[MarketZhishuPanel]创建“指数”窗格失败！！！",
                                                   L"", L"", kChangeColumn}) {}

MarketZhishuPanel::~MarketZhishuPanel() = default;

std::vector<page_kit::RoleBinding> MarketZhishuPanel::Roles() {
  return {
      page_kit::OptionalRole("indexes", L"grid_hangqing", &index_grid_),
      page_kit::OptionalRole("members", L"grid_zhishu_sub", &member_grid_),
      page_kit::OptionalRole("index_chart", L"kchartblock", &index_chart_),
      page_kit::OptionalRole("member_chart", L"kchartstock", &member_chart_),
  };
}

bool MarketZhishuPanel::InitControls() {
  // The charts follow the page's visibility through the base.
  BindChart(index_chart_, kDayPeriod);
  BindChart(member_chart_, kIntradayPeriod);
  if (index_grid_) index_grid_->Init(GetManager(), this);
  if (member_grid_) {
    member_grid_->Init(GetManager(), this);
    if (GridCtrl* inner = member_grid_->GetGrid()) {
      inner->SetDefaultSortColumn(kChangeColumn);
      inner->SetSortColumn(kChangeColumn, false);
    }
  }
  // Keyed by the index grid's slot: the base holds the page's own key.
  OnNotify.Add(&index_grid_, [this](void* param) { return OnZhishuNotify(param); });
  SetIndexModel();
  return true;
}

void MarketZhishuPanel::SetIndexModel() {
  if (!index_grid_) return;
  auto* model = new GridModelZhishu;
  model->SetType(0);
  // No sort column: the rows keep the list's order until the user sorts. The first row is
  // selected, which starts the chain for 上证指数.
  index_grid_->SetDataModel(model, 1);
  // The hand-over selects row 0 without a notice when the grid's current row was 0 already.
  index_grid_->SeleteRowFocus(0);
}

void MarketZhishuPanel::ShowIndexStocks(int16_t market, const std::string& code) {
  if (!member_grid_) return;
  auto* model = new GridModelHSHQ;
  model->SetParam(GridModelHSHQ::kIndexComponents, std::to_string(data_center::GetSecurityID(market, code)));
  const bool empty = model->GetRowCount() == 0;
  // The grid deletes the previous member model, which releases its feed.
  member_grid_->SetDataModel(model, 1);
  if (!empty) member_grid_->SeleteRowFocus(0);
  if (empty && member_chart_) member_chart_->SetStock(-1, L"", true, kNewestDate, 0);
}

bool MarketZhishuPanel::OnZhishuNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg) return false;
  const std::wstring type = msg->sType.GetData();
  if (msg->pSender != this) return true;
  if (type == L"indexitemselected") {
    const data_center::structs::StkInfo index = data_center::SecurityIDToStock(static_cast<int32_t>(msg->wParam));
    if (index_chart_) index_chart_->SetStock(index.market, AnsiToWide(index.code), true, kNewestDate, 0);
    ShowIndexStocks(index.market, index.code);
  } else if (type == L"stockitemselected") {
    const data_center::structs::StkInfo stock = data_center::SecurityIDToStock(static_cast<int32_t>(msg->wParam));
    if (member_chart_) {
      member_chart_->SetPeriod(kIntradayPeriod);
      member_chart_->SetStock(stock.market, AnsiToWide(stock.code), true, kNewestDate, 0);
    }
  }
  return true;
}
