// The header sort of the fund and top-trader list pages: a click on a header item sorts the
// list's rows by the typed values the rows keep per cell (CListContainerElementExUI), shows the
// arrow in the clicked item, numbers the visible rows from 1 and selects row 0.
//
// The order is the grids' stable order (GridSortKey, SortedRowOrder): texts compare as GBK
// bytes, which is pinyin order for the common characters; floats compare by their value rounded
// to steps of 1e-6, so values closer than that keep their previous order; a row without a value
// of the column's type (the type most rows hold) goes after every row with one, in its previous
// order, in both directions. The first click on a column sorts descending; a second click on
// it flips the direction; another column keeps the direction.
//
// Thread safety: UI thread only.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "UIlib.h"
#include "win32/oleauto.h"

namespace market_common {

// The new order (old indices) of rows whose values at the sorted column are |values| (null for
// none).
std::vector<int> ListValueOrder(const std::vector<const VARIANT*>& values, bool ascending);

// Sets the text of the first child of every visible row to its running number from 1.
void RenumberRows(DuiLib::CListUI* list);

// Shows or hides the sort arrow of one header item: in its "sort_img" child when it has one,
// else as its fore image at its right end.
void ShowSortArrow(DuiLib::CControlUI* item, bool shown, bool ascending);

class ListHeaderSort {
 public:
  struct State {
    int column = -1;
    bool ascending = false;
  };
  // Header items that never sort.
  static constexpr const wchar_t* kNumberHeader = L"num_header";
  static constexpr const wchar_t* kOperateHeader = L"operate_header";

  // A header click as a list with its own way of sorting takes it: the list, the column and the
  // direction, with the state and the arrows moved on, but nothing sorted.
  struct Click {
    DuiLib::CListUI* list = nullptr;
    int column = -1;
    bool ascending = false;
  };
  // "headerclick" from a header item of a list; nothing when the sender is no sortable header
  // item of a list.
  std::optional<Click> TakeHeaderClick(const DuiLib::TNotifyUI& msg);
  // "headerclick" from a header item of a list: sorts that list. False when the sender is no
  // sortable header item of a list.
  bool OnHeaderClick(const DuiLib::TNotifyUI& msg);
  // Sorts |list| by |column| in |ascending| order (no state change).
  static void SortList(DuiLib::CListUI* list, int column, bool ascending);
  State StateOf(DuiLib::CListUI* list) const;
  // Forgets a list that goes.
  void Forget(DuiLib::CListUI* list) { states_.erase(list); }

 private:
  std::map<DuiLib::CListUI*, State> states_;
};

}  // namespace market_common
