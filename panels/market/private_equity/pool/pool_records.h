// What the stock-pool pages compute from their replies, apart from the page: the row records
// (the bidding pool's items in the building pool's record), the industries of the industry
// combo, the period combo's texts, the filter form's criterion text, and the rows a follow
// change made on another page belongs to.
//
// Thread safety: plain functions over their arguments.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "panels/market/common/pe_criteria.h"
#include "panels/market/private_equity/common/pending_follow_changes.h"
#include "webapi/web_records.h"

namespace private_equity {

// A bidding-pool item as a row record: the change volume is the holding change, the holding
// volume the bull holding volume and the largest holder the largest bull holder; the figures
// the bidding pool has no column for stay 0 or empty.
data_web_signal::CirHolderPeriodStatsItem PoolRecordOf(const data_web_signal::CirHolderRobberyItem& item);

// The records' industries, each once, in ascending text order; a record without one adds none.
std::vector<std::wstring> PoolIndustries(const PeRows& records);

// A yyyymmdd date as the pool pages show it: "2026-09-30".
std::wstring PoolDateText(int32_t yyyymmdd);
// The period label for a period combo item's text.
std::wstring PoolPeriodLabel(const std::wstring& period_text);

// The filter form's criterion text from its fields in order (user data, text): "key=text" of
// every field with text, joined by "&"; empty when every field is empty.
std::wstring PoolFormPattern(const std::vector<std::pair<std::wstring, std::wstring>>& fields);

// Where a stock follow change made on another page shows: the first row (index into |records|,
// which a stock row's tag is) whose record has both the change's fund and stock. Fund changes
// (no stock) belong to the holders list and give none; a change no row has gives none.
struct PoolRowChange {
  size_t row = 0;
  int32_t attention_id = -1;
};
std::vector<PoolRowChange> PoolRowChanges(const PeRows& records, const std::vector<FollowChange>& changes);

}  // namespace private_equity
