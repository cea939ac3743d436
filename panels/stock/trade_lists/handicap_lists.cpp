/*
 * Builds list rows from the tick and transaction records the caller passes in, and carries a tick
 * selection over to the transaction rows of its time. A selection reaches TickListView::OnNotify,
 * which gets the time range from TickLinkRange and hands it to TransactionListView::Highlight.
 * Highlight stores the range on its list, recolours the rows and may refill; the transaction Fill
 * reads the stored range back, so the colour survives a rebuild. Two members keep rebuilds from
 * setting off further announcements: filling_ for the tick list and depth_ for the transaction
 * list.
 */
#include "panels/stock/trade_lists/handicap_lists.h"

#include <algorithm>
#include <cwchar>

#include "panels/stock/trade_lists/trade_detail_columns.h"

namespace structs = data_center::structs;

namespace trade_lists {

namespace {

// Null or empty text counts as 0, so an empty lower bound leaves the range open at its start.
int64_t Number(const wchar_t* text) { return text && *text ? std::wcstoll(text, nullptr, 10) : 0; }
int64_t Number(const std::wstring& text) { return Number(text.c_str()); }

int ListHeight(DuiLib::CControlUI* list) {
  const RECT rc = list->GetPos();
  return std::max(0, static_cast<int>(rc.bottom - rc.top));
}

}  // namespace

bool TickLinkRange(DuiLib::CListUI* list, int selected, const TickRecords& ticks, std::wstring* lower,
                   std::wstring* upper) {
  if (!list || selected < 0 || selected >= list->GetCount()) return false;
  *upper = list->GetItemAt(selected)->GetUserData().GetData();
  lower->clear();
  // With rows at 93000 and 93003, selecting the second gives the range (93000, 93003].
  if (selected > 0) {
    *lower = list->GetItemAt(selected - 1)->GetUserData().GetData();
    return true;
  }
  const int64_t time = Number(*upper);
  // The top row has no row above it, so the bound comes from the record before the first tick of
  // that time. If that tick is the first record, or no ticks are held and begin equals end, there
  // is no range.
  const auto it = std::find_if(ticks.begin(), ticks.end(),
                               [time](const structs::TickItem& t) { return TickTime(t) == time; });
  if (it == ticks.begin()) return false;
  if (it != ticks.end()) *lower = std::to_wstring(TickTime(*(it - 1)));
  return true;
}

// ---- the tick-by-tick list ------------------------------------------------------------------

void TransactionListView::Fill(const TransRecords& records, int first, int rows) {
  if (!list_) return;
  ++depth_;
  const int height = ListHeight(list_);
  const int shown = height / kListRowHeight;
  const int spare = height % kListRowHeight;
  const int count = static_cast<int>(records.size());
  const bool fromEnd = first == -1;
  // A list 185 pixels high shows 9 rows with 5 pixels spare. With 100 records, a first of -1 or 95
  // becomes 91; with 4 records it becomes -5 and is raised to 0. An explicit row count skips this
  // step, so first must then already be a valid index.
  if (rows < 1) {
    if (first < 0 || first + shown >= count) first = count - shown;
    first = std::max(first, 0);
    rows = shown;
  }
  shownRows_ = shown;
  first_ = first;
  const bool tickSelected = hooks_.tickSelected && hooks_.tickSelected();
  const int64_t lo = static_cast<int64_t>(list_->GetTag());
  const int64_t hi = Number(list_->GetUserData().GetData());
  list_->RemoveAll();
  bool highlighted = false;
  DuiLib::CPaintManagerUI* manager = list_->GetManager();
  for (int i = 0; i < rows && first + i < count; ++i) {
    const int index = first + i;
    const structs::TransDataItem& record = records[static_cast<size_t>(index)];
    DuiLib::CControlUI* row = BuildRow(kTransRowXml, manager);
    if (!row) break;
    row->SetFixedHeight(SpreadRowHeight(shown, i, spare, kListRowHeight));
    const int32_t time = TransTime(record);
    row->SetUserData(std::to_wstring(time).c_str());
    // The tag is 1 where a new time begins. It compares with the previous record, not the previous
    // row, and the top row is marked regardless.
    row->SetTag(i == 0 || TransTime(records[static_cast<size_t>(index - 1)]) != time ? 1 : 0);
    FillTransRow(row, record, i == 0, look_);
    if (tickSelected && lo < time && time <= hi) {
      row->SetBkColor(kHighlight);
      highlighted = true;
    }
    if (hooks_.rowBuilt) hooks_.rowBuilt(row);
    list_->Add(row);
  }
  // A nested fill (from the highlight this announcement runs) does not announce again.
  if (tickSelected && (fromEnd || !highlighted) && depth_ == 1 && hooks_.reselectTick) hooks_.reselectTick();
  --depth_;
}

void TransactionListView::Highlight(const TransRecords& records, const std::wstring& lowerText,
                                    const std::wstring& upperText) {
  if (!list_ || upperText.empty() || records.empty()) return;
  const int64_t lo = Number(lowerText);
  const int64_t hi = Number(upperText);
  // The range is stored before any refill, because Fill colours its new rows from this tag and
  // user data.
  list_->SetTag(static_cast<UINT_PTR>(lo));
  list_->SetUserData(upperText.c_str());
  int firstLit = -1, lastLit = -1;
  for (int i = 0; i < list_->GetCount(); ++i) {
    DuiLib::CControlUI* row = list_->GetItemAt(i);
    const int64_t t = Number(row->GetUserData().GetData());
    const bool lit = lo < t && t <= hi;
    row->SetBkColor(lit ? kHighlight : 0);
    if (lit) {
      if (firstLit < 0) firstLit = i;
      lastLit = i;
    }
  }
  const auto inRange = [lo, hi](const structs::TransDataItem& r) {
    const int64_t t = TransTime(r);
    return lo < t && t <= hi;
  };
  const auto start = std::find_if(records.begin(), records.end(), inRange);
  if (start == records.end()) {
    if (hooks_.requestEarlier) hooks_.requestEarlier();
    return;
  }
  const int d = static_cast<int>(std::count_if(start, records.end(), inRange));
  const int n = static_cast<int>(records.size());
  if (lastLit - firstLit + 1 >= d) {
    if (lastLit + 1 < list_->GetCount() && firstLit == 0 && d >= n && hooks_.requestEarlier) hooks_.requestEarlier();
    return;
  }
  if (firstLit != 0 || d < n) {
    int s = static_cast<int>(start - records.begin());
    // A range longer than the page is built whole, giving the list more rows than its height
    // shows.
    if (shownRows_ < d) {
      Fill(records, s, d);
    } else {
      // A range near the end starts at the last full page instead: with 100 records, 9 rows shown
      // and a range starting at 96, s becomes 91.
      if (shownRows_ >= n - s) s = n - shownRows_;
      Fill(records, s, -1);
    }
    return;
  }
  // Every held record is in range and the first row is lit, so the range may reach back before the
  // oldest record.
  if (hooks_.requestEarlier) hooks_.requestEarlier();
}

// ---- the tick list --------------------------------------------------------------------------

void TickListView::Fill(const TickRecords& ticks, int first) {
  if (!list_ || ticks.empty()) return;
  const int height = ListHeight(list_);
  const int rows = height / kListRowHeight;
  const int spare = height % kListRowHeight;
  const int count = static_cast<int>(ticks.size());
  // With fewer ticks than rows this goes negative, and first_ keeps the negative value; Scroll
  // takes it to mean there is nothing older to step to. Only the loop's start is raised to 0.
  if (first < 0 || first + rows >= count) first = count - rows;
  first_ = first;
  rows_ = rows;
  const int selected = list_->GetCurSel();
  filling_ = true;
  list_->RemoveAll();
  DuiLib::CPaintManagerUI* manager = list_->GetManager();
  const int from = std::max(first, 0);
  for (int i = 0; i < rows && from + i < count; ++i) {
    const int index = from + i;
    const structs::TickItem& tick = ticks[static_cast<size_t>(index)];
    DuiLib::CControlUI* row = BuildRow(kTickRowXml, manager);
    if (!row) break;
    row->SetFixedHeight(SpreadRowHeight(rows, i, spare, kListRowHeight));
    row->SetUserData(std::to_wstring(TickTime(tick)).c_str());
    row->SetTag(i == 0 || ticks[static_cast<size_t>(index - 1)].shtMinute != tick.shtMinute ? 1 : 0);
    FillTickRow(row, tick, i == 0, look_);
    list_->Add(row);
    // The selection stays at its row position, not on its tick, so after a scroll the same row
    // stands for another time.
    if (i == selected) list_->SelectItem(i);
  }
  filling_ = false;
  // Sent only after filling_ is cleared, since OnNotify ignores selections while it is set.
  if (selected >= 0 && manager) manager->SendNotify(list_, DUI_MSGTYPE_ITEMSELECT, static_cast<WPARAM>(list_->GetCurSel()), selected);
}

void TickListView::Scroll(const TickRecords& ticks, bool towardsNewest) {
  int first = first_;
  const int count = static_cast<int>(ticks.size());
  if (towardsNewest) {
    if (first + rows_ >= count) return;
    ++first;
  } else {
    // An earlier step may have set first_ to 0 without redrawing, so the rows are rebuilt from the
    // first tick here.
    if (first == 0) {
      Fill(ticks, 0);
      return;
    }
    if (first < 0) return;
    --first;
  }
  first_ = first;
  if (first <= 0) {
    // A step from 1 to 0 lands here. If a request went out, the redraw is left to its answer; if
    // the hook returns false, the rows are drawn from the first tick at once.
    if (!hooks_.requestEarlier || hooks_.requestEarlier()) return;
    first = 0;
  }
  Fill(ticks, first);
}

bool TickListView::OnNotify(DuiLib::TNotifyUI& msg, const TickRecords& ticks, TransactionListView& trans,
                            const TransRecords& records) {
  if (!list_ || msg.pSender != list_) return true;
  if (msg.sType == DUI_MSGTYPE_MOUSEWHEEL) {
    if (msg.wParam == 0 || msg.wParam == 1) Scroll(ticks, msg.wParam == 0);
    // Scroll can return without a Fill, so the selection is announced here to link it again in
    // that case too.
    if (list_->GetManager()) list_->GetManager()->SendNotify(list_, DUI_MSGTYPE_ITEMSELECT, list_->GetCurSel(), 0);
    return true;
  }
  if (msg.sType == DUI_MSGTYPE_ITEMSELECT) {
    if (filling_) return true;
    std::wstring lower, upper;
    // This is the one path that returns false: the selection has no range to highlight.
    // Notifications from other senders return true.
    if (!TickLinkRange(list_, list_->GetCurSel(), ticks, &lower, &upper)) return false;
    trans.Highlight(records, lower, upper);
    return true;
  }
  return true;
}

void TickListView::ClearSelection() {
  if (!list_) return;
  // Raised so that OnNotify drops a selection notification sent by this call.
  filling_ = true;
  list_->SelectItem(-1);
  filling_ = false;
}

}  // namespace trade_lists
