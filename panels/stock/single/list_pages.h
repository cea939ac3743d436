// Where the single-stock panel's trade lists stand, without a window: which tick or
// transaction each list shows first, how a wheel step, a page step or a new push moves it, and
// the level-2 scroll bar's mapping from its position to a first record. The lists' filling
// (single_stock::TradeLists) asks these before it builds a row, so the rules are tested here
// without controls.
//
// Thread safety: UI thread only, as the panel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "data_center/structs/tick_records.h"

namespace single_stock {

// The day's ticks held across pushes, oldest first.
class HeldTicks {
 public:
  // A push hands over every tick so far keyed by serial: when it still begins with the first
  // tick held and holds the last one, only the newer ticks are copied (a busy day holds tens
  // of thousands, and a copy of all on every push would dominate); otherwise it replaces
  // what is held.
  void Take(const std::map<int32_t, data_center::structs::TickItem>& ticks);
  // A delivery that is not the held ticks themselves replaces them.
  void Replace(const std::vector<data_center::structs::TickItem>& ticks);
  void Clear() { ticks_.clear(); }
  const std::vector<data_center::structs::TickItem>& Ticks() const { return ticks_; }
  int Count() const { return static_cast<int>(ticks_.size()); }
  bool Empty() const { return ticks_.empty(); }

 private:
  std::vector<data_center::structs::TickItem> ticks_;
};

// The tick list under the handicap: one window of |rows| ticks.
class TickWindow {
 public:
  // The first tick shown of |count| in |rows| rows from |first|: negative, or too near the
  // end, shows the newest; never below 0.
  int Place(int count, int rows, int first);
  // One wheel step: towards the newest (down) or the oldest. The next fill clamps it.
  void Step(bool down) { first_ += down ? 1 : -1; }
  // The next fill shows the newest ticks.
  void FollowNewest() { first_ = -1; }
  void Reset() { first_ = 0; }
  int First() const { return first_; }

 private:
  int first_ = 0;
};

// The level-1 trade-detail columns: |columns| side by side, as many rows as the usable height
// holds. A view at the newest keeps following the pushes until it is paged.
class ColumnPages {
 public:
  explicit ColumnPages(int rowHeight) : rowHeight_(rowHeight) {}

  void SetColumns(int columns) { columns_ = columns; }
  void SetUsableHeight(int height) { usableHeight_ = height; }
  int Columns() const { return columns_; }
  int UsableHeight() const { return usableHeight_; }
  int RowsThatFit() const { return usableHeight_ / rowHeight_; }
  // The rows of the last fill.
  int Rows() const { return rows_; }
  void SetRows(int rows) { rows_ = rows; }
  bool FitsAll(int count) const { return columns_ * rows_ >= count; }

  // A fill asked for the newest of a delivery other than the ticks held: a view that was
  // paged starts again from the top. True when it did (the scroll bar goes to the top).
  bool RestartForDelivery(int count, int held, int first);
  // Everything shows: the first shown is 0, and a later delivery that no longer fits opens on
  // its last page.
  void ShowAll();
  // A page of |count| from |first| (negative: the newest); returns the first shown.
  int PlacePage(int count, int first);
  // What a push asks for: the newest (-1) while following, else where it was paged to.
  int PushFirst() const { return follow_; }
  int ShownFirst() const { return shown_; }
  // A wheel step or a page step from the first shown.
  int ScrollFirst(int count, bool forward) const;
  int PageFirst(int count, bool forward) const;
  void Reset() { follow_ = -1; }

 private:
  int rowHeight_;
  int columns_ = 0;
  int usableHeight_ = 0;
  int rows_ = 0;
  // -1 while the view follows the newest ticks.
  int follow_ = -1;
  int shown_ = 0;
};

// The trade-details page's tick list in level-2 mode.
class TradeTickWindow {
 public:
  // The first tick shown of |count| in |rows| rows from |first|: negative, or one whose page
  // reaches the end, shows the newest. May fall below 0 when fewer ticks than rows are held
  // (the fill starts at 0 then).
  int Place(int count, int rows, int first);
  // The first to fill with after a push onto |previousCount| ticks: the newest while the list
  // showed the newest, else where it was scrolled to.
  int AfterPush(int previousCount) const;
  // One wheel step; false when nothing is to be refilled (already at the newest).
  bool Scroll(int count, bool forward);
  // One page step; false when the step leaves nothing to show (before the oldest).
  bool Page(int count, bool forward);
  // The list's height changed while the rows kept their old count: the last page of those rows.
  void OnResized(int count) { first_ = count - rows_; }
  int First() const { return first_; }
  int Rows() const { return rows_; }

 private:
  int first_ = 0;
  int rows_ = 0;
};

// Where a freshly bound transaction scroll bar stands: past any range, so at its end.
constexpr int kRememberedScrollPosition = 9999;

// The level-2 transaction columns and their scroll bar, which spans |count| records |rows|
// pixels each once a highlight brought a range into view.
class TransactionPages {
 public:
  struct ScrollState {
    int lastPosition = kRememberedScrollPosition;
    int firstIndex = 0;
    int referenceIndex = 0;
    float scale = 0.0f;
    float offset = 0.0f;
  };

  // The first record shown of |held| in |rows| x |columns| (only called when they do not all
  // fit): |first| negative with |count| negative is the last page; never below 0.
  int PlacePage(int held, int rows, int columns, int first, int count);
  // Everything fits: the columns show from the first record.
  void ShowAll() { first_ = 0; }
  // The bar was just shown over the page from |first|.
  void BarShown(int first);
  // The bar spans |count| records of pages of |rows| x |columns|.
  void SpanBar(int count, int rows, int columns);
  // The bar moved to |position| of |range|: true with the first record to show in |first|, or
  // false when the move changes nothing (the same position, the end reached again from the
  // newest, the top reached again at the reference record). Positions near the top snap to it.
  bool OnBarMoved(int position, int range, int* first);
  // A bar bound anew stands at its remembered position.
  void RememberPosition() { scroll_.lastPosition = kRememberedScrollPosition; }
  // How many records the bar scrolls over; none: a bar move redraws nothing.
  void SetHeld(size_t held) { held_ = held; }
  int First() const { return first_; }
  int Rows() const { return rows_; }
  const ScrollState& Scroll() const { return scroll_; }
  // Where the user left the bar.
  void SetLastPosition(int position) { scroll_.lastPosition = position; }

 private:
  ScrollState scroll_;
  size_t held_ = 0;
  int rows_ = 0;
  int first_ = 0;
};

}  // namespace single_stock
