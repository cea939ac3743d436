// MainIndexList: the list of the eight main indexes on the index detail panel, as one part the
// panel owns. It builds one row per index from "panel_layout/mainIndexStockListItem.xml" in
// the "main_index_list" list, refreshes the change rate and latest value of each row from the
// quotes the controller pushes, sorts the rows by name, rate or value (the header buttons
// "name_header", "updown_header" and "newprice_header" toggle the direction and show the arrow
// of their column), and opens an activated row's index in the detail view with the eight
// indexes as its paging list.
//
// Rows that compare equal keep their order: the comparator answers 0 for equal keys and the
// list's sort is stable.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "UIlib.h"
#include "data_center/structs/records.h"
#include "platform/threading/thread_checker.h"

class MainIndexList {
 public:
  // Sort types: name descending/ascending, rate descending/ascending, value descending/ascending.
  enum SortType : int { kNameDown = 1, kNameUp = 2, kRateDown = 3, kRateUp = 4, kPriceDown = 7, kPriceUp = 8 };
  static constexpr const wchar_t* kNoValue = L"---";
  static constexpr const wchar_t* kNoValueColor = L"#FFBCBFC4";
  static constexpr const wchar_t* kArrowUp = L"file = 'common\\grid_arrow.png' source='0,0,7,9'";
  static constexpr const wchar_t* kArrowDown = L"file = 'common\\grid_arrow.png' source='7,0,14,9'";

  MainIndexList() = default;
  MainIndexList(const MainIndexList&) = delete;
  MainIndexList& operator=(const MainIndexList&) = delete;

  // Finds the list, its headers and arrows under |root| (a panel's tree); |panel| is the control
  // whose window's page handler opens an activated index.
  void Attach(DuiLib::CContainerUI* root, DuiLib::CControlUI* panel);
  // Rows afresh ("---" in both figures), sorted by rate descending.
  void BuildMainIndexList();
  // Rewrites the rate and value of the rows the quotes name, then sorts again. Nothing for an
  // empty vector.
  void PushMainIndexHQ(const std::vector<data_center::structs::HStockHq>& quotes);
  // "headerclick": true when the sender was one of the three headers.
  bool OnMainIndexHeaderClick(const DuiLib::TNotifyUI& msg);
  // "itemactivate": true when the sender was a row of the list.
  bool OnItemActive(const DuiLib::TNotifyUI& msg);

  // The C-style comparison of two rows under a sort type: negative puts |a| first, 0 for equal
  // keys, a row without its three labels or an unknown type.
  static int CompareMainIndexItems(DuiLib::CControlUI* a, DuiLib::CControlUI* b, int type);

  int sort_type() const { return sortType_; }
  DuiLib::CListUI* list() const { return list_; }
  // The display name of a main index; empty for another code.
  std::wstring NameOf(const std::string& code) const;

 private:
  void Sort(int type);
  void SetSortArrow(DuiLib::CControlUI* arrow, bool ascending);

  DuiLib::CListUI* list_ = nullptr;
  DuiLib::CControlUI* panel_ = nullptr;
  DuiLib::CControlUI* sortName_ = nullptr;
  DuiLib::CControlUI* sortUpdown_ = nullptr;
  DuiLib::CControlUI* sortNewprice_ = nullptr;
  std::unordered_map<std::string, std::wstring> names_;
  int sortType_ = kRateDown;
  bool nameFlag_ = false;
  bool rateFlag_ = false;
  bool priceFlag_ = false;
  platform::ThreadChecker threadChecker_;
};
