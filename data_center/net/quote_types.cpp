/*
 * Holds the constant lookups that turn protocol numbers into log names, quote-type sets and
 * full-market kinds. Nothing here keeps changing state, and an unknown number gets a defined
 * fallback instead of a failure. The full-market path has two steps: FullMarketKindsOf turns a
 * request type into kinds, and FindFullMarketKind gives the table row of a kind.
 */
#include "data_center/net/quote_types.h"

namespace data_center {
namespace net {

const char* QuoteTypeName(int32_t quote_type) {
  switch (quote_type) {
    case 100: return "QUOTE_TYPE_SNAPSHOT";
    case 101: return "QUOTE_TYPE_SNAPSHOT_AUX";
    case 102: return "QUOTE_TYPE_SNAPSHOT_CALC";
    case 110: return "QUOTE_TYPE_QUOTE_INFO";
    case 120: return "QUOTE_TYPE_KLINE_MIN";
    case 121: return "QUOTE_TYPE_AUTO_MIN_KLINE";
    case 122: return "QUOTE_TYPE_MIN_DATA";
    case 123: return "QUOTE_TYPE_KLINE_AUCTION_PRICE";
    case 124: return "QUOTE_TYPE_KLINE_AU_PR_PRV_CHG";
    case 125: return "QUOTE_TYPE_LEADER_INDEX_MIN";
    case 130: return "QUOTE_TYPE_TRADE_RECORD";
    case 131: return "QUOTE_TYPE_TRADE_STAT_BY_PX";
    case 132: return "QUOTE_TYPE_TRADE_STAT_BY_VOL_TURNVOER";
    case 133: return "QUOTE_TYPE_TRADE_STAT_BY_VOL_TURNVOER_MIN";
    case 134: return "QUOTE_TYPE_TRADE_STAT_EX_BY_VOL_TURNVOER";
    case 140: return "QUOTE_TYPE_TRADE_STATUS";
    case 141: return "QUOTE_TYPE_MARKET_TIME";
    case 160: return "QUOTE_TYPE_ORDER_RECORD";
    case 165: return "QUOTE_TYPE_ENTRUST_CHANGE_DETAIL";
    case 166: return "QUOTE_TYPE_ORDER_QUEUE";
    case 170: return "QUOTE_TYPE_UDE_INFO";
    case 171: return "QUOTE_TYPE_UDE_INFO_MIN";
    case 175: return "QUOTE_TYPE_LIMIT_INFO";
    default: return "";
  }
}

// Only kind 0 looks at hq_data; for the other kinds the data set makes no difference.
QuoteTypeSet QuoteTypesFor(int32_t env, int32_t hq_data) {
  switch (env) {
    case 0:
      if (hq_data == 1) return {true, {100, 102}};
      if (hq_data == 15) return {true, {100, 102, 110, 130, 132, 134, 170}};
      return {false, {}};
    case 2: return {true, {100, 102, 170}};
    case 8: return {true, {130}};
    case 9: return {true, {170}};
    case 10: return {true, {100, 102, 120, 123}};
    case 11:
    case 12: return {true, {100, 102, 130, 170}};
    case 13: return {true, {136}};
    // Here known stays true, unlike the refusal under kind 0, so an empty list alone does not mean
    // a refused request.
    default: return {true, {}};
  }
}

namespace {
constexpr FullMarketKind kKinds[] = {
    {0, "EBT_SH_A", 100000000, 0x20000000},
    {1, "EBT_SH_B", 0, 0},
    {2, "EBT_SZ_A", 200000000, 0x20000000},
    {3, "EBT_SZ_B", 0, 0},
    {10, "", 300000000, 0x23000000},
    {30, "EBT_BLK_ALL", 800000000, 0x19000000},
    {10423, "EBT_SH_ZS", 100000000, 0x10000000},
    {10424, "EBT_SZ_ZS", 200000000, 0x10000000},
};
}  // namespace

// The pointer refers to the static table, so it stays valid for the whole run and must not be
// freed.
const FullMarketKind* FindFullMarketKind(int32_t kind) {
  for (const auto& k : kKinds)
    if (k.kind == kind) return &k;
  return nullptr;
}

// Every kind returned here has a row in kKinds, a rule to keep when adding a case. Request types
// and kinds are separate numberings: type 7 gives kinds 1 and 3, while types 1 and 3 themselves
// give an empty list.
std::vector<int32_t> FullMarketKindsOf(int32_t block_type) {
  switch (block_type) {
    case 0: return {0};
    case 2: return {2};
    case 6: return {0, 2};
    case 7: return {1, 3};
    case 10: return {10};
    case 30: return {30};
    case 10422: return {10423, 10424};
    case 10423: return {10423};
    case 10424: return {10424};
    default: return {};
  }
}

}  // namespace net
}  // namespace data_center
