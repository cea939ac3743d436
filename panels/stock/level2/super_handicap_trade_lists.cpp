// The level-2 window's lists under its handicap: the ticks, the order queue and the
// tick-by-tick transactions, and the link from a selected tick to its transactions.
#include "base/text/encoding.h"
#include "panels/stock/level2/super_handicap_stock_controller.h"
#include "panels/stock/level2/super_handicap_stock_panel.h"
#include "panels/stock/trade_lists/held_records.h"
#include "panels/stock/trade_lists/order_queue.h"
#include "src/logmgr/fw_log.h"

namespace structs = data_center::structs;
using Panel = SuperHandicapStockPanel;

// Needs fields_ filled beforehand: both list pointers are taken once here, and a control that is
// missing or no list leaves its view with null. The hooks and the notify handler capture this.
void Panel::PrepareTradeLists() {
  tickView_.SetList(dynamic_cast<DuiLib::CListUI*>(fields_[kTickList]));
  transView_.SetList(dynamic_cast<DuiLib::CListUI*>(fields_[kTransList]));
  trade_lists::TickListView::Hooks tickHooks;
  tickHooks.requestEarlier = [this] { return controller_ && controller_->ReqTickData(true); };
  tickView_.SetHooks(std::move(tickHooks));
  trade_lists::TransactionListView::Hooks transHooks;
  transHooks.tickSelected = [this] { return SelectedTick() >= 0; };
  // Replays the selection as an item-select notification from the tick list, so it goes through
  // the handler added below to OnTickListNotify, the same route a notification from the list
  // itself takes.
  transHooks.reselectTick = [this] {
    if (m_pManager && fields_[kTickList]) m_pManager->SendNotify(fields_[kTickList], DUI_MSGTYPE_ITEMSELECT, SelectedTick(), 0);
  };
  transHooks.requestEarlier = [this] {
    if (controller_) controller_->ReqEarlierTransData();
  };
  transView_.SetHooks(std::move(transHooks));
  if (DuiLib::CControlUI* list = fields_[kTickList]) {
    list->OnNotify.Add(this, [this](void* param) {
      auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
      return msg ? OnTickListNotify(*msg) : true;
    });
  }
}

// Merges a page into ticks_ and redraws from the merged records. An empty page leaves the held
// ticks and the list untouched.
void Panel::PushTickData(const Level2TickList& ticks) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  fw::log::LogDebug(L"[SuperHandicapStockPanel] 成交明细的数据总数为%d", static_cast<int>(ticks.size()));
  if (ticks.empty()) return;
  // Read before KeepRecords changes ticks_; the first page into an empty store must not count as
  // an earlier one.
  const bool held = !ticks_.empty();
  // An earlier page comes in front of the ticks held; the rows shown stay where they were.
  const trade_lists::KeptRecords kept =
      trade_lists::KeepRecords(ticks_, ticks, trade_lists::TickKey);
  const bool earlier = held && kept.kind == trade_lists::KeptRecords::kPrepended;
  tickView_.SetLook(Look());
  // With 50 ticks held and 30 older ones prepended, Fill gets 30, the new index of the tick that
  // was at 0. In the other cases -1 fills from the end.
  tickView_.Fill(ticks_, earlier ? static_cast<int>(kept.added) : -1);
  ++tickListRedraws_;
  if (earlier && SelectedTick() >= 0 && fields_[kTickList]) fields_[kTickList]->SetFocus();
}

// Draws straight from the pushed queue; the panel keeps no copy, so a later redraw needs another
// push.
void Panel::PushOrderQueue(const std::vector<structs::OrderQueueItem>& queue) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  trade_lists::ShowOrderQueue(this, dynamic_cast<DuiLib::CContainerUI*>(fields_[kBuyTiles]),
                              dynamic_cast<DuiLib::CContainerUI*>(fields_[kSellTiles]), queue,
                              trade_lists::QueueLook{decimals_, referencePrice_, suspended_});
}

void Panel::PushTransactions(const Level2TransList& transactions, int first) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  if (!fields_[kTransList] || transactions.empty()) return;
  trade_lists::KeepRecords(transactions_, transactions, trade_lists::TransKey);
  FillTransList(transactions_, first, -1);
}

// The look goes in before the fill, because decimals and reference price may have changed since
// the last one.
void Panel::FillTransList(const Level2TransList& records, int first, int rows) {
  transView_.SetLook(Look());
  transView_.Fill(records, first, rows);
  shownTransRows_ = transView_.ShownRows();
}

void Panel::RedrawTickListFromEnd() {
  tickView_.SetLook(Look());
  tickView_.Fill(ticks_, -1);
  shownTickRows_ = tickView_.ShownRows();
  ++tickListRedraws_;
}

void Panel::ShowTransListLastPage() { FillTransList(transactions_, -1, -1); }

bool Panel::OnTickListNotify(DuiLib::TNotifyUI& msg) {
  return tickView_.OnNotify(msg, ticks_, transView_, transactions_);
}

// A press outside the tick list drops the selected tick and returns both lists to their end.
// Without a selection it does nothing, so ordinary clicks cause no redraw.
void Panel::OnPanelPress(POINT pt) {
  auto* list = dynamic_cast<DuiLib::CListUI*>(fields_[kTickList]);
  if (!list || list->GetCurSel() < 0) return;
  const RECT rc = list->GetPos();
  if (rc.left < pt.x && pt.x < rc.right && rc.top < pt.y && pt.y < rc.bottom) return;
  // Cleared before the fills, since the transaction view's hooks ask for SelectedTick().
  tickView_.ClearSelection();
  RedrawTickListFromEnd();
  ShowTransListLastPage();
}

bool Panel::OnPanelWheel(POINT pt, int delta) {
  DuiLib::CControlUI* list = fields_[kTickList];
  if (!list || !m_pManager || delta == 0 || !Window()) return false;
  ::ScreenToClient(Window(), &pt);
  // The right and bottom edges are excluded: for a list from x 100 to 300, 100 is inside and 300
  // is not.
  const RECT rc = list->GetPos();
  if (!(rc.left <= pt.x && pt.x < rc.right && rc.top <= pt.y && pt.y < rc.bottom)) return false;
  // Only the direction is passed on: a delta of 120 or 240 sends 1, and -120 sends 0.
  m_pManager->SendNotify(list, DUI_MSGTYPE_MOUSEWHEEL, delta > 0 ? 1 : 0, 0);
  return true;
}
