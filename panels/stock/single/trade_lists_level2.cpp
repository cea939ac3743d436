// The trade lists in level-2 mode: the tick-by-tick list under the handicap with the link from a
// selected tick, and on the trade-details page the transaction columns with order restoration
// beside the trade tick list.
#include <algorithm>
#include <cwchar>

#include "panels/stock/single/quote_slot_table.h"
#include "panels/stock/single/trade_lists.h"
#include "panels/stock/trade_lists/trade_detail_columns.h"
#include "panels/stock/trade_lists/transaction_columns.h"
#include "ui/controls/horizontal_layout_ex_ui.h"
#include "ui/controls/tick_list_ui.h"

namespace structs = data_center::structs;
namespace qs = quote_slot;
namespace tl = trade_lists;

namespace single_stock {

namespace {

// Restored orders need wider columns, so these limits on the column template decide how many fit
// beside each other. SetOrderRestoration swaps the pairs.
constexpr int kRestoreMaxWidth = 560;
constexpr int kRestoreMinWidth = 480;
constexpr int kPlainMaxWidth = 300;
constexpr int kPlainMinWidth = 240;

// Empty text counts as 0, so a list that was never given a highlight range has the range (0, 0],
// which no time falls into.
int64_t Number(const std::wstring& text) { return text.empty() ? 0 : std::wcstoll(text.c_str(), nullptr, 10); }

}  // namespace

void TradeLists::PushTransactions(const std::vector<structs::TransDataItem>& records) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  // Kept whichever view is showing. Only the visible view is filled; the columns catch up in
  // ShowTradeDetails.
  held_.Keep(records);
  if (host_.tradeDetailsShown()) {
    FillTransactionColumns(held_.Records(), -1, -1);
  } else {
    transView_.SetLook(host_.look());
    transView_.Fill(held_.Records(), -1, -1);
  }
}

bool TradeLists::OnTransListContainerSized() {
  if (!held_.Empty()) {
    transView_.SetLook(host_.look());
    transView_.Fill(held_.Records(), -1, -1);
  }
  return true;
}

bool TradeLists::OnTickListNotify(DuiLib::TNotifyUI& msg) {
  auto* list = dynamic_cast<DuiLib::CListUI*>(msg.pSender);
  if (!list) return true;
  if (msg.sType == DUI_MSGTYPE_MOUSEWHEEL) {
    // Wheel value 0 steps forward, 1 back; any other value leaves the window where it is and only
    // refills.
    if (msg.wParam == 0 || msg.wParam == 1) tickWindow_.Step(msg.wParam == 0);
    // Raised to 0, because a negative first would ask for the newest ticks instead of the place
    // scrolled to.
    FillTickList(ticks_.Ticks(), std::max(tickWindow_.First(), 0));
    // The refill put other ticks into the rows, so the selection is announced again. That comes
    // back to this handler as a selection and links the tick now in the selected row.
    if (DuiLib::CPaintManagerUI* manager = host_.manager()) manager->SendNotify(list, DUI_MSGTYPE_ITEMSELECT, list->GetCurSel(), 0);
    return true;
  }
  if (msg.sType == DUI_MSGTYPE_ITEMSELECT) {
    std::wstring lower, upper;
    // Without a range for the selected row the present highlight is left alone.
    if (!tl::TickLinkRange(list, list->GetCurSel(), ticks_.Ticks(), &lower, &upper)) return false;
    HighlightTickTransactions(lower, upper);
  }
  return true;
}

void TradeLists::HighlightTickTransactions(const std::wstring& lower, const std::wstring& upper) {
  transView_.Highlight(held_.Records(), lower, upper);
}

// Acts only when a tick is selected, the panel is visible and the press lies inside the panel but
// outside the list. The comparisons with the list are strict, so a press exactly on its edge
// counts as outside.
void TradeLists::OnPress(POINT pt, const RECT& panel, bool visible) {
  auto* list = dynamic_cast<DuiLib::CListUI*>(host_.slot(qs::kTickList));
  if (!list || list->GetCurSel() < 0 || !visible) return;
  if (!::PtInRect(&panel, pt)) return;
  const RECT rc = list->GetPos();
  if (rc.left < pt.x && pt.x < rc.right && rc.top < pt.y && pt.y < rc.bottom) return;
  // The announcement of no selection links nothing; the refills remove the highlight.
  list->SelectItem(-1);
  // The selection is already gone at this point, so this refill selects no row again. Swapping the
  // two steps would bring the selection back.
  FillTickList(ticks_.Ticks(), -1);
  transView_.Fill(held_.Records(), -1, -1);
}

// ---- the trade-details page's transaction columns ---------------------------------------------

void TradeLists::FillTransactionColumns(const std::vector<structs::TransDataItem>& records, int first, int count) {
  // Works in three steps: settle the page and the bar, give each column its span of records, then
  // fill the rows and light those linked to the selected tick. It can be entered again through the
  // announcement at its end, which columnsDepth_ keeps to one level.
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  tl::TradeDetailColumns* columns = level2Columns_.get();
  auto* container = dynamic_cast<DuiLib::CContainerUI*>(host_.slot(qs::kLevel2ListContainer));
  const int columnCount = columns ? columns->Columns() : 0;
  // Empty records leave the columns as they are; emptying them is left to Clear.
  if (columnCount < 1 || records.empty() || !container) return;
  DuiLib::CScrollBarUI* bar = Bar(L"level2_scrollbar_for_files_list");
  DuiLib::CControlUI* header = host_.slot(qs::kLevel2HeaderContainer);
  // Has to precede Keep, since it detects a new delivery by the held count still being the old
  // one.
  if (first == -1 && records.size() != held_.Count() && transPages_.First() == 0 && bar) bar->SetScrollPos(0);
  auto* tradeTick = dynamic_cast<DuiLib::CListUI*>(host_.slot(qs::kTradeTick));
  const bool tickSelected = tradeTick && tradeTick->GetCurSel() >= 0;
  // Most callers pass the held records themselves, and then there is nothing to store.
  if (&records != &held_.Records()) held_.Keep(records);
  const int height = columns->Height();
  const int rows = height / tl::kTradeRowHeight;
  // Pixels left under the last whole row; SpreadRowHeight gets them to share out, so rows can
  // differ in height.
  const int extra = height % tl::kTradeRowHeight;
  if (rows == 0) return;
  // From here to the decrement at the end there must be no return, or later fills would take
  // themselves for nested ones and never announce the selection.
  ++columnsDepth_;
  const int n = static_cast<int>(held_.Count());
  const auto hideBar = [&] {
    if (bar) bar->SetVisible(false);
    if (header) header->SetAttribute(L"padding", L"0,0,0,0");
  };
  // Which records each column shows: [from, to) per column.
  std::vector<std::pair<int, int>> spans(static_cast<size_t>(columnCount), {0, 0});
  bool refill = true;
  // Paged only when the records exceed all the columns together: 3 columns of 10 rows hold 30, so
  // 31 records start paging.
  if (rows * columnCount < n) {
    first = transPages_.PlacePage(n, rows, columnCount, first, count);
    // The bar belongs to a fill over a given number of records. Its range is rows times count: 10
    // rows over 45 records give 450.
    if (count > 0 && bar) {
      bar->SetScrollRange(rows * count);
      // Padding, position 0 and the base index are set only as the bar appears. Doing it on each
      // fill would throw the bar back to the top while the user drags it.
      if (!bar->IsVisible()) {
        bar->SetVisible(true);
        if (header) header->SetAttribute(L"padding", L"0,0,8,0");
        bar->SetScrollPos(0);
        transPages_.BarShown(first);
      }
      // OnBarScroll reads this tag back and passes it on as the count of the next fill.
      bar->SetTag(static_cast<UINT_PTR>(count));
      transPages_.SpanBar(count, rows, columnCount);
    } else {
      hideBar();
    }
    // With any other number of children the rows are left alone, but the code below still runs so
    // that the depth is restored.
    refill = container->GetCount() == columnCount + 1;
    // With first at 40, 10 rows and 57 records the spans are [40, 50), [50, 57) and [60, 57). The
    // last one is empty, and its column loses all its rows.
    for (int c = 0; c < columnCount; ++c) spans[static_cast<size_t>(c)] = {first + rows * c, std::min(first + rows * (c + 1), n)};
  } else {
    transPages_.ShowAll();
    hideBar();
    const int full = n / rows;
    const int rest = n % rows;
    // With 25 records, 10 rows and 4 columns: [0, 10), [10, 20), then the rest as [20, 25). The
    // fourth keeps its initial {0, 0} and is emptied.
    for (int c = 0; c < full && c < columnCount; ++c) spans[static_cast<size_t>(c)] = {rows * c, rows * (c + 1)};
    if (rest > 0 && full < columnCount) spans[static_cast<size_t>(full)] = {n - rest, n};
  }
  DuiLib::CPaintManagerUI* manager = host_.manager();
  const tl::RowLook look = host_.look();
  bool highlighted = false;
  for (int c = 0; refill && c < columnCount; ++c) {
    DuiLib::CListUI* list = level2Columns_->ColumnList(c);
    if (!list) continue;
    // The rows a column has are filled again; building them anew on every push costs more
    // than the rest of the refill.
    const int have = list->GetCount();
    // Rows are reused, so a row selected earlier would stay selected while showing another
    // transaction.
    if (list->GetCurSel() >= 0) list->SelectItem(-1);
    int pos = 0;
    const int from = spans[static_cast<size_t>(c)].first;
    const int to = spans[static_cast<size_t>(c)].second;
    // The range HighlightTransactionColumns last stored on this list. It lets a refill light the
    // right rows without working out the link again.
    const int64_t start = static_cast<int64_t>(list->GetTag());
    const int64_t end = Number(list->GetUserData().GetData());
    // Running labels of the order groups, carried from row to row and started afresh in each
    // column, as are the frame flags below.
    int sellLabel = -1, buyLabel = -1;
    bool previousSellFrame = false, previousBuyFrame = false;
    for (int i = from; i < to; ++i, ++pos) {
      // Positions below the old row count take the existing row; only the positions beyond it get
      // a new one.
      DuiLib::CControlUI* row = pos < have ? list->GetItemAt(pos) : tl::BuildRow(tl::kTradeTransRowXml, manager);
      if (!row) break;
      const structs::TransDataItem& record = held_.Records()[static_cast<size_t>(i)];
      row->SetFixedHeight(tl::SpreadRowHeight(rows, pos, extra, tl::kTradeRowHeight));
      const int32_t time = tl::TransTime(record);
      // The row's time as a number; HighlightTransactionColumns reads it back to decide what to
      // light.
      row->SetUserData(std::to_wstring(time).c_str());
      tl::OrderGroupFlags flags = tl::ComputeOrderGroupFlags(held_.Records(), i, from, to - 1, &sellLabel, &buyLabel);
      tl::TransRowContext context;
      context.look = look;
      context.restoration = held_.Restoration();
      context.firstOfColumn = pos == 0;
      context.firstColumn = c == 0;
      context.previousSellFrame = previousSellFrame;
      context.previousBuyFrame = previousBuyFrame;
      // The record before this one in the data, so for a column's top row it is the last of the
      // column to the left, or one not on view. Null only for the very first record.
      context.previous = i > 0 ? &held_.Records()[static_cast<size_t>(i - 1)] : nullptr;
      tl::FillTransactionRow(row, record, flags, context, held_.Totals());
      if (auto* element = dynamic_cast<CTickListContainerElementUI*>(row)) {
        // Known only after the row is filled, and needed by the next row's context.
        previousSellFrame = element->ShowsSellTopBorder();
        previousBuyFrame = element->ShowsBuyTopBorder();
      }
      // The start is excluded and the end included: for (93000, 93003] the times 93001 to 93003
      // are lit and 93000 is not. The unlit case is written out too, because a reused row may
      // still carry the colour.
      const bool lit = tickSelected && start < time && time <= end;
      row->SetAttribute(L"drawbkinalternatebk", lit ? L"true" : L"false");
      row->SetBkColor(lit ? tl::kColumnHighlight : 0);
      highlighted = highlighted || lit;
      if (pos >= have) list->Add(row);
    }
    while (list->GetCount() > pos) list->RemoveAt(list->GetCount() - 1);
  }
  // When no row was lit, the selected tick is announced so that OnTradeTickNotify can bring its
  // transactions into view. That leads back into this method, and the depth test stops the inner
  // call from announcing again. In the paged case first has by now been replaced by the placed
  // index.
  if (tickSelected && (first == -1 || !highlighted) && columnsDepth_ == 1 && manager) {
    manager->SendNotify(tradeTick, DUI_MSGTYPE_ITEMSELECT, tradeTick->GetCurSel(), 0);
  }
  --columnsDepth_;
}

// Lights the rows already on view, then decides whether the columns must move to show the whole
// range. An empty end means there is nothing to link.
void TradeLists::HighlightTransactionColumns(const std::wstring& startText, const std::wstring& endText) {
  auto* container = dynamic_cast<DuiLib::CContainerUI*>(host_.slot(qs::kLevel2ListContainer));
  if (!container || endText.empty() || !level2Columns_) return;
  const int64_t start = Number(startText);
  const int64_t end = Number(endText);
  const int rows = level2Columns_->Height() / tl::kTradeRowHeight;
  const int columnCount = level2Columns_->Columns();
  int firstLit = -1, lastLit = -1;
  for (int c = 0; c < columnCount; ++c) {
    DuiLib::CListUI* list = level2Columns_->ColumnList(c);
    if (!list) continue;
    // Stored on every column, even one without a match, so that the refill below and later pushes
    // light the same range.
    list->SetTag(static_cast<UINT_PTR>(start));
    list->SetUserData(endText.c_str());
    for (int r = 0; r < list->GetCount(); ++r) {
      DuiLib::CControlUI* row = list->GetItemAt(r);
      const int64_t d = Number(row->GetUserData().GetData());
      const bool lit = start < d && d <= end;
      row->SetAttribute(L"drawbkinalternatebk", lit ? L"true" : L"false");
      row->SetBkColor(lit ? tl::kColumnHighlight : 0);
      if (lit) {
        // Position counted through the columns: row 3 of the third column, with 10 rows each, is
        // 23.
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
  // The stretch of rows lit on view, or 1 when none is.
  const int span = firstLit < 0 ? 1 : lastLit - firstLit + 1;
  // Nothing moves when the range is on view in full and ends in the very last row. With a page of
  // 30 and 4 matches, that is rows 26 to 29 lit.
  if (span >= k && lastLit == page - 1) return;
  // More matches than a page holds: the bar spans just those. Otherwise the page starts at the
  // first match, or, when fewer records than a page follow it, at the last full page: with 100
  // records, a page of 30 and a match at 90 it starts at 70.
  if (k > page) FillTransactionColumns(held_.Records(), i, k);
  else if (n - i > page) FillTransactionColumns(held_.Records(), i, -1);
  else FillTransactionColumns(held_.Records(), n - page, -1);
}

void TradeLists::SetOrderRestoration(bool on) {
  auto* list = dynamic_cast<CHorizontalLayoutExUI*>(host_.slot(qs::kLevel2ListContainer));
  DuiLib::CControlUI* header = host_.slot(qs::kLevel2HeaderContainer);
  if (!host_.level2() || !list || !header) return;
  // Set before anything is redrawn, since the row contexts and the hook for new headers both read
  // this flag.
  held_.SetRestoration(on);
  list->SetTemplateMaxWidth(on ? kRestoreMaxWidth : kPlainMaxWidth);
  list->SetTemplateMinWidth(on ? kRestoreMinWidth : kPlainMinWidth);
  if (level2Columns_) {
    // Headers that exist already are split here; those built later get the same split from the
    // headerBuilt hook.
    for (DuiLib::CControlUI* h : level2Columns_->Headers()) {
      tl::SplitRestoration(tl::Child(h, L"normal_container"), tl::Child(h, L"restore_header_container"), on);
    }
  }
  FillTransactionColumns(held_.Records(), -1, -1);
}

// ---- the trade-details page's tick list -------------------------------------------------------

void TradeLists::FillTradeTickList(const std::vector<structs::TickItem>& ticks, int first) {
  // Rebuilds the rows and always ends with a selected row if there is any, because the transaction
  // columns beside the list follow that selection.
  auto* list = dynamic_cast<DuiLib::CListUI*>(host_.slot(qs::kTradeTick));
  if (ticks.empty() || !list) return;
  const RECT rc = list->GetPos();
  const int height = std::max(0, static_cast<int>(rc.bottom - rc.top));
  const int rows = height / tl::kTradeRowHeight;
  const int extra = height % tl::kTradeRowHeight;
  const int count = static_cast<int>(ticks.size());
  const int from = std::max(tradeTick_.Place(count, rows, first), 0);
  const int selected = list->GetCurSel();
  DuiLib::CPaintManagerUI* manager = host_.manager();
  // Selecting a row below can itself raise a selection notice. The flag makes OnTradeTickNotify
  // ignore it, so the link is made once, by the announcement after the fill.
  tradeTickFilling_ = true;
  list->RemoveAll();
  for (int i = 0; i < rows && from + i < count; ++i) {
    DuiLib::CControlUI* row = tl::BuildRow(tl::kTradeTickRowXml, manager);
    if (!row) break;
    const structs::TickItem& tick = ticks[static_cast<size_t>(from + i)];
    row->SetFixedHeight(tl::SpreadRowHeight(rows, i, extra, tl::kTradeRowHeight));
    row->SetUserData(std::to_wstring(tl::TickTime(tick)).c_str());
    host_.fillTickRow(row, tick);
    list->Add(row);
  }
  const bool kept = selected >= 0 && selected < list->GetCount();
  // The old row index if it still exists, else the last row. An empty list gives -1, no selection.
  list->SelectItem(kept ? selected : list->GetCount() - 1);
  tradeTickFilling_ = false;
  if (manager && list->GetCurSel() >= 0) manager->SendNotify(list, DUI_MSGTYPE_ITEMSELECT, list->GetCurSel(), selected);
}

void TradeLists::RefreshTradeTickList(size_t previousCount) {
  FillTradeTickList(ticks_.Ticks(), tradeTick_.AfterPush(static_cast<int>(previousCount)));
}

void TradeLists::ScrollTradeTickList(bool forward) {
  // Refills only when the window really moved, so wheeling at either end costs nothing.
  if (tradeTick_.Scroll(ticks_.Count(), forward)) FillTradeTickList(ticks_.Ticks(), tradeTick_.First());
}

void TradeLists::PageTradeTickList(bool forward) {
  if (tradeTick_.Page(ticks_.Count(), forward)) FillTradeTickList(ticks_.Ticks(), tradeTick_.First());
  // The focus goes to the list even when the page did not change, but not while the page is
  // hidden.
  if (host_.tradeDetailsShown()) {
    if (DuiLib::CControlUI* list = host_.slot(qs::kTradeTick)) list->SetFocus();
  }
}

bool TradeLists::OnTradeTickNotify(DuiLib::TNotifyUI& msg) {
  auto* list = dynamic_cast<DuiLib::CListUI*>(msg.pSender);
  if (!list) return true;
  if (msg.sType == DUI_MSGTYPE_MOUSEWHEEL) {
    if (msg.wParam == 0 || msg.wParam == 1) ScrollTradeTickList(msg.wParam == 0);
    // Sent even when the window did not move, so the columns are linked to the selected tick after
    // every wheel message.
    if (DuiLib::CPaintManagerUI* manager = host_.manager()) manager->SendNotify(list, DUI_MSGTYPE_ITEMSELECT, list->GetCurSel(), 0);
    return true;
  }
  // A selection is followed only when it does not come from the list's own refill.
  if (msg.sType == DUI_MSGTYPE_ITEMSELECT && !tradeTickFilling_) {
    std::wstring start, end;
    if (!tl::TickLinkRange(list, list->GetCurSel(), ticks_.Ticks(), &start, &end)) return false;
    HighlightTransactionColumns(start, end);
  }
  return true;
}

// ---- hooks of the level-2 layout --------------------------------------------------------------

void TradeLists::AttachLevel2Lists() {
  // Made once, as the level-1 set is, while the attaching below is done for the layout now bound.
  if (!level2Columns_) {
    tl::TradeDetailColumns::Hooks hooks;
    hooks.headerBuilt = [this](DuiLib::CControlUI* h) {
      tl::SplitRestoration(tl::Child(h, L"normal_container"), tl::Child(h, L"restore_header_container"),
                           held_.Restoration());
    };
    hooks.refill = [this] { FillTransactionColumns(held_.Records(), -1, -1); };
    hooks.heightChanged = [this](int) {
      // The window is adjusted to the new height first; the next line reads the first tick it
      // settled on.
      tradeTick_.OnResized(ticks_.Count());
      FillTradeTickList(ticks_.Ticks(), tradeTick_.First());
      FillTransactionColumns(held_.Records(), -1, -1);
    };
    hooks.wheel = [this](bool forward) { ScrollTradeDetails(forward); };
    level2Columns_ = std::make_unique<tl::TradeDetailColumns>(L"SingleStockPanel", tl::kTradeRowHeight, std::move(hooks));
    // The default redraw exists only once the columns do, which is why OnBarScroll tests it before
    // calling. The tag arrives as the fill's count.
    redrawTransactionColumns_ = [this](int first, int tag) { FillTransactionColumns(held_.Records(), first, tag); };
  }
  level2Columns_->Attach(dynamic_cast<DuiLib::CContainerUI*>(host_.find(L"level2_headerContainer")),
                         dynamic_cast<CHorizontalLayoutExUI*>(host_.find(L"level2_listContainer")));
  transView_.SetList(dynamic_cast<DuiLib::CListUI*>(host_.find(L"level2_transList")));
  tl::TransactionListView::Hooks transHooks;
  transHooks.tickSelected = [this] {
    auto* list = dynamic_cast<DuiLib::CListUI*>(host_.slot(qs::kTickList));
    return list && list->GetCurSel() >= 0;
  };
  // Announcing the selection leads through OnTickListNotify to a new highlight, so the view can
  // restore the link without knowing the ticks.
  transHooks.reselectTick = [this] {
    DuiLib::CControlUI* list = host_.slot(qs::kTickList);
    auto* l = dynamic_cast<DuiLib::CListUI*>(list);
    DuiLib::CPaintManagerUI* manager = host_.manager();
    if (manager && l) manager->SendNotify(list, DUI_MSGTYPE_ITEMSELECT, l->GetCurSel(), 0);
  };
  transHooks.rowBuilt = [this](DuiLib::CControlUI* row) {
    row->OnNotify.Add(this, [this](void* param) {
      auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
      if (msg && msg->sType == DUI_MSGTYPE_ITEMACTIVATE) host_.openTradeDetails();
      return true;
    });
  };
  transView_.SetHooks(std::move(transHooks));
  // Turns a member handler into the callback form the controls expect. The inner function copies
  // the pointer to the member, so it outlives this local.
  const auto notify = [this](bool (TradeLists::*handler)(DuiLib::TNotifyUI&)) {
    return [this, handler](void* param) {
      auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
      return msg ? (this->*handler)(*msg) : true;
    };
  };
  // The tick list has a different name in each layout; the one not found is skipped.
  for (const wchar_t* name : {L"level1_tickList", L"level2_tickList"}) {
    if (DuiLib::CControlUI* list = host_.find(name)) list->OnNotify.Add(this, notify(&TradeLists::OnTickListNotify));
  }
  if (DuiLib::CControlUI* list = host_.find(L"trade_tick")) list->OnNotify.Add(this, notify(&TradeLists::OnTradeTickNotify));
  if (DuiLib::CControlUI* c = host_.find(L"level2_transListContainer")) {
    c->OnSize.Add(this, [this](void*) { return OnTransListContainerSized(); });
  }
  if (DuiLib::CControlUI* c = host_.find(L"trade_tick_container")) {
    // Only answers whether ticks are held; the refill for a new height is done by the
    // heightChanged hook above.
    c->OnSize.Add(this, [this](void*) { return !ticks_.Empty(); });
  }
  for (const wchar_t* name : {L"sell_tilelayout", L"buy_tilelayout"}) {
    if (auto* tiles = dynamic_cast<DuiLib::CTileLayoutUI*>(host_.find(name))) {
      tiles->SetItemSize(SIZE{tl::kTileWidth, tl::kTileHeight});
    }
  }
}

}  // namespace single_stock
