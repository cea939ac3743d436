/*
 * Works out which record each trade list shows first, using only counts, row numbers and the last
 * position. A fill calls a Place method, which stores the result, and later wheel, page and push
 * steps start from that stored value. A negative first index generally asks for the newest
 * records. The transaction pages also turn scroll bar positions into record indexes, for which
 * BarShown must set the reference record before SpanBar copies it into the offset.
 */
#include "panels/stock/single/list_pages.h"

#include <algorithm>
#include <iterator>

#include "panels/stock/trade_lists/trade_detail_columns.h"

namespace structs = data_center::structs;

namespace single_stock {

namespace {

// Level-2 scroll positions this close to the top count as the top.
constexpr int kTopSnap = 16;

}  // namespace

void HeldTicks::Take(const std::map<int32_t, structs::TickItem>& ticks) {
  // Held serials 1 to 5 and a push of 1 to 8 put newer at 6; 8 less the 3 newer ones equals the 5
  // held, so only 6 to 8 are appended. Were serial 3 absent from the push, 4 would not match 5 and
  // everything would be copied again.
  const auto newer = ticks_.empty() ? ticks.end() : ticks.upper_bound(ticks_.back().iSerial);
  const bool extends = !ticks_.empty() && !ticks.empty() && ticks.begin()->first == ticks_.front().iSerial &&
                       ticks.begin()->second.shtMarket == ticks_.front().shtMarket &&
                       ticks.begin()->second.sCode == ticks_.front().sCode &&
                       ticks.count(ticks_.back().iSerial) != 0 &&
                       ticks.size() - static_cast<size_t>(std::distance(newer, ticks.end())) == ticks_.size();
  if (extends) {
    for (auto it = newer; it != ticks.end(); ++it) ticks_.push_back(it->second);
    return;
  }
  ticks_.clear();
  ticks_.reserve(ticks.size());
  for (const auto& entry : ticks) ticks_.push_back(entry.second);
}

void HeldTicks::Replace(const std::vector<structs::TickItem>& ticks) {
  // A busy day holds tens of thousands of ticks: the held ones are not copied onto themselves.
  if (&ticks != &ticks_) ticks_ = ticks;
}

// With 100 ticks in 20 rows, a first of 90 would run past the end and becomes 80; with 5 ticks,
// -15 is raised to 0.
int TickWindow::Place(int count, int rows, int first) {
  if (first < 0 || first + rows > count) first = count - rows;
  first_ = std::max(first, 0);
  return first_;
}

// A follow_ of 0 means the view already stands at the top, so the restart is not repeated; any
// other value, -1 included, is set to 0.
bool ColumnPages::RestartForDelivery(int count, int held, int first) {
  if (first != -1 || count == held || follow_ == 0) return false;
  follow_ = 0;
  return true;
}

void ColumnPages::ShowAll() {
  follow_ = -1;
  shown_ = 0;
}

// For 3 columns of 10 rows and 100 ticks, 80 is pulled back to 70 and pinned there, while -1 also
// shows 70 but keeps following. The result is not clamped at 0, so count must be at least a page.
int ColumnPages::PlacePage(int count, int first) {
  const int page = columns_ * rows_;
  const bool followEnd = first < 0;
  if (first < 0 || first + page > count) first = count - page;
  follow_ = followEnd ? -1 : first;
  shown_ = first;
  return first;
}

int ColumnPages::ScrollFirst(int count, bool forward) const {
  return trade_lists::ScrollColumnsFirst(shown_, rows_, columns_, count, forward);
}

int ColumnPages::PageFirst(int count, bool forward) const {
  return trade_lists::PageColumnsFirst(shown_, rows_, columns_, count, forward);
}

int TradeTickWindow::Place(int count, int rows, int first) {
  rows_ = rows;
  first_ = first < 0 || first + rows >= count ? count - rows : first;
  return first_;
}

// Compares with the count before the push, since the new ticks have already moved the end.
int TradeTickWindow::AfterPush(int previousCount) const {
  return first_ + rows_ >= previousCount ? -1 : first_;
}

bool TradeTickWindow::Scroll(int count, bool forward) {
  if (forward) {
    if (first_ + rows_ >= count) return false;
    ++first_;
  } else if (first_ >= 1) {
    --first_;
  }
  return true;
}

// With 20 rows of 100 ticks, forward from 70 stops at 80. Back from 10 gives -10 and false, and
// first_ keeps that value until it is next set.
bool TradeTickWindow::Page(int count, bool forward) {
  const int old = first_;
  if (forward) {
    first_ += rows_;
    if (old + 2 * rows_ > count) first_ = count - rows_;
  } else {
    first_ -= rows_;
  }
  return first_ >= 0;
}

int TransactionPages::PlacePage(int held, int rows, int columns, int first, int count) {
  rows_ = rows;
  if (first < 0 && count < 0) first = held - rows * columns;
  first_ = std::max(first, 0);
  return first_;
}

void TransactionPages::BarShown(int first) {
  scroll_.lastPosition = 0;
  scroll_.referenceIndex = first;
}

// The scale is records per bar position: 100 records in 3 columns of 10 rows give 70 / 1000 =
// 0.07. Both rows and count are divisors and must not be zero.
void TransactionPages::SpanBar(int count, int rows, int columns) {
  scroll_.offset = static_cast<float>(scroll_.referenceIndex);
  scroll_.scale = static_cast<float>(count - columns * rows) / static_cast<float>(rows * count);
}

bool TransactionPages::OnBarMoved(int position, int range, int* first) {
  if (held_ == 0) return false;
  ScrollState& s = scroll_;
  if (position == s.lastPosition) return false;
  if (position > s.lastPosition && position == range && s.firstIndex == 0) return false;
  if (position < s.lastPosition && position == 0 && s.firstIndex == s.referenceIndex) return false;
  // Snapping precedes the store, so lastPosition holds 0 for a position of 12. At scale 0.07 and
  // offset 200, position 510 gives 235.7, cut to record 235.
  if (position <= kTopSnap) position = 0;
  s.lastPosition = position;
  s.firstIndex = static_cast<int>(static_cast<float>(position) * s.scale + s.offset);
  *first = s.firstIndex;
  return true;
}

}  // namespace single_stock
