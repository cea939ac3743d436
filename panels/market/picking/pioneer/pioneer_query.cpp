/*
 * Turns the page's choices into the JSON text of the block and stock queries. PioneerQuery
 * remembers the choices between events: OnOptionSelectChanged and SetPeriodText update it and tell
 * the caller whether to ask again, and BlockBody reads it out together with the chosen patterns.
 * The stock body needs no such state and is built by a free function from its arguments. The order
 * of calls matters through type_only_, which a pioneer type sets, OnBlockReplied clears and
 * BlockBody obeys.
 */
#include "panels/market/picking/pioneer/pioneer_query.h"

#include <json/value.h>

#include <algorithm>

#include "base/text/encoding.h"
#include "panels/market/picking/common/kline_form_names.h"
#include "panels/market/picking/common/signal_tables.h"
#include "webapi/json_body.h"

namespace pioneer {

int32_t PeriodDaysOfText(const std::wstring& text) {
  if (text == L"最近一周") return 5;
  if (text == L"最近一个月") return 20;
  if (text == L"最近三个月") return 60;
  return 0;
}

std::vector<std::wstring> PatternTileNames() {
  std::vector<std::wstring> names;
  for (const auto& entry : picking::GetKLineFormNameMap().entries()) names.push_back(entry.first);
  return names;
}

std::string PatternTypesText(const std::vector<std::wstring>& chosen_pattern_names) {
  std::string text;
  for (const std::wstring& name : chosen_pattern_names) {
    text += std::to_string(picking::GetKLineFormNameMap().GetKLineFormType(name));
    text += ',';
  }
  // With no tile chosen there is no trailing comma to drop.
  if (!text.empty()) text.pop_back();
  return text;
}

std::optional<std::wstring> PioneerStockBody(int32_t trade_date, int32_t block_id,
                                             const std::vector<std::wstring>& chosen_option_texts) {
  Json::Value root(Json::objectValue);
  root["tradeDate"] = trade_date;
  root["scope_blockIds"] = block_id;
  // Counts signals apart from root, which already holds the day and the block and so is never
  // empty.
  int counted = 0;
  for (const std::wstring& text : chosen_option_texts) {
    const std::wstring key = picking::SignalKeyByOptionText(text);
    const int direction = picking::SignalDirectionByOptionText(text);
    if (key.empty() || direction == 0) continue;
    // Indexing creates the member as null on first use; buy then sell goes from 1 to max(1, 2) =
    // 2, and sell then buy stays at 2.
    Json::Value& member = root[WideToAnsi(key)];
    // Buy and sell of one signal chosen together ask for both: the service reads that as 2.
    member = member.isNull() ? direction : std::max(member.asInt(), direction);
    ++counted;
  }
  if (counted == 0) return std::nullopt;
  return CompactJsonBody(root);
}

OptionAction PioneerQuery::OnOptionSelectChanged(const std::wstring& sender) {
  static const struct {
    const wchar_t* name;
    int32_t type;
  } kTypes[] = {{L"option_pioneer_no1", 1}, {L"option_pioneer_no2", 2}, {L"option_Vanguard", 0}};
  for (const auto& t : kTypes) {
    if (sender != t.name) continue;
    type_only_ = true;
    pioneer_type_ = t.type;
    open_fix_type_ = 0;
    return OptionAction::kResetAndQuery;
  }
  if (sender == L"op_open_strategy") {
    // Leaves type_only_ alone: chosen before a block reply, the strategy is stored but stays out
    // of the body.
    open_fix_type_ = 1;
    return OptionAction::kQuery;
  }
  if (sender == L"op_add_strategy") {
    open_fix_type_ = 2;
    return OptionAction::kQuery;
  }
  return OptionAction::kNone;
}

bool PioneerQuery::SetPeriodText(const std::wstring& text) {
  const int32_t days = PeriodDaysOfText(text);
  if (days == 0) return false;
  date_period_ = days;
  return true;
}

std::wstring PioneerQuery::BlockBody(const std::vector<std::wstring>& chosen_pattern_names) const {
  Json::Value root(Json::objectValue);
  root["pioneerType"] = pioneer_type_;
  if (!type_only_) {
    const std::string patterns = PatternTypesText(chosen_pattern_names);
    // Patterns and strategy appear only when chosen; with neither, a full body has pioneerType,
    // tradeDate and datePeriod.
    if (!patterns.empty()) root["patternTypes"] = patterns;
    root["tradeDate"] = trade_date_;
    if (open_fix_type_ != 0) root["openFixType"] = open_fix_type_;
    root["datePeriod"] = date_period_;
  }
  return CompactJsonBody(root);
}

}  // namespace pioneer
