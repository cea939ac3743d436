// Which securities an answer of a kind is about, so that a subscription hands on only those it
// asked for. A kind without an entry here carries the market's shared records (the trading
// clock, the market status, the code table, ranks): its answers name no security and are
// filtered by request id alone.
//
// An entry says kPerSecurity and gives Select(answer, request, own, part): false when the answer
// names none of the owner's securities; true when it names some, with |*part| set to a copy of
// the answer that keeps only those when it also names others (a quote answer carries every
// security the link pushed at once), or left empty when the answer is wholly the owner's.
#pragma once

#include <cstring>
#include <optional>
#include <string>

#include "data_center/answers/answer_kinds.h"
#include "data_center/structs/money_flow_records.h"
#include "data_center/structs/quote_push_records.h"
#include "data_center/structs/tick_records.h"

namespace ui_data {

using Security = data_center::structs::StkInfo;

template <class Kind>
struct AnswerSecurities {
  static constexpr bool kPerSecurity = false;
};

namespace internal {

inline std::string CodeOf(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// An answer about the one security its request names.
template <class Ans, class Req>
struct ByRequest {
  static constexpr bool kPerSecurity = true;
  template <class Own>
  static bool Select(const Ans&, const Req& request, const Own& own, std::optional<Ans>*) {
    return own(Security{request.market, request.code});
  }
};

}  // namespace internal

template <>
struct AnswerSecurities<data_center::answers::StockHq> {
  static constexpr bool kPerSecurity = true;
  template <class Own>
  static bool Select(const data_center::structs::RegStockHq_ans& answer, const data_center::structs::RegStockHq_req&,
                     const Own& own, std::optional<data_center::structs::RegStockHq_ans>* part) {
    size_t mine = 0;
    for (const auto& item : answer) mine += own(Security{item.shtMarket, item.sCode});
    if (mine == 0) return false;
    if (mine == answer.size()) return true;
    part->emplace();
    (*part)->reserve(mine);
    for (const auto& item : answer)
      if (own(Security{item.shtMarket, item.sCode})) (*part)->push_back(item);
    return true;
  }
};

template <>
struct AnswerSecurities<data_center::answers::TickData>
    : internal::ByRequest<data_center::structs::GetTickData_ans, data_center::structs::GetTickData_req> {};
// The level-2 order queue and transactions are told apart by their request ids: their owners
// ask with one and their answers carry it.

// One security's money flow of the day, named by the answer.
template <class Kind>
struct DayFlowSecurity {
  static constexpr bool kPerSecurity = true;
  template <class Own>
  static bool Select(const data_center::structs::GetStockMFlow_ans& answer, const data_center::structs::GetStockMFlow_req&,
                     const Own& own, std::optional<data_center::structs::GetStockMFlow_ans>*) {
    return own(Security{static_cast<int16_t>(answer.iMarket), internal::CodeOf(answer.szCode, sizeof(answer.szCode))});
  }
};
template <>
struct AnswerSecurities<data_center::answers::StockMFlow> : DayFlowSecurity<data_center::answers::StockMFlow> {};
template <>
struct AnswerSecurities<data_center::answers::StockMFlowEx> : DayFlowSecurity<data_center::answers::StockMFlowEx> {};

// Days of one security's money flow, named by the first day (an empty answer names none).
template <class Kind>
struct FlowDaysSecurity {
  static constexpr bool kPerSecurity = true;
  template <class Own>
  static bool Select(const data_center::structs::GetStockMFlowByDay_ans& answer,
                     const data_center::structs::GetStockMFlowByDay_req& request, const Own& own,
                     std::optional<data_center::structs::GetStockMFlowByDay_ans>*) {
    if (answer.empty()) return own(Security{request.market, request.code});
    const auto& first = answer.front();
    return own(Security{static_cast<int16_t>(first.iMarket), internal::CodeOf(first.szCode, sizeof(first.szCode))});
  }
};
template <>
struct AnswerSecurities<data_center::answers::StockMFlowByDay> : FlowDaysSecurity<data_center::answers::StockMFlowByDay> {};
template <>
struct AnswerSecurities<data_center::answers::StockMFlowByDayEx>
    : FlowDaysSecurity<data_center::answers::StockMFlowByDayEx> {};

}  // namespace ui_data
