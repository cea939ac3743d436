// The block panel's tick list under the header and its trade-detail page: the page replaces
// the chart and takes the whole width (the full-screen switch parked), the ticks go to the list
// or, while the page shows, to its columns.
#include <algorithm>

#include "base/text/encoding.h"
#include "panels/stock/block/block_stock_controller.h"
#include "panels/stock/block/block_stock_panel.h"
#include "panels/stock/detail_host/tick_rows.h"
#include "panels/stock/trade_lists/trade_detail_columns.h"
#include "ui/controls/horizontal_layout_ex_ui.h"
#include "src/logmgr/fw_log.h"

namespace structs = data_center::structs;

namespace block_trade_local {

constexpr uint16_t kTradeDetailsPeriod = 12;
// The tick list's height divided by this gives the rows it shows: a height of 210 gives 10.
constexpr int kBlockTickRowHeight = 20;

}  // namespace block_trade_local

using namespace block_trade_local;

// Returns true even when the page is already open, so the caller does not go on to try the name as
// a money-flow day button.
bool BlockStockPanel::OnOwnPeriodOption(const std::wstring& name) {
  if (name != L"tradedetails") return false;
  if (period_ != kTradeDetailsPeriod) ShowTradeDetails();
  return true;
}

// Null for other codes lets SelectPeriodCode go on to try the longer periods.
const wchar_t* BlockStockPanel::OwnOptionOfCode(uint16_t code) const {
  return code == kTradeDetailsPeriod ? L"tradedetails" : nullptr;
}

void BlockStockPanel::ShowTradeDetails() {
  // Stored before the tick request, so GetPeriod already answers 12 when the controller asks which
  // page is shown.
  StorePeriod(kTradeDetailsPeriod);
  HideChart();
  if (DuiLib::CControlUI* page = FindPanelControl(L"tradeDetailsContainer")) page->SetVisible(true);
  controller_->ReqTickData();
  // Shows the ticks already held without waiting for the answer; -1 also makes the page follow new
  // deliveries.
  FillTradeDetails(-1);
  // Lasts until ShowChartAgain resumes the switch.
  fullScreen_.Suspend();
  SendSelf(L"setwndfoucus");
}

void BlockStockPanel::AttachTradeColumns() {
  trade_lists::TradeDetailColumns::Hooks hooks;
  // A new layout or height changes how many ticks fit, so the old first row no longer marks a page
  // start and the last page is shown.
  hooks.refill = [this] { FillTradeDetails(-1); };
  hooks.heightChanged = [this](int) { FillTradeDetails(-1); };
  hooks.wheel = [this](bool forward) {
    const int next = trade_lists::ScrollColumnsFirst(tradeFirstRow_, GetTradeRowsPerColumn(), GetTradeColumns(),
                                                     static_cast<int>(ticks_.size()), forward);
    // At either end the wheel gives the same first row, and rebuilding the rows would be wasted
    // work.
    if (next != tradeFirstRow_) FillTradeDetails(next);
  };
  tradeColumns_ = std::make_unique<trade_lists::TradeDetailColumns>(L"BlockStockPanel", kTradeRowHeight, std::move(hooks));
  tradeColumns_->Attach(dynamic_cast<DuiLib::CContainerUI*>(FindPanelControl(L"headerContainer")),
                        dynamic_cast<CHorizontalLayoutExUI*>(FindPanelControl(L"listContainer")));
}

// The new first row need not be exact at the end of the list, since FillTradeDetails pulls it back
// to a full page.
void BlockStockPanel::PageTradeDetails(bool forward) {
  FillTradeDetails(trade_lists::PageColumnsFirst(tradeFirstRow_, GetTradeRowsPerColumn(), GetTradeColumns(),
                                                 static_cast<int>(ticks_.size()), forward));
}

void BlockStockPanel::PushTickData(const std::vector<structs::TickItem>& ticks) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  fw::log::LogInfo(L"[BlockStockPanel] [%s]分笔的数据总数为%d", GetStockCode(), static_cast<int>(ticks.size()));
  // Each delivery holds the whole list since the last stop, so it replaces the old one instead of
  // being appended.
  ticks_ = ticks;
  DuiLib::CControlUI* page = FindPanelControl(L"tradeDetailsContainer");
  // Ticks come in ascending order and new ones join at the end, so a reader who paged back keeps
  // the same ticks under the same index.
  if (page && page->IsVisible()) FillTradeDetails(tradeFollowsEnd_ ? -1 : tradeFirstRow_);
  else FillTickList();
}

void BlockStockPanel::FillTickList() {
  auto* list = dynamic_cast<DuiLib::CListUI*>(FindPanelControl(L"tickList"));
  if (!list) return;
  const int rows = list->GetHeight() / kBlockTickRowHeight;
  const int count = static_cast<int>(ticks_.size());
  // With 25 ticks and 10 rows the list starts at index 15. A list lower than one row gives 0 rows,
  // so first equals count and nothing is added.
  const int first = std::max(count - rows, 0);
  // Read before RemoveAll, which drops the selection. It is a row position, not a tick, so after
  // new ticks the same row may show a later one.
  const int selected = list->GetCurSel();
  list->RemoveAll();
  for (int i = first; i < count; ++i) {
    DuiLib::CControlUI* row = tick_rows::BuildRow(tick_rows::kTickRowXml, m_pManager);
    if (!row) return;
    const structs::TickItem& tick = ticks_[static_cast<size_t>(i)];
    row->SetUserData(std::to_wstring(tick.iSerial).c_str());
    tick_rows::FillRow(m_pManager, row, tick, decimals_, referencePrice_);
    row->OnNotify.Add(this, [this](void* param) {
      auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
      // Activating a row opens the trade-detail page by the same path as the period option.
      if (msg && msg->sType == L"itemactivate") SelectPeriodCode(kTradeDetailsPeriod);
      return true;
    });
    list->Add(row);
    if (i - first == selected) list->SelectItem(selected);
  }
}

// Falls back to three columns until the page has been laid out and knows its width.
int BlockStockPanel::GetTradeColumns() const {
  return tradeColumns_ && tradeColumns_->Columns() > 0 ? tradeColumns_->Columns() : kTradeColumns;
}

// Zero without columns, which makes FillTradeDetails stop before drawing.
int BlockStockPanel::GetTradeRowsPerColumn() const { return tradeColumns_ ? tradeColumns_->RowsPerColumn() : 0; }

void BlockStockPanel::FillTradeDetails(int first) {
  const int rows = GetTradeRowsPerColumn();
  const int columns = GetTradeColumns();
  const int count = static_cast<int>(ticks_.size());
  const int page = rows * columns;
  // A page at the end keeps following the deliveries until it is paged back.
  tradeFollowsEnd_ = first < 0 || first + page >= count;
  // With 20 rows in 3 columns a page holds 60 ticks. For 150 ticks, -1 gives 90, and 100 is also
  // pulled back to 90 because 160 passes the end; 30 stays and stops following.
  if (first < 0 || first + page > count) first = std::max(count - page, 0);
  tradeFirstRow_ = first;
  // The first row and the follow flag are stored above even when nothing can be drawn yet.
  if (!tradeColumns_ || rows < 1) return;
  const int spare = tradeColumns_->SpareHeight();
  for (int c = 0; c < columns; ++c) {
    DuiLib::CListUI* list = tradeColumns_->ColumnList(c);
    if (!list) continue;
    list->RemoveAll();
    // Columns fill downwards, then to the right: from first row 90 with 20 rows they start at 90,
    // 110 and 130. A column past the last tick is left empty.
    for (int r = 0, i = first + c * rows; r < rows && i < count; ++r, ++i) {
      DuiLib::CControlUI* row = tick_rows::BuildRow(tick_rows::kTradeRowXml, m_pManager);
      if (!row) return;
      row->SetFixedHeight(trade_lists::SpreadRowHeight(rows, r, spare, kTradeRowHeight));
      tick_rows::FillRow(m_pManager, row, ticks_[static_cast<size_t>(i)], decimals_, referencePrice_);
      list->Add(row);
    }
  }
}

// Also resets the paging, so the next block opens at its newest ticks and not at the previous
// block's position.
void BlockStockPanel::ClearTradeLists() {
  ticks_.clear();
  tradeFirstRow_ = 0;
  tradeFollowsEnd_ = true;
  if (auto* list = dynamic_cast<DuiLib::CListUI*>(FindPanelControl(L"tickList"))) list->RemoveAll();
  // Counts the real columns, not the fallback of three that GetTradeColumns gives before layout.
  for (int c = 0; tradeColumns_ && c < tradeColumns_->Columns(); ++c) {
    if (DuiLib::CListUI* list = tradeColumns_->ColumnList(c)) list->RemoveAll();
  }
}
