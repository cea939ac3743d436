/*
 * Reads typed filter texts into thresholds and runs pool rows through them. ReadFilterEdits parses
 * each edit, then a pass narrows the search text once and puts each row through Kept, which tests
 * the period's change, the box's text and thresholds, and last the watch-list and price options.
 * Period codes reach the matching row fields through one table of member pointers. Outside data
 * comes in through ExecFilterLookups, so the pass itself doesn't depend on where names, quotes or
 * the watch-list are kept.
 */
#include "panels/market/tools/exec/exec_pool_filter.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "ui/grid/controls/grid_services.h"

namespace exec_pages {
namespace {

using Row = TopManagerTradeStockStat;

// Includes 0x3000, the full-width space that Chinese input methods produce.
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == 0x3000; }

// The leading "[sign]digits[.digits]" of a text, narrow, blanks before it skipped.
std::string LeadingNumberText(const std::wstring& text, bool with_fraction) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  std::string out;
  if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) {
    // A plus sign is skipped but not copied, because std::from_chars accepts a leading minus and
    // rejects a leading plus.
    if (text[i] == L'-') out.push_back('-');
    ++i;
  }
  // Set by a digit on either side of the point, so ".5" and "5." count as numbers while "-" and
  // "." come back empty.
  bool digits = false;
  while (i < text.size() && text[i] >= L'0' && text[i] <= L'9') out.push_back(static_cast<char>(text[i++])), digits = true;
  if (with_fraction && i < text.size() && text[i] == L'.') {
    out.push_back('.');
    ++i;
    while (i < text.size() && text[i] >= L'0' && text[i] <= L'9') out.push_back(static_cast<char>(text[i++])), digits = true;
  }
  return digits ? out : std::string();
}

// Works byte by byte on GBK text. The second byte of a GBK character is 0x40 or higher, so none of
// these four blanks can be half of a character.
void RemoveBlanks(std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') out.push_back(c);
  }
  text.swap(out);
}

// A threshold fails the row when it is set and greater than the row's value.
bool Below(double threshold, const double* value) {
  // An equal value passes. A null value, which a period code outside the table gives, passes too,
  // so such a code switches the period thresholds off.
  return threshold != Row::kNoValue && value && threshold > *value;
}

}  // namespace

bool ExecPoolFilter::AnySet() const {
  // Exact comparison of doubles works here because an unset threshold holds the sentinel as
  // assigned, not a computed value.
  return !text.empty() || min_limit_up_profit_day != Row::kNoInt || min_incr_strength != Row::kNoValue ||
         min_chng_pct != Row::kNoValue || min_chng_vol != Row::kNoValue || min_chng_money != Row::kNoValue;
}

void ExecPoolFilter::ClearBox() {
  text.clear();
  min_limit_up_profit_day = Row::kNoInt;
  min_incr_strength = min_chng_pct = min_chng_vol = min_chng_money = Row::kNoValue;
}

double LeadingDouble(const std::wstring& text) {
  const std::string number = LeadingNumberText(text, true);
  double value = 0.0;
  if (number.empty() || std::from_chars(number.data(), number.data() + number.size(), value).ec != std::errc())
    return 0.0;
  return value;
}

int32_t LeadingInt(const std::wstring& text) {
  const std::string number = LeadingNumberText(text, false);
  if (number.empty()) return 0;
  // Parsed in 64 bits so that a number too big for 32 is clamped instead of lost: "3000000000"
  // gives 2147483647. Beyond 64 bits std::from_chars leaves the value untouched, so the sign alone
  // picks the limit.
  int64_t value = 0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    return number[0] == '-' ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
  }
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

void ReadFilterEdits(const ExecFilterEdits& edits, ExecPoolFilter& filter) {
  if (edits.stock) filter.text = *edits.stock;
  auto read = [](const std::optional<std::wstring>& edit, double& value, double scale) {
    if (!edit) return;
    // Empty and non-numeric differ: "" unsets the threshold, while "abc" sets it to 0, which then
    // drops rows with negative values. For the amount, "2.5" becomes 25000.
    value = edit->empty() ? Row::kNoValue : LeadingDouble(*edit) * scale;
  };
  if (edits.limit_up_profit_day) {
    filter.min_limit_up_profit_day =
        edits.limit_up_profit_day->empty() ? Row::kNoInt : LeadingInt(*edits.limit_up_profit_day);
  }
  read(edits.incr_strength, filter.min_incr_strength, 1.0);
  read(edits.chng_pct, filter.min_chng_pct, 1.0);
  read(edits.chng_vol, filter.min_chng_vol, 1.0);
  read(edits.chng_money, filter.min_chng_money, 10000.0);
}

ExecFilterLookups ProcessFilterLookups() {
  ExecFilterLookups lookups;
  lookups.name = [](int16_t market, const std::string& code, std::string& name) {
    return data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(market, code, name);
  };
  lookups.in_watch_list = [](int16_t market, const std::string& code) {
    IGridWatchList* watch_list = GetGridWatchList();
    // Without a registered watch-list no stock counts as a member, so the watch-list option then
    // keeps no rows.
    return watch_list && watch_list->IsInZxg(market, AnsiToWide(code.c_str()), -1);
  };
  lookups.price = [](int16_t market, const std::string& code) {
    data_center::structs::HStockHq quote;
    if (!data_center::CPTDBEngine::GetInstance()->GetCurrStockData(market, code, quote)) return Row::kNoValue;
    return static_cast<double>(quote.dNowPrice);
  };
  return lookups;
}

namespace {

// The change fields of one period, percentage, volume and amount.
struct PeriodFields {
  int day_type;
  double Row::*pct;
  double Row::*vol;
  double Row::*money;
};
// A period's three fields must stay in one line of this table; a code that isn't listed makes the
// lookups below return null.
constexpr PeriodFields kPeriods[] = {
    {kDayType30, &Row::chngPctMonth1, &Row::chngVolMonth1, &Row::chngMoneyMonth1},
    {kDayType60, &Row::chngPctMonth2, &Row::chngVolMonth2, &Row::chngMoneyMonth2},
    {kDayType90, &Row::chngPctMonth3, &Row::chngVolMonth3, &Row::chngMoneyMonth3},
    {kDayType180, &Row::chngPctMonth6, &Row::chngVolMonth6, &Row::chngMoneyMonth6},
};

// Two member pointers are applied in turn: |field| picks the table's column, and the column's
// entry picks the row's field. kDayType60 with the volume column gives the address of
// row.chngVolMonth2. The result points into |row| and lives no longer than it.
const double* PeriodField(const Row& row, int day_type, double Row::*PeriodFields::*field) {
  for (const PeriodFields& period : kPeriods) {
    if (period.day_type == day_type) return &(row.*(period.*field));
  }
  return nullptr;
}

}  // namespace

const double* PeriodChngPct(const Row& row, int day_type) { return PeriodField(row, day_type, &PeriodFields::pct); }
const double* PeriodChngVol(const Row& row, int day_type) { return PeriodField(row, day_type, &PeriodFields::vol); }
const double* PeriodChngMoney(const Row& row, int day_type) {
  return PeriodField(row, day_type, &PeriodFields::money);
}

bool MatchDayRange(const Row& row, int day_type) {
  const double* pct = PeriodChngPct(row, day_type);
  if (!pct) return true;
  // The unknown marker needs its own test, since as a large number it would pass for a real
  // change. Changes within 0.000001 of zero count as none.
  return *pct != Row::kNoValue && std::fabs(*pct) > 1e-6;
}

bool MatchFilter(const Row& row, const ExecPoolFilter& filter, const std::string& narrow_text,
                 const ExecFilterLookups& lookups) {
  // A code that holds the text passes whatever the code table says; only the others ask it.
  if (!narrow_text.empty() && lookups.name && row.stockCode.find(narrow_text) == std::string::npos) {
    std::string name;
    // A stock the code table can't name is kept, not dropped. The name loses its blanks because
    // the search text has lost its own, so the two compare alike.
    if (lookups.name(row.market, row.stockCode, name)) {
      RemoveBlanks(name);
      if (name.find(narrow_text) == std::string::npos) return false;
    }
  }
  if (filter.min_limit_up_profit_day != Row::kNoInt && row.limitUpProfitDay < filter.min_limit_up_profit_day)
    return false;
  if (Below(filter.min_incr_strength, &row.incrStrength)) return false;
  if (Below(filter.min_chng_pct, PeriodChngPct(row, filter.day_type))) return false;
  if (Below(filter.min_chng_vol, PeriodChngVol(row, filter.day_type))) return false;
  if (Below(filter.min_chng_money, PeriodChngMoney(row, filter.day_type))) return false;
  return true;
}

namespace {

// The whole test of one row; |narrow_text| as MatchFilter takes it.
bool Kept(const Row& row, const ExecPoolFilter& filter, const std::string& narrow_text, const ExecFilterLookups& lookups) {
  if (!MatchDayRange(row, filter.day_type)) return false;
  if (!MatchFilter(row, filter, narrow_text, lookups)) return false;
  // Watch-list and price are asked only for rows that passed the tests above, so these lookups
  // aren't made for every row of the pool.
  if (filter.watch_list_only && !(lookups.in_watch_list && lookups.in_watch_list(row.market, row.stockCode)))
    return false;
  if (filter.hook_only) {
    const double price = lookups.price ? lookups.price(row.market, row.stockCode) : Row::kNoValue;
    // Strictly below cost: 9.8 against 10.2 stays, 10.2 against 10.2 goes. A missing price is the
    // large sentinel, which isn't below an ordinary cost, so a stock without a quote is dropped
    // when this option is on.
    if (!(price < row.incrCostYear)) return false;
  }
  return true;
}

std::string NarrowFilterText(const ExecPoolFilter& filter) {
  // A text of blanks alone ends up empty here, and MatchFilter then skips the text test.
  std::string narrow_text = WideToAnsi(filter.text);
  RemoveBlanks(narrow_text);
  return narrow_text;
}

}  // namespace

std::map<int32_t, Row> FilterExecPool(const std::map<int32_t, Row>& rows, const ExecPoolFilter& filter,
                                      const ExecFilterLookups& lookups) {
  const std::string narrow_text = NarrowFilterText(filter);
  std::map<int32_t, Row> kept;
  for (const auto& [key, row] : rows) {
    // The source map is walked in ascending key order, so each kept row belongs at the end and the
    // hint spares a search.
    if (Kept(row, filter, narrow_text, lookups)) kept.emplace_hint(kept.end(), key, row);
  }
  return kept;
}

std::vector<Row> FilterExecPoolInOrder(const std::vector<Row>& rows, const ExecPoolFilter& filter,
                                       const ExecFilterLookups& lookups) {
  const std::string narrow_text = NarrowFilterText(filter);
  std::vector<Row> kept;
  for (const Row& row : rows) {
    if (Kept(row, filter, narrow_text, lookups)) kept.push_back(row);
  }
  return kept;
}

}  // namespace exec_pages
