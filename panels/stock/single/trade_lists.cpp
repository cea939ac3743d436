// The trade lists' attaching, clearing and pushes, and the level-1 tick lists: the latest ticks
// under the handicap and the trade-detail columns, one row per tick.
#include "panels/stock/single/trade_lists.h"

#include <algorithm>

#include "panels/stock/detail_host/tick_rows.h"
#include "panels/stock/single/quote_slot_table.h"
#include "panels/stock/trade_lists/trade_detail_columns.h"
#include "panels/stock/trade_lists/trade_rows.h"
#include "ui/controls/horizontal_layout_ex_ui.h"
#include "ui/controls/tick_list_ui.h"

namespace structs = data_center::structs;
namespace qs = quote_slot;

namespace single_stock {

namespace {

constexpr int kTickRowHeight = 20;
// The trade-detail columns use taller rows than the handicap's tick list, so the two row counts
// must not be mixed.
constexpr int kTradeRowHeight = 30;
constexpr const wchar_t* kOwner = L"SingleStockPanel";

// The list of a trade-detail column: a horizontal layout whose first child is a list.
DuiLib::CListUI* ColumnList(DuiLib::CContainerUI* columns, int index) {
  // Gives null for a child that is not a column, such as a scroll bar among the columns, so
  // callers can walk all children and skip the nulls.
  DuiLib::CControlUI* column = columns->GetItemAt(index);
  auto* layout = column && column->GetInterface(L"HorizontalLayout") ? dynamic_cast<DuiLib::CContainerUI*>(column) : nullptr;
  if (!layout || layout->GetCount() == 0) return nullptr;
  return dynamic_cast<DuiLib::CListUI*>(layout->GetItemAt(0));
}

// Removes every item of a list-like container.
void EmptyItems(DuiLib::CControlUI* control) {
  if (auto* container = dynamic_cast<DuiLib::CContainerUI*>(control)) container->RemoveAll();
}

}  // namespace

TradeLists::TradeLists(Host host) : host_(std::move(host)), columnPages_(kTradeRowHeight) {}

TradeLists::~TradeLists() = default;

DuiLib::CScrollBarUI* TradeLists::Bar(const wchar_t* name) const {
  return dynamic_cast<DuiLib::CScrollBarUI*>(host_.find(name));
}

// The column set and its hooks are made once and attached to the bound layout's controls at each
// call. The hooks capture this object, which owns the set.
void TradeLists::Attach() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  if (!level1Columns_) {
    trade_lists::TradeDetailColumns::Hooks hooks;
    // The column count is taken over before the fill, because FillTradeDetails does nothing while
    // the count is 0.
    hooks.refill = [this] {
      columnPages_.SetColumns(level1Columns_->Columns());
      FillTradeDetails(ticks_.Ticks(), -1);
    };
    hooks.heightChanged = [this](int height) {
      columnPages_.SetColumns(level1Columns_->Columns());
      columnPages_.SetUsableHeight(height);
      // Whole rows only: a height of 100 gives 3 rows, and the 10 pixels left are worked out again
      // from the usable height when a page is filled.
      columnPages_.SetRows(height / kTradeRowHeight);
      // The last page, which keeps following the deliveries.
      FillTradeDetails(ticks_.Ticks(), -1);
    };
    hooks.wheel = [this](bool forward) { ScrollTradeDetails(forward); };
    level1Columns_ = std::make_unique<trade_lists::TradeDetailColumns>(kOwner, kTradeRowHeight, std::move(hooks));
  }
  level1Columns_->Attach(dynamic_cast<DuiLib::CContainerUI*>(host_.find(L"headerContainer")),
                         dynamic_cast<CHorizontalLayoutExUI*>(host_.find(L"listContainer")));
  AttachLevel2Lists();
  PrepareTransactionScrollBar();
  // Both names are tried and an absent one is skipped, so the same code serves either layout.
  for (const wchar_t* name : {L"level1_tickListContainer", L"level2_tickListContainer"}) {
    if (DuiLib::CControlUI* container = host_.find(name)) {
      container->OnSize.Add(this, [this](void*) { return OnTickListContainerSized(); });
    }
  }
}

void TradeLists::PrepareTransactionScrollBar() {
  const bool level2 = host_.level2();
  DuiLib::CScrollBarUI* bar = Bar(level2 ? L"level2_scrollbar_for_files_list" : L"level1_scrollbar_for_files_list");
  DuiLib::CPaintManagerUI* manager = host_.manager();
  if (!bar || !manager) return;
  bar->SetVirtualWnd(host_.barOwner().c_str());
  // The level-1 bar hangs from no parent: its name alone routes its notifications.
  bar->SetManager(manager, level2 ? host_.find(L"level2_listContainer") : nullptr, false);
  transPages_.RememberPosition();
  bar->SetScrollPos(kRememberedScrollPosition, false);
  if (const wchar_t* attrs = manager->GetDefaultAttributeList(L"VScrollBar")) bar->ApplyAttributeList(attrs);
}

// Drops the held data together with the page positions, so that the next push does not start from
// a place in the old data. The column controls themselves stay; only their lists are emptied.
void TradeLists::Clear() {
  ticks_.Clear();
  columnPages_.Reset();
  tickWindow_.Reset();
  EmptyItems(host_.slot(qs::kTickList));
  held_.Clear();
  DuiLib::CControlUI* listContainer = host_.slot(host_.level2() ? static_cast<int32_t>(qs::kLevel2ListContainer)
                                                                : static_cast<int32_t>(qs::kListContainer));
  if (auto* columns = dynamic_cast<DuiLib::CContainerUI*>(listContainer)) {
    bool hidBar = false;
    for (int i = 0; i < columns->GetCount(); ++i) {
      DuiLib::CControlUI* child = columns->GetItemAt(i);
      if (!child) continue;
      // A scroll bar among the columns is hidden, not emptied, and its being there is what makes
      // the header lose the padding kept for it.
      if (child->GetInterface(L"ScrollBar")) {
        child->SetVisible(false);
        hidBar = true;
        continue;
      }
      auto* column = child->GetInterface(L"HorizontalLayout") ? dynamic_cast<DuiLib::CContainerUI*>(child) : nullptr;
      if (column && column->GetCount() > 0 && column->GetItemAt(0)->GetInterface(L"List")) EmptyItems(column->GetItemAt(0));
    }
    if (hidBar) {
      if (DuiLib::CControlUI* header = host_.slot(qs::kLevel2HeaderContainer)) header->SetAttribute(L"padding", L"0,0,0,0");
    }
  }
  EmptyItems(host_.slot(qs::kTransList));
  EmptyItems(host_.slot(qs::kTradeTick));
}

void TradeLists::PushTicks(const TickRecordMap& ticks) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  // Taken before the new ticks replace the old, since RefreshTradeTickList needs the count the
  // list was last placed by.
  const size_t previousCount = ticks_.Ticks().size();
  ticks_.Take(ticks);
  if (ticks_.Empty()) {
    if (DuiLib::CControlUI* bar = host_.find(L"level1_scrollbar_for_files_list")) bar->SetVisible(false);
  }
  // Three cases: page shown or not yet built, the detail columns are filled; page built but
  // hidden, only the tick list under the handicap is. ShowTradeDetails brings the hidden page up
  // to date when it opens.
  if (!host_.tradeDetailsBuilt() || host_.tradeDetailsShown()) {
    // PushFirst is asked for the place, so a push need not throw a reader back to the newest page.
    FillTradeDetails(ticks_.Ticks(), columnPages_.PushFirst());
    if (host_.level2()) RefreshTradeTickList(previousCount);
  } else {
    FillTickList(ticks_.Ticks(), -1);
  }
}

void TradeLists::ShowTradeDetails() {
  if (!host_.level2()) {
    FillTradeDetails(ticks_.Ticks(), -1);
    return;
  }
  // The tick list goes first: its fill settles which tick is selected, and the transaction columns
  // then light their rows by that selection.
  FillTradeTickList(ticks_.Ticks(), -1);
  FillTransactionColumns(held_.Records(), -1, -1);
}

// Rebuilds the rows that fit, starting where tickWindow_ places them; a first of -1 asks for the
// newest. With a height of 210 there are 10 rows.
void TradeLists::FillTickList(const std::vector<structs::TickItem>& ticks, int first) {
  auto* list = dynamic_cast<DuiLib::CListUI*>(host_.slot(qs::kTickList));
  if (!list) return;
  const int rows = list->GetHeight() / kTickRowHeight;
  const int count = static_cast<int>(ticks.size());
  const int from = tickWindow_.Place(count, rows, first);
  // A row index, not a tick: after a push the same row is selected again, whatever tick it now
  // shows.
  const int selected = list->GetCurSel();
  const bool level2 = host_.level2();
  list->RemoveAll();
  for (int i = 0; i < rows && from + i < count; ++i) {
    DuiLib::CControlUI* row = trade_lists::BuildRow(tick_rows::kTickRowXml, host_.manager());
    if (!row) return;
    const structs::TickItem& tick = ticks[static_cast<size_t>(from + i)];
    // Level-2 rows carry the tick's time (hhmmss), which links them to their transactions.
    row->SetUserData(std::to_wstring(level2 ? tick.iTime / 1000 : tick.iSerial).c_str());
    host_.fillTickRow(row, tick);
    // Each row is new and so needs its own handler; activating it opens the trade-details page.
    row->OnNotify.Add(this, [this](void* param) {
      auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
      if (msg && msg->sType == L"itemactivate") host_.openTradeDetails();
      return true;
    });
    list->Add(row);
    // Only after the row is added, as the list can select only what it holds.
    if (i == selected) list->SelectItem(i);
  }
}

// Fills the level-1 columns in one of two ways: everything from the top when it all fits, else one
// page from first with the bar in play. Without columns it returns before touching the held ticks.
void TradeLists::FillTradeDetails(const std::vector<structs::TickItem>& given, int first) {
  if (columnPages_.Columns() <= 0) return;
  const int count = static_cast<int>(given.size());
  DuiLib::CScrollBarUI* bar = Bar(L"level1_scrollbar_for_files_list");
  if (bar) bar->SetScrollRange(3 * count);
  // Has to come before Replace, because it compares the incoming count with the count still held.
  if (columnPages_.RestartForDelivery(count, ticks_.Count(), first) && bar) bar->SetScrollPos(0);
  // Callers in this class pass the held vector itself, so given is not read after this line; the
  // code goes on with the held ticks.
  ticks_.Replace(given);
  const std::vector<structs::TickItem>& ticks = ticks_.Ticks();
  const int rows = columnPages_.RowsThatFit();
  if (rows < 1) return;
  columnPages_.SetRows(rows);
  auto* columns = dynamic_cast<DuiLib::CContainerUI*>(host_.find(L"listContainer"));
  if (!columns) return;
  DuiLib::CPaintManagerUI* manager = host_.manager();
  // Fills one list with ticks [from, to), cut off at count. With keepMark, used for the paged
  // view, the row marked before is marked again by its position, and rows near the foot get one
  // pixel more: with 10 rows and a spare of 4, positions 7 to 9.
  const auto fillColumn = [&](DuiLib::CListUI* list, int from, int to, int spare, bool keepMark) {
    auto* tickList = dynamic_cast<CTickListUI*>(list);
    // Must be read before RemoveAll takes the marked row away.
    const int marked = keepMark && tickList ? tickList->GetSelectedIndex() : -1;
    list->RemoveAll();
    for (int i = from, pos = 0; i < to && i < count; ++i, ++pos) {
      DuiLib::CControlUI* row = trade_lists::BuildRow(tick_rows::kTradeRowXml, manager);
      if (!row) return;
      if (keepMark) row->SetFixedHeight(rows - pos < spare ? kTradeRowHeight + 1 : kTradeRowHeight);
      host_.fillTickRow(row, ticks[static_cast<size_t>(i)]);
      list->Add(row);
      if (pos == marked) {
        if (auto* element = dynamic_cast<CTickListContainerElementUI*>(row)) element->SetState(UISTATE_HOT);
        row->Invalidate();
      }
    }
  };
  const int columnCount = columnPages_.Columns();
  if (columnPages_.FitsAll(count)) {
    if (bar) bar->SetVisible(false);
    if (DuiLib::CControlUI* header = host_.find(L"headerContainer")) header->SetAttribute(L"padding", L"0,0,0,0");
    // With 70 ticks, 30 rows and 4 columns, full is 2 and rest is 10: two columns are filled, the
    // third gets ticks 60 to 69, and the fourth is emptied below.
    const int full = count / rows;
    const int rest = count % rows;
    int filled = 0;
    for (int g = 0; g < full && g < columnCount; ++g, ++filled) {
      if (DuiLib::CListUI* list = ColumnList(columns, g)) fillColumn(list, g * rows, g * rows + rows, 0, false);
    }
    if (rest > 0 && full < columnCount) {
      if (DuiLib::CListUI* list = ColumnList(columns, full)) fillColumn(list, count - rest, count, 0, false);
      ++filled;
    }
    // Runs over all children rather than the column count, so columns past the last tick do not
    // keep rows of an earlier fill.
    for (int g = filled; g < columns->GetCount(); ++g) {
      if (DuiLib::CListUI* list = ColumnList(columns, g)) list->RemoveAll();
    }
    columnPages_.ShowAll();
    return;
  }
  if (!bar || bar->GetScrollRange() <= 0) return;
  const int spare = columnPages_.UsableHeight() % kTradeRowHeight;
  // Turns the request, which may be -1, into a real index; the spans below are computed from it.
  first = columnPages_.PlacePage(count, first);
  // The paged view expects exactly one child beside the columns. While the container differs from
  // that, the old rows stay.
  if (columns->GetCount() != columnCount + 1) return;
  for (int l = 0; l < columnCount; ++l) {
    // With first at 40 and 30 rows, the second column takes ticks 70 to 99.
    if (DuiLib::CListUI* list = ColumnList(columns, l)) fillColumn(list, first + l * rows, first + (l + 1) * rows, spare, true);
  }
}

void TradeLists::ScrollTradeDetails(bool forward) {
  if (host_.level2()) return;
  const int next = columnPages_.ScrollFirst(ticks_.Count(), forward);
  // At either end the step changes nothing, and the rebuild of every row is saved.
  if (next == columnPages_.ShownFirst()) return;
  FillTradeDetails(ticks_.Ticks(), next);
}

void TradeLists::PageTradeDetails(bool forward) {
  if (host_.level2()) return;
  FillTradeDetails(ticks_.Ticks(), columnPages_.PageFirst(ticks_.Count(), forward));
}

bool TradeLists::OnTickListContainerSized() {
  if (ticks_.Empty()) return false;
  FillTickList(ticks_.Ticks(), -1);
  return true;
}

void TradeLists::OnBarScroll(DuiLib::TNotifyUI& msg) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(threadChecker_);
  // Only the level-2 bar is handled here; a scroll of the level-1 bar ends at this line.
  if (!msg.pSender || msg.pSender->GetName() != L"level2_scrollbar_for_files_list") return;
  auto* bar = dynamic_cast<DuiLib::CScrollBarUI*>(msg.pSender);
  if (!bar) return;
  // The page rules hold no records, so they are told the current count before they turn a bar
  // position into a first index.
  transPages_.SetHeld(held_.Count());
  int first = 0;
  if (!transPages_.OnBarMoved(bar->GetScrollPos(), bar->GetScrollRange(), &first)) return;
  // The tag is the record count that FillTransactionColumns stored on the bar. Handing it back
  // keeps the bar over the same span while it is dragged.
  if (redrawTransactionColumns_) redrawTransactionColumns_(first, static_cast<int>(bar->GetTag()));
}

}  // namespace single_stock
