// The holders-of-stock list of the fund pool and followed-fund pages: one row per fund that
// holds the stock in the report period, from the web client's hold-statistics reply, with the
// fund's name (cyan when followed), holding status, cost, share and floating profit or loss,
// each cell keeping its sort value for the header sort, and the follow or unfollow button.
//
// Thread safety: UI thread only.
#pragma once

#include <vector>

#include "UIlib.h"
#include "webapi/web_records.h"

class CListContainerElementExUI;

namespace market_common {

// The row layout.
inline constexpr const wchar_t* kHolderRowLayout =
    L"panel_layout/market_hushenpanel/market_hushen_tool_panel/market_hushen_tool_panel_smlj/pe_analysis_pool_Item.xml";
// Name colours: a fund not followed, a followed one.
inline constexpr DWORD kFundNameColour = 0xFFF4F636;
inline constexpr DWORD kFollowedNameColour = 0xFF02E2F4;
// The attention id of a fund the user does not follow.
inline constexpr int32_t kNotFollowed = -1;

// Appends one row per holding, in order, each tagged with its holder id; selects row 0 (without
// the focus) when the list then has rows. A row whose layout does not build is skipped. The
// caller empties the list before the request whose reply it shows.
void BuildHolderAnalysisList(DuiLib::CListUI* list, const std::vector<data_web_signal::CirHolderHoldStatsItem>& holdings);
// Fills |row| (not yet in |list|) for |holding|; a cell missing from the layout is skipped.
void FillHolderAnalysisRow(DuiLib::CListUI* list, CListContainerElementExUI* row,
                           const data_web_signal::CirHolderHoldStatsItem& holding);
// A holder row's look after its fund was followed (|attention_id|) or unfollowed (kNotFollowed):
// the name's colour and which follow button shows; the unfollow button carries the attention id.
void ShowHolderFollowed(CListContainerElementExUI* row, int32_t attention_id);

}  // namespace market_common
