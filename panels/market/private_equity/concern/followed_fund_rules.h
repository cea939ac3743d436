// The local filter of the followed-fund list: the filter form's terms ("key=value" joined by
// "&", as the form's edits give them) and whether one followed fund passes one rule. The funds
// are few and all loaded, so they are filtered here rather than by the server. Values are read
// as decimal integers, a text that is no number as 0; amounts count in units of 10000 (万).
//
// Thread safety: plain functions without state.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "panels/market/private_equity/common/list_fund_filter.h"  // SplitFilterTerms, the form's terms
#include "webapi/web_records.h"

namespace private_equity {

using FollowedFund = data_web_signal::CirHolderOrgStatsItem;

// The leading decimal integer of |text| (an optional sign, then digits); 0 without one.
long FilterValue(const std::wstring& text);
// Whether |fund| passes the rule |key| = |value|; an unknown key passes every fund.
bool PassesFundRule(const FollowedFund& fund, const std::wstring& key, const std::wstring& value);

}  // namespace private_equity
