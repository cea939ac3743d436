// The single-stock panel's side of its trade lists (single_stock::TradeLists): the pushes
// handed on, the order queue, the row filling the lists ask for, and the window's presses.
#include "panels/stock/single/single_stock_panel.h"

#include "panels/stock/detail_host/tick_rows.h"
#include "panels/stock/single/trade_lists.h"
#include "panels/stock/trade_lists/order_queue.h"
#include "src/logmgr/fw_log.h"

namespace structs = data_center::structs;
namespace qs = quote_slot;

// Hands the lists their whole view of the panel as callbacks. Each one reads the panel when it is
// called, so a change of quote level, decimals or reference price reaches the next fill without
// being pushed. They capture the panel itself, so the lists must not be used after it is gone.
std::unique_ptr<single_stock::TradeLists> SingleStockPanel::MakeTradeLists() {
  single_stock::TradeLists::Host host;
  host.find = [this](const std::wstring& name) { return FindPanelControl(name); };
  host.slot = [this](int32_t role) { return Slot(role); };
  host.manager = [this] { return m_pManager; };
  host.level2 = [this] { return quoteLevel_.IsLevel2(); };
  host.look = [this] { return trade_lists::RowLook{decimals_, referencePrice_}; };
  host.fillTickRow = [this](DuiLib::CControlUI* row, const structs::TickItem& tick) { SetListElementTickData(row, tick, 0); };
  host.barOwner = [this] { return std::wstring(GetBaseName().GetData()); };
  // Built and shown are separate answers: a page that was built and then left has a container but
  // is not shown, and PushTicks treats that case differently from a page not built yet.
  host.tradeDetailsBuilt = [this] { return periodViews_.Container(single_stock::PeriodViews::kTradeDetails) != nullptr; };
  host.tradeDetailsShown = [this] { return periodViews_.IsShown(single_stock::PeriodViews::kTradeDetails); };
  host.openTradeDetails = [this] { SelectTradeDetailsOption(); };
  return std::make_unique<single_stock::TradeLists>(std::move(host));
}

void SingleStockPanel::PushTickData(const TickRecordMap& ticks) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  lists_->PushTicks(ticks);
}

void SingleStockPanel::PushTransactions(const structs::RegTransData_ans& answer) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  // An empty answer stops here, so it does not clear the transactions already held.
  if (!Slot(qs::kTransList) || answer.vTrans.empty()) return;
  lists_->PushTransactions(answer.vTrans);
}

void SingleStockPanel::PushOrderQueue(const structs::RegOrderQueue_ans& queue) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  // The queue bypasses the lists: it is drawn straight into the two tile layouts, and nothing of
  // it is kept here.
  trade_lists::ShowOrderQueue(this, dynamic_cast<DuiLib::CContainerUI*>(Slot(qs::kBuyTileLayout)),
                              dynamic_cast<DuiLib::CContainerUI*>(Slot(qs::kSellTileLayout)), queue,
                              trade_lists::QueueLook{decimals_, referencePrice_, suspended_});
}

void SingleStockPanel::AttachTradeLists() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  lists_->Attach();
  frame_.WatchPresses(m_pManager, [this](POINT point) { OnPanelPress(point); });
}

// Position and visibility are read at the moment of the press, since the panel may have moved or
// been hidden since the watch was set.
void SingleStockPanel::OnPanelPress(POINT point) { lists_->OnPress(point, GetPos(), IsVisible()); }

void SingleStockPanel::OnStockPanelScroll(DuiLib::TNotifyUI& msg) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  lists_->OnBarScroll(msg);
}

void SingleStockPanel::SetListElementTickData(DuiLib::CControlUI* row, const structs::TickItem& tick, int) {
  // A row that cannot be filled is only logged; the caller still adds it to its list.
  if (!tick_rows::FillRow(m_pManager, row, tick, decimals_, referencePrice_)) {
    fw::log::LogError(L"[SingleStockPanel]市场[%d]代码[%s]SetListElementTickData 价格为空， 价格为[%f], 时间[%d]！！！",
                      GetStockSetcode(), GetStockCode().c_str(), tick.dPrice, static_cast<int>(tick.shtMinute));
  }
}
