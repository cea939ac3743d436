/*
 * Builds the cells of a fund row and reorders rows after a header click. FillFundRow writes each
 * figure twice, as formatted text for the user and as a typed value for sorting, and SortFundRows
 * later compares those values rather than the texts. Row numbers follow position, so they are
 * written at fill time and rewritten after each sort.
 */
#include "panels/market/private_equity/common/fund_list_rows.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/text/fixed_decimal.h"
#include "panels/market/common/fixed_unit_format.h"
#include "panels/market/common/list_header_sort.h"
#include "panels/market/common/row_cells.h"
#include "ui/controls/list_controls_ui.h"

namespace private_equity {

const wchar_t kFundRowLayout[] =
    L"panel_layout/market_hushenpanel/market_hushen_tool_panel/market_hushen_tool_panel_smlj/pe_nsm_sm_panel_Item.xml";

namespace {

using market_common::RowCells;
using market_common::SetCellText;

constexpr DWORD kFundGrey = 0x00E6E6E6;
constexpr DWORD kFundRise = 0xFFEA2827;
constexpr DWORD kFundFall = 0xFF31ED24;

VARIANT FundFloat(double v) { return MakeFloatVariant(static_cast<FLOAT>(v)); }

// Keeps the shown text and the sort value together on one label. A percentage shown as "9.50%" is
// stored as 9.5 and so sorts below 10, which a comparison of texts would not give.
void PutFundCell(const RowCells& cells, const wchar_t* name, const std::wstring& text, DWORD colour, const VARIANT& value) {
  DuiLib::CLabelUI* label = cells.Label(name);
  if (!label) return;
  SetCellText(label, text, colour);
  cells.Store(label, value);
}

std::wstring FundPercent(double v) { return FormatFixed(v, 2) + L"%"; }

}  // namespace

void FillFundRow(DuiLib::CListUI* list, CListContainerElementExUI* row, const ListFundFigures& fund,
                 int32_t has_new) {
  const RowCells cells(row);
  // The row is not in the list yet, so its number is the count plus one: a list of four rows gives
  // 5, and a null list gives 1.
  if (DuiLib::CLabelUI* number = cells.Label(L"index"))
    SetCellText(number, std::to_wstring((list ? list->GetCount() : 0) + 1), kFundGrey);
  if (DuiLib::CLabelUI* name = cells.Label(L"sm_name")) {
    name->SetText(fund.name.c_str());
    name->SetToolTip(fund.name.c_str());
    cells.StoreText(name, fund.name);
  }
  if (DuiLib::CControlUI* mark = cells.Find(L"label_new")) {
    if (has_new == 1) mark->SetVisible(true);
    else if (has_new == 0) mark->SetVisible(false);
  }
  PutFundCell(cells, L"operate_num", std::to_wstring(fund.operated), kFundGrey, MakeIntVariant(fund.operated));
  PutFundCell(cells, L"holder_num", std::to_wstring(fund.held), kFundGrey, MakeIntVariant(fund.held));
  PutFundCell(cells, L"succuessrate", FundPercent(fund.success_rate), kFundRise, FundFloat(fund.success_rate));
  // The average return is coloured by its sign, with exactly zero in grey; the success rate above
  // has one fixed colour.
  const DWORD sign = fund.return_avg > 0 ? kFundRise : (fund.return_avg < 0 ? kFundFall : kFundGrey);
  PutFundCell(cells, L"avgrtn", FundPercent(fund.return_avg), sign, FundFloat(fund.return_avg));
  PutFundCell(cells, L"maxholder", FormatFixedWithUnit(fund.hold_cost_max), kFundGrey, FundFloat(fund.hold_cost_max));
  PutFundCell(cells, L"curmoney", FormatFixedWithUnit(fund.hold_money), kFundGrey, FundFloat(fund.hold_money));
  PutFundCell(cells, L"avgperied", FormatFixedWithUnit(fund.hold_periods), kFundGrey, FundFloat(fund.hold_periods));
}

void ShowFundFollowState(DuiLib::CControlUI* row, int32_t attention_id) {
  auto* ex = dynamic_cast<CListContainerElementExUI*>(row);
  // Controls that are not extended list rows, null included, are ignored, so callers need not
  // check the type first.
  if (!ex) return;
  if (DuiLib::CLabelUI* name = RowCells(ex).Label(L"sm_name"))
    name->SetTextColor(attention_id == -1 ? kUnfollowedNameColour : kFollowedNameColour);
}

void SortFundRows(DuiLib::CListUI* list, int column, bool ascending) {
  if (!list) return;
  std::vector<int> selected = list->GetSelectedItems();
  // Ascending order is needed by the binary_search below, and it makes the positions in values
  // match the rows from top to bottom.
  std::sort(selected.begin(), selected.end());
  if (selected.size() < 2) {
    market_common::ListHeaderSort::SortList(list, column, ascending);
    market_common::RenumberRows(list);
    list->SelectItem(0);
    return;
  }
  std::vector<const VARIANT*> values;
  for (int index : selected) {
    CListContainerElementExUI* row = AsListRowEx(list->GetItemAt(index));
    // A row of another type still adds a null entry, because values and selected have to stay the
    // same length for the index mapping below.
    values.push_back(row ? row->GetItemValue(column) : nullptr);
  }
  // The selected rows first, in their sorted order; every other row after them as it stood.
  std::vector<int> order;
  // ListValueOrder returns positions within values, not row indexes, so each is mapped back
  // through selected. With five rows, rows 1 and 3 selected and a result of {1, 0}, order starts
  // 3, 1 and the loop below completes it to 3, 1, 0, 2, 4.
  for (int i : market_common::ListValueOrder(values, ascending)) order.push_back(selected[static_cast<size_t>(i)]);
  for (int i = 0; i < list->GetCount(); ++i) {
    if (!std::binary_search(selected.begin(), selected.end(), i)) order.push_back(i);
  }
  list->SetItemOrderByIndex(order);
  // Has to come after the reordering, since the numbers describe the new positions.
  market_common::RenumberRows(list);
  list->EnsureVisible(0);
}

}  // namespace private_equity
