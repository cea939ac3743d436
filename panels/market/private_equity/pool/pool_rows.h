// The stock rows of the three pool pages: how a row shows its record (texts, colours, the sort
// value of each cell, the follow buttons, the live quote) in the columns of its pool, and the
// building of a list's rows from a reply.
//
// A row's tag is the index of its record among the reply's records, which the page keeps whole
// (also the records whose row could not be built), so the criteria and the follow changes judge
// every row by its own record. Its user data is the stock's security id as decimal text.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "UIlib.h"
#include "panels/market/common/pe_criteria.h"
#include "panels/market/private_equity/pool/pool_kinds.h"
#include "webapi/web_records.h"

class CListContainerElementExUI;

namespace private_equity {

// Fills |row| (not yet in |list|) for the building or locked pool's |record|, the |index|-th.
void FillPoolRow(DuiLib::CListUI* list, CListContainerElementExUI* row, PoolKind kind,
                 const data_web_signal::CirHolderPeriodStatsItem& record, size_t index);
// Fills |row| (not yet in |list|) for the bidding pool's |item|, the |index|-th.
void FillBiddingRow(DuiLib::CListUI* list, CListContainerElementExUI* row,
                    const data_web_signal::CirHolderRobberyItem& item, size_t index);

// A stock row's follow buttons after a follow (|attention_id|) or an unfollow (kNotFollowed):
// which one shows, and the attention id on the unfollow button. The follow button keeps its
// row's fund as tag and its stock as user data, which a later follow sends.
void ShowPoolFollowButtons(CListContainerElementExUI* row, int32_t attention_id);

// A new row from the pool's row layout, its handlers attached; null when the layout fails.
using PoolRowMaker = std::function<CListContainerElementExUI*()>;

struct PoolRowsBuilt {
  PeRows records;                       // every record of the reply, in order
  std::vector<std::wstring> industries;  // of the built rows, each once, ascending
};
// Appends a filled row per record whose row builds.
PoolRowsBuilt AppendPoolRows(DuiLib::CListUI* list, PoolKind kind, const PoolRowMaker& make,
                             const std::vector<data_web_signal::CirHolderPeriodStatsItem>& records);
PoolRowsBuilt AppendBiddingRows(DuiLib::CListUI* list, const PoolRowMaker& make,
                                const std::vector<data_web_signal::CirHolderRobberyItem>& items);

// The text of the industry combo's first item, which shows every industry.
extern const wchar_t kAllIndustries[];
// Refills |combo|: "全部" and then |industries| in their order, each 35 pixels high; "全部" is
// selected, which raises the combo's "itemselect" when it has a paint manager.
void FillIndustryCombo(DuiLib::CComboUI* combo, const std::vector<std::wstring>& industries);

}  // namespace private_equity
