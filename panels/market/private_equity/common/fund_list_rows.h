// The rows of the whole-reply fund lists (one item layout, "pe_nsm_sm_panel_Item.xml"): how one
// row shows one fund (texts, colours, the sort value of each cell, the new-operations mark), the
// name colour that tells a followed fund, and the header sort of a list whose user may pick
// several rows.
//
// A row's tag is its record's index in the reply, whatever rows before it could not be built.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>

#include "UIlib.h"
#include "panels/market/private_equity/common/list_fund_filter.h"

class CListContainerElementExUI;

namespace private_equity {

extern const wchar_t kFundRowLayout[];

// The name's colour of a fund not followed (attention id -1) and of one followed.
inline constexpr DWORD kUnfollowedNameColour = 0xFFF4F636;
inline constexpr DWORD kFollowedNameColour = 0xFF02E2F4;

// Fills |row| (not yet in |list|) with |fund|: numbered after the list's rows. |has_new| 1 shows
// the new-operations mark, 0 hides it, anything else leaves it as the layout has it. A cell the
// layout lacks is skipped.
void FillFundRow(DuiLib::CListUI* list, CListContainerElementExUI* row, const ListFundFigures& fund,
                 int32_t has_new);
// Colours the row's name for |attention_id|.
void ShowFundFollowState(DuiLib::CControlUI* row, int32_t attention_id);

// A header click on a list of funds: with fewer than two rows selected the whole list is sorted
// and row 0 selected; with more, only the selected rows are sorted and moved to the top in that
// order, keep their selection, and the list scrolls to the top; no row is newly selected. Rows
// are renumbered either way.
void SortFundRows(DuiLib::CListUI* list, int column, bool ascending);

}  // namespace private_equity
