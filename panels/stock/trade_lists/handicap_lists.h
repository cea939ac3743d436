// The two virtual lists under a handicap: the tick list (one row per tick, newest last) and
// the tick-by-tick list (one row per transaction), and the link between them: selecting a tick
// highlights the transactions of its time, (previous tick's time, its time], in hhmmss.
//
// Both lists build only the rows their height holds (20 pixels a row, the spare pixels on the
// last rows) and are rebuilt on every push and scroll step. The owner keeps the records; a view
// keeps where it shows them. The tick-by-tick list keeps the highlighted range on itself: its
// tag is the range's start and its user data the range's end.
//
// Used by the level-2 window for both lists and by the single-stock panel for its
// tick-by-tick list and the link.
//
// Thread safety: UI thread only.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "UIlib.h"
#include "data_center/structs/level2_records.h"
#include "data_center/structs/tick_records.h"
#include "panels/stock/trade_lists/trade_rows.h"

namespace trade_lists {

using TickRecords = std::vector<data_center::structs::TickItem>;
using TransRecords = std::vector<data_center::structs::TransDataItem>;

// The range of the tick at row |selected| of |list| (whose rows carry their tick's time as
// user data) in |lower| and |upper|. False when nothing is to be highlighted: no row selected,
// or the day's first tick. A first row that is not the day's first tick starts after the
// previous tick held; |lower| stays empty when the tick is not among |ticks|.
bool TickLinkRange(DuiLib::CListUI* list, int selected, const TickRecords& ticks, std::wstring* lower,
                   std::wstring* upper);

class TransactionListView {
 public:
  struct Hooks {
    // Whether a tick row is selected, and "itemselect" for the tick list (the highlight then
    // follows the selected tick).
    std::function<bool()> tickSelected;
    std::function<void()> reselectTick;
    // The transactions of the selected tick are older than those held.
    std::function<void()> requestEarlier;
    // Each row built, before it is added.
    std::function<void(DuiLib::CControlUI* row)> rowBuilt;
  };

  TransactionListView() = default;
  explicit TransactionListView(Hooks hooks) : hooks_(std::move(hooks)) {}
  void SetHooks(Hooks hooks) { hooks_ = std::move(hooks); }

  void SetList(DuiLib::CListUI* list) { list_ = list; }
  DuiLib::CListUI* List() const { return list_; }
  void SetLook(const RowLook& look) { look_ = look; }

  // Rebuilds the rows from record |first| on (|rows| of them; below 1: what the height holds,
  // and a negative |first| or one too near the end shows the last of them).
  void Fill(const TransRecords& records, int first, int rows);
  // Highlights (lower, upper]; refills to bring the range into view when it is not, or asks
  // for earlier transactions when none of them are held.
  void Highlight(const TransRecords& records, const std::wstring& lower, const std::wstring& upper);

  int ShownRows() const { return shownRows_; }
  int FirstShown() const { return first_; }

 private:
  Hooks hooks_;
  DuiLib::CListUI* list_ = nullptr;
  RowLook look_;
  int shownRows_ = 0;
  int first_ = 0;
  int depth_ = 0;
};

class TickListView {
 public:
  struct Hooks {
    // The ticks before the oldest held; true when a request went out (its answer redraws).
    std::function<bool()> requestEarlier;
  };

  TickListView() = default;
  explicit TickListView(Hooks hooks) : hooks_(std::move(hooks)) {}
  void SetHooks(Hooks hooks) { hooks_ = std::move(hooks); }

  void SetList(DuiLib::CListUI* list) { list_ = list; }
  DuiLib::CListUI* List() const { return list_; }
  void SetLook(const RowLook& look) { look_ = look; }

  // Rebuilds the rows from tick |first| on (negative, or too near the end: the last page),
  // keeping the selected position; a kept selection is announced again ("itemselect").
  void Fill(const TickRecords& ticks, int first);
  // One row towards the newest or the oldest; at the oldest asks for earlier ticks.
  void Scroll(const TickRecords& ticks, bool towardsNewest);
  // The list's notifications: the wheel scrolls one row, a selection links its transactions
  // into |trans| (with |records|).
  bool OnNotify(DuiLib::TNotifyUI& msg, const TickRecords& ticks, TransactionListView& trans,
                const TransRecords& records);
  // Clears the selection without announcing it.
  void ClearSelection();
  bool Filling() const { return filling_; }

  int FirstShown() const { return first_; }
  void SetFirstShown(int first) { first_ = first; }
  int ShownRows() const { return rows_; }

 private:
  Hooks hooks_;
  DuiLib::CListUI* list_ = nullptr;
  RowLook look_;
  int first_ = 0;
  int rows_ = 0;
  bool filling_ = false;
};

}  // namespace trade_lists
