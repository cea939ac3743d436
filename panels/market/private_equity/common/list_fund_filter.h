// The local filter of the fund lists that hold a whole reply (the outstanding funds, a series'
// related funds, the followed funds): the filter bar's "key=value" terms, each hiding the
// visible rows whose fund falls short of it. The keys are the bar's edit user data; a key the
// filter does not know hides nothing.
//
// How values are read: a count ("filterStockCount...", "filterHoldCostMax") is the decimal
// integer at the start of the text, 0 when there is none or it is out of range, so a text that
// is no count keeps every row; a figure (rates, returns, money, periods) is the number at the
// start of the text, and a text without one makes the bound the largest double, so that no row
// passes. Holding cost and money are compared in units of 10,000. The name is matched as typed,
// case-sensitive.
//
// Thread safety: UI thread only (it changes rows of a list).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "UIlib.h"

namespace private_equity {

// The figures of one fund that the filter reads.
struct ListFundFigures {
  std::wstring name;
  int32_t operated = 0;
  int32_t held = 0;
  double success_rate = 0;
  double return_avg = 0;
  double hold_cost_max = 0;
  double hold_money = 0;
  double hold_periods = 0;
};

// True when |fund| is kept by the term |key|=|value|.
bool PassesListFilterTerm(const std::wstring& key, const std::wstring& value, const ListFundFigures& fund);

// The terms of a filter text: split at "&", each piece at its first "=" into key and value; a
// piece without "=" is skipped.
std::vector<std::pair<std::wstring, std::wstring>> SplitFilterTerms(const std::wstring& filter);

// The figures of the fund a row's tag indexes, or false when the tag indexes none.
using RowFundLookup = std::function<bool(UINT_PTR tag, ListFundFigures& fund)>;

// Hides every visible row of |list| whose tag indexes a fund that fails the term; rows whose
// tag indexes none are left as they are. Returns the rows it hid.
int ApplyListFilterTerm(DuiLib::CListUI* list, const std::wstring& key, const std::wstring& value,
                        const RowFundLookup& fund_of);

// Shows every row of |list| again.
void ShowHiddenRows(DuiLib::CListUI* list);
// The position of the first visible row, -1 when none is.
int FirstVisibleRow(DuiLib::CListUI* list);

}  // namespace private_equity
