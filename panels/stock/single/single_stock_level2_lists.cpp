// The single-stock panel's level-2 lists: the order queue, the tick-by-tick list under the
// handicap with the link from a selected tick, and on the trade-details page the transaction
// columns with order restoration beside the trade tick list.
#include <algorithm>
#include <cwchar>

#include "panels/stock/single/single_stock_panel.h"
#include "panels/stock/trade_lists/held_records.h"
#include "panels/stock/trade_lists/order_queue.h"
#include "panels/stock/trade_lists/transaction_columns.h"
#include "ui/controls/horizontal_layout_ex_ui.h"
#include "ui/controls/tick_list_ui.h"

namespace structs = data_center::structs;
namespace qs = quote_slot;
namespace tl = trade_lists;

namespace {

// SetOrderRestoration hands one of these two pairs to the column layout. The minimum doubles from
// 240 to 480 when order restoration is on.
constexpr int kRestoreMaxWidth = 560;
constexpr int kRestoreMinWidth = 480;
constexpr int kPlainMaxWidth = 300;
constexpr int kPlainMinWidth = 240;

// Text without a leading number also gives 0. A column whose range was never set thus reads as
// start 0 and end 0, and no time satisfies 0 < time <= 0.
int64_t Number(const std::wstring& text) { return text.empty() ? 0 : std::wcstoll(text.c_str(), nullptr, 10); }

// Sees button presses ahead of the normal dispatch, so the panel learns of presses on any of its
// controls. It registers itself with the manager and unregisters on destruction; both raw pointers
// must therefore outlive it.
class PressWatch : public DuiLib::IMessageFilterUI {
 public:
  PressWatch(SingleStockPanel* panel, DuiLib::CPaintManagerUI* manager) : panel_(panel), manager_(manager) {
    manager_->AddPreMessageFilter(this);
  }
  ~PressWatch() override { manager_->RemovePreMessageFilter(this); }
  LRESULT MessageHandler(UINT msg, WPARAM, LPARAM lp, bool& handled) override {
    // Leaving handled false lets the press go on to the control it was meant for.
    handled = false;
    if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN) panel_->OnPanelPress(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
    return 0;
  }

 private:
  SingleStockPanel* panel_;
  DuiLib::CPaintManagerUI* manager_;
};

}  // namespace

// ---- order queue and the tick-by-tick list ----------------------------------------------------

void SingleStockPanel::PushOrderQueue(const structs::RegOrderQueue_ans& queue) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  // The queue is drawn straight into the buy and sell containers with the decimals, reference
  // price and suspension state of this moment; this method keeps no copy to redraw later.
  tl::ShowOrderQueue(this, dynamic_cast<DuiLib::CContainerUI*>(Slot(qs::kBuyTileLayout)),
                     dynamic_cast<DuiLib::CContainerUI*>(Slot(qs::kSellTileLayout)), queue,
                     tl::QueueLook{decimals_, referencePrice_, suspended_});
}

void SingleStockPanel::PushTransactions(const structs::RegTransData_ans& answer) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  // An empty answer leaves the held records and the rows on screen unchanged.
  if (!Slot(qs::kTransList) || answer.vTrans.empty()) return;
  // Records are held before a view is chosen, because both views draw from held_. Only the view in
  // use is refilled.
  held_.Keep(answer.vTrans);
  // This count mirrors held_ for the scrolling code, so it has to follow each Keep, as it also
  // does in FillTransactionColumns.
  level2Scroll_.transactions = held_.Count();
  if (periodViews_.IsShown(single_stock::PeriodViews::kTradeDetails)) {
    FillTransactionColumns(held_.Records(), -1, -1);
  } else {
    transView_.SetLook(tl::RowLook{decimals_, referencePrice_});
    transView_.Fill(held_.Records(), -1, -1);
  }
}

bool SingleStockPanel::OnTransListContainerSized() {
  // A resize brings no new data, so the list is filled again from the held records for its new
  // size.
  if (!held_.Empty()) {
    transView_.SetLook(tl::RowLook{decimals_, referencePrice_});
    transView_.Fill(held_.Records(), -1, -1);
  }
  return true;
}

bool SingleStockPanel::OnTickListNotify(DuiLib::TNotifyUI& msg) {
  auto* list = dynamic_cast<DuiLib::CListUI*>(msg.pSender);
  if (!list) return true;
  if (msg.sType == DUI_MSGTYPE_MOUSEWHEEL) {
    // Wheel value 0 moves one tick towards the newer end and 1 moves one back.
    if (msg.wParam == 0) ++tickFirst_;
    else if (msg.wParam == 1) --tickFirst_;
    // The clamp keeps a step above the first tick from reaching FillTickList as -1, the value
    // OnPanelPress passes to refill without a chosen first row.
    FillTickList(ticks_, std::max(tickFirst_, 0));
    // The selected row index stays while the ticks move beneath it, so the selection is announced
    // again. The message comes back to this handler as an item selection and links the tick now in
    // that row.
    if (m_pManager) m_pManager->SendNotify(list, DUI_MSGTYPE_ITEMSELECT, list->GetCurSel(), 0);
    return true;
  }
  if (msg.sType == DUI_MSGTYPE_ITEMSELECT) {
    std::wstring lower, upper;
    // Without a range for the selected row the current highlight is left alone.
    if (!tl::TickLinkRange(list, list->GetCurSel(), ticks_, &lower, &upper)) return false;
    HighlightTickTransactions(lower, upper);
  }
  return true;
}

void SingleStockPanel::HighlightTickTransactions(const std::wstring& lower, const std::wstring& upper) {
  transView_.Highlight(held_.Records(), lower, upper);
}

// Drops the tick selection and its highlight when the press lands in the panel but outside the
// tick list. PressWatch calls it for every left or right press, so the cheap tests come first.
void SingleStockPanel::OnPanelPress(POINT pt) {
  auto* list = dynamic_cast<DuiLib::CListUI*>(Slot(qs::kTickList));
  if (!list || list->GetCurSel() < 0 || !IsVisible()) return;
  const RECT panel = GetPos();
  if (!::PtInRect(&panel, pt)) return;
  const RECT rc = list->GetPos();
  // The comparisons are strict, so a press exactly on the list's edge counts as outside: with left
  // at 100, x = 100 clears the selection and x = 101 does not.
  if (rc.left < pt.x && pt.x < rc.right && rc.top < pt.y && pt.y < rc.bottom) return;
  // The announcement of no selection links nothing; the refills remove the highlight.
  list->SelectItem(-1);
  FillTickList(ticks_, -1);
  transView_.Fill(held_.Records(), -1, -1);
}

// ---- the trade-details page's transaction columns ---------------------------------------------

void SingleStockPanel::FillTransactionColumns(const std::vector<structs::TransDataItem>& records, int first, int count) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  // Lays the held records out in columns, oldest at the top left. With first and count both -1 it
  // shows the newest page; first alone picks the starting record; a positive count says that a
  // tick has that many transactions, more than fit a page, and brings up the scroll bar.
  tl::TradeDetailColumns* columns = level2Columns_.get();
  auto* container = dynamic_cast<DuiLib::CContainerUI*>(Slot(qs::kLevel2ListContainer));
  const int columnCount = columns ? columns->Columns() : 0;
  if (columnCount < 1 || records.empty() || !container) return;
  auto* bar = dynamic_cast<DuiLib::CScrollBarUI*>(FindPanelControl(L"level2_scrollbar_for_files_list"));
  DuiLib::CControlUI* header = Slot(qs::kLevel2HeaderContainer);
  if (first == -1 && records.size() != held_.Count() && level2First_ == 0 && bar) bar->SetScrollPos(0);
  auto* tradeTick = dynamic_cast<DuiLib::CListUI*>(Slot(qs::kTradeTick));
  const bool tickSelected = tradeTick && tradeTick->GetCurSel() >= 0;
  // Callers usually pass held_'s own vector, which must not be kept into itself. Foreign records
  // have to be kept now, because everything below reads held_ and no longer the argument.
  if (&records != &held_.Records()) {
    held_.Keep(records);
    level2Scroll_.transactions = held_.Count();
  }
  const int height = columns->Height();
  // Whole rows that fit, with the leftover pixels in extra. At a row height of 20, a height of 410
  // would give 20 rows and 10 pixels to spread over them.
  const int rows = height / tl::kTradeRowHeight;
  const int extra = height % tl::kTradeRowHeight;
  // Must stay ahead of the divisions by rows and ahead of the depth counter, which would otherwise
  // not be lowered again.
  if (rows == 0) return;
  // Counts nested calls. The selection message at the end can lead through
  // HighlightTransactionColumns back into this method, and only the outermost call may send it;
  // without the counter the two could call each other endlessly. Every path from here must reach
  // the decrement.
  ++columnsDepth_;
  const int n = static_cast<int>(held_.Count());
  const auto hideBar = [&] {
    if (bar) bar->SetVisible(false);
    if (header) header->SetAttribute(L"padding", L"0,0,0,0");
  };
  // Which records each column shows: [from, to) per column.
  std::vector<std::pair<int, int>> spans(static_cast<size_t>(columnCount), {0, 0});
  bool refill = true;
  // More records than one page. With 20 rows, 3 columns and 100 records a page holds 60, so the
  // newest page starts at 40 and its columns show [40, 60), [60, 80) and [80, 100).
  if (rows * columnCount < n) {
    level2Rows_ = rows;
    if (first < 0 && count < 0) first = n - rows * columnCount;
    first = std::max(first, 0);
    level2First_ = first;
    if (count > 0 && bar) {
      // Range and scale belong together: the full range times the scale is the number of records
      // beyond one page. For count 90, 20 rows and 3 columns the range is 1800 and the scale 30 /
      // 1800, so the far end moves the view by 30 records.
      bar->SetScrollRange(rows * count);
      // The reference index is taken only when the bar appears. Redraws while it is visible arrive
      // with other values of first, and taking those over would shift the base from which
      // scrolling is measured.
      if (!bar->IsVisible()) {
        bar->SetVisible(true);
        if (header) header->SetAttribute(L"padding", L"0,0,8,0");
        bar->SetScrollPos(0);
        level2Scroll_.lastPosition = 0;
        level2Scroll_.referenceIndex = first;
      }
      // The tag keeps the count for later redraws; redrawTransactionColumns_ passes a tag back in
      // as count.
      bar->SetTag(static_cast<UINT_PTR>(count));
      level2Scroll_.offset = static_cast<float>(level2Scroll_.referenceIndex);
      level2Scroll_.scale = static_cast<float>(count - columnCount * rows) / static_cast<float>(rows * count);
    } else {
      hideBar();
    }
    // The container must hold exactly one child more than there are columns. Otherwise the columns
    // are left unfilled this time.
    refill = container->GetCount() == columnCount + 1;
    // The end is cut at n. Starting at 95 of 100 with 20 rows, the first column gets [95, 100) and
    // the second [115, 100), which runs no loop step and leaves that column empty.
    for (int c = 0; c < columnCount; ++c) spans[static_cast<size_t>(c)] = {first + rows * c, std::min(first + rows * (c + 1), n)};
  } else {
    // Everything fits, so first is ignored. With 20 rows and 50 records, full is 2 and rest is 10:
    // two full columns, then [40, 50) in the third. Columns beyond that keep the empty span {0,
    // 0}.
    level2First_ = 0;
    hideBar();
    const int full = n / rows;
    const int rest = n % rows;
    for (int c = 0; c < full && c < columnCount; ++c) spans[static_cast<size_t>(c)] = {rows * c, rows * (c + 1)};
    if (rest > 0 && full < columnCount) spans[static_cast<size_t>(full)] = {n - rest, n};
  }
  bool highlighted = false;
  for (int c = 0; refill && c < columnCount; ++c) {
    DuiLib::CListUI* list = level2Columns_->ColumnList(c);
    if (!list) continue;
    // The rows a column has are filled again; building them anew on every push costs more
    // than the rest of the refill.
    const int have = list->GetCount();
    // A selection belongs to the record the row showed before, so it is dropped before the row
    // gets another one.
    if (list->GetCurSel() >= 0) list->SelectItem(-1);
    int pos = 0;
    const int from = spans[static_cast<size_t>(c)].first;
    const int to = spans[static_cast<size_t>(c)].second;
    // The tick's time range was left on the list by HighlightTransactionColumns, start in the tag
    // and end in the user data. Reading it back lets a refill paint the highlight without knowing
    // the tick.
    const int64_t start = static_cast<int64_t>(list->GetTag());
    const int64_t end = Number(list->GetUserData().GetData());
    // These carry state from one row to the next within a column and start afresh for each column,
    // as does the group range from to to - 1. Order groups are therefore worked out per column.
    int sellLabel = -1, buyLabel = -1;
    bool previousSellFrame = false, previousBuyFrame = false;
    for (int i = from; i < to; ++i, ++pos) {
      DuiLib::CControlUI* row = pos < have ? list->GetItemAt(pos) : tl::BuildRow(tl::kTradeTransRowXml, m_pManager);
      if (!row) break;
      const structs::TransDataItem& record = held_.Records()[static_cast<size_t>(i)];
      row->SetFixedHeight(trade_lists::SpreadRowHeight(rows, pos, extra, tl::kTradeRowHeight));
      const int32_t time = tl::TransTime(record);
      // The time is stored on the row because HighlightTransactionColumns later reads it from
      // there, not from the record.
      row->SetUserData(std::to_wstring(time).c_str());
      tl::OrderGroupFlags flags = tl::ComputeOrderGroupFlags(held_.Records(), i, from, to - 1, &sellLabel, &buyLabel);
      tl::TransRowContext context;
      context.look = tl::RowLook{decimals_, referencePrice_};
      context.restoration = held_.Restoration();
      context.firstOfColumn = pos == 0;
      context.firstColumn = c == 0;
      context.previousSellFrame = previousSellFrame;
      context.previousBuyFrame = previousBuyFrame;
      // Taken from the records and not from the column, so the top row of the second column still
      // knows the record at the foot of the first.
      context.previous = i > 0 ? &held_.Records()[static_cast<size_t>(i - 1)] : nullptr;
      tl::FillTransactionRow(row, record, flags, context, held_.Totals());
      // Read after the fill, which settles the borders; the next row receives them through its
      // context.
      if (auto* element = dynamic_cast<CTickListContainerElementUI*>(row)) {
        previousSellFrame = element->ShowsSellTopBorder();
        previousBuyFrame = element->ShowsBuyTopBorder();
      }
      // The start is exclusive and the end inclusive: a range of 100 to 103 lights 101, 102 and
      // 103. The selection is tested too, because the range stays on the list after the tick is
      // deselected.
      const bool lit = tickSelected && start < time && time <= end;
      row->SetAttribute(L"drawbkinalternatebk", lit ? L"true" : L"false");
      row->SetBkColor(lit ? tl::kColumnHighlight : 0);
      highlighted = highlighted || lit;
      // Only newly built rows are added; reused ones are already in the list.
      if (pos >= have) list->Add(row);
    }
    while (list->GetCount() > pos) list->RemoveAt(list->GetCount() - 1);
  }
  // Announces the selected tick again so that its transactions are brought into view. At this
  // point first is still -1 only when all records fit, since the paging branch has replaced it; a
  // paged view thus asks only if nothing was lit.
  if (tickSelected && (first == -1 || !highlighted) && columnsDepth_ == 1 && m_pManager) {
    m_pManager->SendNotify(tradeTick, DUI_MSGTYPE_ITEMSELECT, tradeTick->GetCurSel(), 0);
  }
  --columnsDepth_;
}

void SingleStockPanel::HighlightTransactionColumns(const std::wstring& startText, const std::wstring& endText) {
  auto* container = dynamic_cast<DuiLib::CContainerUI*>(Slot(qs::kLevel2ListContainer));
  // An empty end means there is no range, and the ranges stored on the columns stay as they are.
  if (!container || endText.empty() || !level2Columns_) return;
  const int64_t start = Number(startText);
  const int64_t end = Number(endText);
  const int rows = level2Columns_->Height() / tl::kTradeRowHeight;
  const int columnCount = level2Columns_->Columns();
  int firstLit = -1, lastLit = -1;
  for (int c = 0; c < columnCount; ++c) {
    DuiLib::CListUI* list = level2Columns_->ColumnList(c);
    if (!list) continue;
    // Stored even where no row matches, so that the next refill can light the records it brings
    // in.
    list->SetTag(static_cast<UINT_PTR>(start));
    list->SetUserData(endText.c_str());
    for (int r = 0; r < list->GetCount(); ++r) {
      DuiLib::CControlUI* row = list->GetItemAt(r);
      const int64_t d = Number(row->GetUserData().GetData());
      const bool lit = start < d && d <= end;
      row->SetAttribute(L"drawbkinalternatebk", lit ? L"true" : L"false");
      row->SetBkColor(lit ? tl::kColumnHighlight : 0);
      if (lit) {
        // Position counted down the columns: row 5 of column 2 with 20 rows per column is 5 + 40 =
        // 45.
        const int position = r + rows * c;
        if (firstLit < 0) firstLit = position;
        lastLit = position;
      }
    }
  }
  int i = 0;
  int k = 0;
  // No older transactions can be asked for: the panel's controller has no such request.
  if (!held_.FindTimes(start, end, &i, &k)) return;
  const int n = static_cast<int>(held_.Count());
  const int page = rows * columnCount;
  const int span = firstLit < 0 ? 1 : lastLit - firstLit + 1;
  // The view already ends with the tick's last transaction and shows all k of them, so no refill
  // is needed. With a page of 60 and k = 5, that is positions 55 to 59.
  if (span >= k && lastLit == page - 1) return;
  // Chooses the page: k above a page starts at i with the scroll bar; otherwise the page starts at
  // i if enough records follow, else it is the last page. With 100 records and a page of 60, i =
  // 30 starts at 30, while i = 50 leaves only 50 and starts at 40.
  if (k > page) FillTransactionColumns(held_.Records(), i, k);
  else if (n - i > page) FillTransactionColumns(held_.Records(), i, -1);
  else FillTransactionColumns(held_.Records(), n - page, -1);
}

void SingleStockPanel::SetOrderRestoration(bool on) {
  auto* list = dynamic_cast<CHorizontalLayoutExUI*>(Slot(qs::kLevel2ListContainer));
  DuiLib::CControlUI* header = Slot(qs::kLevel2HeaderContainer);
  // Restoration is changed only for a level-2 quote with the columns' container and header
  // present; otherwise the held state is not touched either.
  if (!quoteLevel_.IsLevel2() || !list || !header) return;
  held_.SetRestoration(on);
  list->SetTemplateMaxWidth(on ? kRestoreMaxWidth : kPlainMaxWidth);
  list->SetTemplateMinWidth(on ? kRestoreMinWidth : kPlainMinWidth);
  if (level2Columns_) {
    // Headers that already exist are switched here. Those built later take the state from held_
    // through the headerBuilt hook, so held_ must be set first.
    for (DuiLib::CControlUI* h : level2Columns_->Headers()) {
      tl::SplitRestoration(tl::Child(h, L"normal_container"), tl::Child(h, L"restore_header_container"), on);
    }
  }
  // The rows' look depends on the restoration flag, so the newest page is drawn again.
  FillTransactionColumns(held_.Records(), -1, -1);
}

// ---- the trade-details page's tick list -------------------------------------------------------

void SingleStockPanel::FillTradeTickList(const std::vector<structs::TickItem>& ticks, int first) {
  auto* list = dynamic_cast<DuiLib::CListUI*>(Slot(qs::kTradeTick));
  if (ticks.empty() || !list) return;
  const RECT rc = list->GetPos();
  const int height = std::max(0, static_cast<int>(rc.bottom - rc.top));
  const int rows = height / tl::kTradeRowHeight;
  const int extra = height % tl::kTradeRowHeight;
  // Kept for the scrolling, paging and refresh methods, which measure a page with the row count of
  // the last fill.
  tradeTickRows_ = rows;
  const int count = static_cast<int>(ticks.size());
  // A negative first, or a page that reaches the end, snaps to the newest ticks: 200 ticks, 30
  // rows and first 175 give 170. Any other first is not stored, so callers set tradeTickFirst_
  // before passing it.
  if (first < 0 || first + rows >= count) tradeTickFirst_ = count - rows;
  const int selected = list->GetCurSel();
  // Clearing and selecting below can announce selections while the list is half built.
  // OnTradeTickNotify ignores them as long as this flag is set, and one message after the fill
  // links the final selection.
  tradeTickFilling_ = true;
  list->RemoveAll();
  // With fewer ticks than rows tradeTickFirst_ is negative, for instance 10 - 30 = -20, and the
  // fill starts at 0.
  const int from = std::max(tradeTickFirst_, 0);
  for (int i = 0; i < rows && from + i < count; ++i) {
    DuiLib::CControlUI* row = tl::BuildRow(tl::kTradeTickRowXml, m_pManager);
    if (!row) break;
    const structs::TickItem& tick = ticks[static_cast<size_t>(from + i)];
    row->SetFixedHeight(trade_lists::SpreadRowHeight(rows, i, extra, tl::kTradeRowHeight));
    row->SetUserData(std::to_wstring(tl::TickTime(tick)).c_str());
    SetListElementTickData(row, tick, 0);
    list->Add(row);
  }
  // The selection is kept by row position, not by tick; if that row no longer exists or none was
  // selected, the last row is taken.
  const bool kept = selected >= 0 && selected < list->GetCount();
  list->SelectItem(kept ? selected : list->GetCount() - 1);
  tradeTickFilling_ = false;
  if (m_pManager && list->GetCurSel() >= 0) m_pManager->SendNotify(list, DUI_MSGTYPE_ITEMSELECT, list->GetCurSel(), selected);
}

void SingleStockPanel::RefreshTradeTickList(size_t previousCount) {
  // Compares with the count before the new ticks came. With 30 rows and 200 earlier ticks, a first
  // row of 170 showed the newest and follows them, while 100 stays where the user scrolled.
  const bool atNewest = tradeTickFirst_ + tradeTickRows_ >= static_cast<int>(previousCount);
  FillTradeTickList(ticks_, atNewest ? -1 : tradeTickFirst_);
}

void SingleStockPanel::ScrollTradeTickList(bool forward) {
  const int count = static_cast<int>(ticks_.size());
  if (forward) {
    // The newest tick is already in view, so there is nothing to scroll to and no refill.
    if (tradeTickFirst_ + tradeTickRows_ >= count) return;
    ++tradeTickFirst_;
  } else if (tradeTickFirst_ >= 1) {
    --tradeTickFirst_;
  }
  FillTradeTickList(ticks_, tradeTickFirst_);
}

void SingleStockPanel::PageTradeTickList(bool forward) {
  const int count = static_cast<int>(ticks_.size());
  const int old = tradeTickFirst_;
  if (forward) {
    tradeTickFirst_ += tradeTickRows_;
    // Two pages from the old first row is where the next page would end. With 200 ticks and 30
    // rows, 100 moves on to 130, but 150 would end at 210 and is set to 170, the last full page.
    if (old + 2 * tradeTickRows_ > count) tradeTickFirst_ = count - tradeTickRows_;
  } else {
    tradeTickFirst_ -= tradeTickRows_;
  }
  // A negative first row means the newest page to FillTradeTickList, so paging back past the
  // oldest tick must not pass one on.
  if (tradeTickFirst_ >= 0) FillTradeTickList(ticks_, tradeTickFirst_);
  if (periodViews_.IsShown(single_stock::PeriodViews::kTradeDetails)) {
    if (DuiLib::CControlUI* list = Slot(qs::kTradeTick)) list->SetFocus();
  }
}

bool SingleStockPanel::OnTradeTickNotify(DuiLib::TNotifyUI& msg) {
  auto* list = dynamic_cast<DuiLib::CListUI*>(msg.pSender);
  if (!list) return true;
  if (msg.sType == DUI_MSGTYPE_MOUSEWHEEL) {
    // Value 0 scrolls towards newer ticks and 1 towards older ones; other values do not scroll.
    if (msg.wParam == 0 || msg.wParam == 1) ScrollTradeTickList(msg.wParam == 0);
    if (m_pManager) m_pManager->SendNotify(list, DUI_MSGTYPE_ITEMSELECT, list->GetCurSel(), 0);
    return true;
  }
  // Selections made by FillTradeTickList itself are skipped here; it sends its own message when
  // the list is complete.
  if (msg.sType == DUI_MSGTYPE_ITEMSELECT && !tradeTickFilling_) {
    std::wstring start, end;
    if (!tl::TickLinkRange(list, list->GetCurSel(), ticks_, &start, &end)) return false;
    HighlightTransactionColumns(start, end);
  }
  return true;
}

// ---- hooks of the level-2 layout --------------------------------------------------------------

void SingleStockPanel::AttachLevel2Lists() {
  // The columns and their hooks are made once, while the Attach below runs on each call and
  // connects them to the controls found at that time.
  if (!level2Columns_) {
    tl::TradeDetailColumns::Hooks hooks;
    hooks.headerBuilt = [this](DuiLib::CControlUI* h) {
      tl::SplitRestoration(tl::Child(h, L"normal_container"), tl::Child(h, L"restore_header_container"),
                           held_.Restoration());
    };
    hooks.refill = [this] { FillTransactionColumns(held_.Records(), -1, -1); };
    hooks.heightChanged = [this](int) {
      // The tick list is refilled before the columns, because its closing selection message sets
      // the time range that the column refill then paints.
      tradeTickFirst_ = static_cast<int>(ticks_.size()) - tradeTickRows_;
      FillTradeTickList(ticks_, tradeTickFirst_);
      FillTransactionColumns(held_.Records(), -1, -1);
    };
    hooks.wheel = [this](bool forward) { ScrollTradeDetails(forward); };
    level2Columns_ = std::make_unique<tl::TradeDetailColumns>(L"SingleStockPanel", tl::kTradeRowHeight, std::move(hooks));
    // The second argument is the scroll bar's tag, that is the count FillTransactionColumns stored
    // there.
    redrawTransactionColumns_ = [this](int first, int tag) { FillTransactionColumns(held_.Records(), first, tag); };
  }
  level2Columns_->Attach(dynamic_cast<DuiLib::CContainerUI*>(FindPanelControl(L"level2_headerContainer")),
                         dynamic_cast<CHorizontalLayoutExUI*>(FindPanelControl(L"level2_listContainer")));
  transView_.SetList(dynamic_cast<DuiLib::CListUI*>(FindPanelControl(L"level2_transList")));
  tl::TransactionListView::Hooks transHooks;
  transHooks.tickSelected = [this] {
    // The slot is asked on each call instead of capturing the control, so the hook works with
    // whichever list the slot then gives.
    auto* list = dynamic_cast<DuiLib::CListUI*>(Slot(qs::kTickList));
    return list && list->GetCurSel() >= 0;
  };
  transHooks.reselectTick = [this] {
    DuiLib::CControlUI* list = Slot(qs::kTickList);
    auto* l = dynamic_cast<DuiLib::CListUI*>(list);
    if (m_pManager && l) m_pManager->SendNotify(list, DUI_MSGTYPE_ITEMSELECT, l->GetCurSel(), 0);
  };
  transHooks.rowBuilt = [this](DuiLib::CControlUI* row) {
    // Activating a transaction row opens the trade-details page. The handler is added as each row
    // is built, so new rows need no wiring elsewhere.
    row->OnNotify.Add(this, [this](void* param) {
      auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
      if (msg && msg->sType == DUI_MSGTYPE_ITEMACTIVATE) SelectTradeDetailsOption();
      return true;
    });
  };
  transView_.SetHooks(std::move(transHooks));
  // Turns a member handler into a delegate taking void*. The inner lambda copies the panel pointer
  // and the handler, so it stays valid after this method returns.
  const auto notify = [this](bool (SingleStockPanel::*handler)(DuiLib::TNotifyUI&)) {
    return [this, handler](void* param) {
      auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
      return msg ? (this->*handler)(*msg) : true;
    };
  };
  // Both tick lists share one handler, which works on the sender of the message.
  for (const wchar_t* name : {L"level1_tickList", L"level2_tickList"}) {
    if (DuiLib::CControlUI* list = FindPanelControl(name)) list->OnNotify.Add(this, notify(&SingleStockPanel::OnTickListNotify));
  }
  if (DuiLib::CControlUI* list = FindPanelControl(L"trade_tick")) list->OnNotify.Add(this, notify(&SingleStockPanel::OnTradeTickNotify));
  if (DuiLib::CControlUI* c = FindPanelControl(L"level2_transListContainer")) {
    c->OnSize.Add(this, [this](void*) { return OnTransListContainerSized(); });
  }
  if (DuiLib::CControlUI* c = FindPanelControl(L"trade_tick_container")) {
    c->OnSize.Add(this, [this](void*) { return !ticks_.empty(); });
  }
  for (const wchar_t* name : {L"sell_tilelayout", L"buy_tilelayout"}) {
    if (auto* tiles = dynamic_cast<DuiLib::CTileLayoutUI*>(FindPanelControl(name))) {
      tiles->SetItemSize(SIZE{tl::kTileWidth, tl::kTileHeight});
    }
  }
  // Made only once, since a second filter would report every press twice, and only with a manager
  // to register at.
  if (!pressWatch_ && m_pManager) pressWatch_ = std::make_unique<PressWatch>(this, m_pManager);
}
