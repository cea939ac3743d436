// The block panel's tick list under the header and its trade-detail page: the page replaces
// the chart and takes the whole width (the full-screen switch parked), the ticks go to the list
// or, while the page shows, to its columns.
#include <algorithm>

#include "base/text/encoding.h"
#include "panels/stock/block/block_stock_controller.h"
#include "panels/stock/block/block_stock_panel.h"
#include "panels/stock/detail_host/tick_rows.h"
#include "src/logmgr/fw_log.h"

namespace structs = data_center::structs;

namespace block_trade_local {

constexpr uint16_t kTradeDetailsPeriod = 12;
constexpr int kBlockTickRowHeight = 20;

}  // namespace block_trade_local

using namespace block_trade_local;

bool BlockStockPanel::OnOwnPeriodOption(const std::wstring& name) {
  if (name != L"tradedetails") return false;
  if (period_ != kTradeDetailsPeriod) ShowTradeDetails();
  return true;
}

const wchar_t* BlockStockPanel::OwnOptionOfCode(uint16_t code) const {
  return code == kTradeDetailsPeriod ? L"tradedetails" : nullptr;
}

void BlockStockPanel::ShowTradeDetails() {
  StorePeriod(kTradeDetailsPeriod);
  HideChart();
  if (DuiLib::CControlUI* page = FindPanelControl(L"tradeDetailsContainer")) page->SetVisible(true);
  controller_->ReqTickData();
  FillTradeDetails(-1);
  fullScreen_.Suspend();
  SendSelf(L"setwndfoucus");
}

void BlockStockPanel::PushTickData(const std::vector<structs::TickItem>& ticks) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  fw::log::LogInfo(L"[BlockStockPanel] [%s]分笔的数据总数为%d", GetStockCode(), static_cast<int>(ticks.size()));
  ticks_ = ticks;
  DuiLib::CControlUI* page = FindPanelControl(L"tradeDetailsContainer");
  if (page && page->IsVisible()) FillTradeDetails(-1);
  else FillTickList();
}

void BlockStockPanel::FillTickList() {
  auto* list = dynamic_cast<DuiLib::CListUI*>(FindPanelControl(L"tickList"));
  if (!list) return;
  const int rows = list->GetHeight() / kBlockTickRowHeight;
  const int count = static_cast<int>(ticks_.size());
  const int first = std::max(count - rows, 0);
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
      if (msg && msg->sType == L"itemactivate") SelectPeriodCode(kTradeDetailsPeriod);
      return true;
    });
    list->Add(row);
    if (i - first == selected) list->SelectItem(selected);
  }
}

int BlockStockPanel::GetTradeRowsPerColumn() const {
  DuiLib::CControlUI* columns = FindPanelControl(L"listContainer");
  return columns ? columns->GetHeight() / kTradeRowHeight : 0;
}

void BlockStockPanel::FillTradeDetails(int first) {
  // The columns themselves (their rows, headers and paging) belong to the trade-detail lists;
  // until they are given to this panel only the page's position is kept.
  const int page = GetTradeRowsPerColumn() * tradeColumns_;
  const int count = static_cast<int>(ticks_.size());
  if (first < 0 || first + page > count) first = count - page;
  tradeFirstRow_ = std::max(first, 0);
}

void BlockStockPanel::ClearTradeLists() {
  ticks_.clear();
  tradeFirstRow_ = 0;
  if (auto* list = dynamic_cast<DuiLib::CListUI*>(FindPanelControl(L"tickList"))) list->RemoveAll();
  auto* columns = dynamic_cast<DuiLib::CContainerUI*>(FindPanelControl(L"listContainer"));
  for (int i = 0; columns && i < columns->GetCount(); ++i) {
    auto* column = dynamic_cast<DuiLib::CContainerUI*>(columns->GetItemAt(i));
    auto* list = column && column->GetCount() > 0 ? dynamic_cast<DuiLib::CListUI*>(column->GetItemAt(0)) : nullptr;
    if (list) list->RemoveAll();
  }
}
