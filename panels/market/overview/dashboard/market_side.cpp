#include "panels/market/overview/dashboard/market_side.h"

#include "ui/controls/bar_chart_ui.h"

namespace dashboard {

DashboardMarketSide::DashboardMarketSide(DuiLib::CControlUI* page) : page_(page), tiles_(page) {}

void DashboardMarketSide::OnUpDownStatQuote(const data_center::structs::HStockHq& quote) {
  counts_ = quote.hqExt;
  DrawBreadthChart();
}

void DashboardMarketSide::OnUpDownDistQuote(const data_center::structs::HStockHq& quote) {
  distribution_ = quote.hqExt;
  DrawBreadthChart();
}

void DashboardMarketSide::OnHotBlockRank(const data_center::structs::GetZhRank_ans& answer) {
  OnRank(RankList::kHotBlocks, answer);
}
void DashboardMarketSide::OnShAgRank(const data_center::structs::GetZhRank_ans& answer) {
  OnRank(RankList::kShanghaiA, answer);
}
void DashboardMarketSide::OnSzAgRank(const data_center::structs::GetZhRank_ans& answer) {
  OnRank(RankList::kShenzhenA, answer);
}

void DashboardMarketSide::OnRank(RankList list, const data_center::structs::GetZhRank_ans& answer) {
  // Restarted by every answer, even one that fills nothing, so a flash lasts a second past the
  // last answer.
  if (DuiLib::CPaintManagerUI* pm = page_->GetManager()) {
    pm->KillTimer(page_, kRankFlashTimer);
    pm->SetTimer(page_, kRankFlashTimer, kRankFlashMs);
  }
  tiles_.Apply(list, answer);
}

bool DashboardMarketSide::OnTimer(UINT id) {
  if (id != kRankFlashTimer) return false;
  tiles_.RestFlash();
  if (DuiLib::CPaintManagerUI* pm = page_->GetManager()) pm->KillTimer(page_, kRankFlashTimer);
  return true;
}

void DashboardMarketSide::ResetRankLists() { tiles_.Clear(); }

void DashboardMarketSide::DrawBreadthChart() {
  DuiLib::CPaintManagerUI* pm = page_->GetManager();
  DuiLib::CControlUI* found = pm ? pm->FindSubControlByName(page_, L"barchart") : nullptr;
  auto* chart = dynamic_cast<CBarChartUI*>(found);
  const charts::BarChartData data = breadth_.Build(counts_, distribution_);
  if (chart) chart->SetData(data);
}

}  // namespace dashboard
