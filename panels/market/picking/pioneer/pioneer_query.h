// What the pioneer page asks the strategy service: which blocks lead for a day, a pioneer type,
// an open or add strategy, a period and a set of chart patterns, and which securities of the
// chosen block carry the chosen buy and sell signals. PioneerQuery holds the choices as the
// page's controls set them and writes the two compact JSON bodies.
//
// After a pioneer-type change the block body carries the type alone, until a block reply has
// come back; every later block body carries all members.
//
// Thread safety: UI thread only (plain state of the page).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pioneer {

// What a "selectchanged" of one of the query's options asks the page to do.
enum class OptionAction {
  kNone,           // not a query option
  kResetAndQuery,  // a pioneer type: clear the strategy choices, then the block query
  kQuery,          // an open or add strategy: the block query
};

// "最近一周" 5, "最近一个月" 20, "最近三个月" 60 trading days; 0 for any other text.
int32_t PeriodDaysOfText(const std::wstring& text);

// The names of the pattern tiles, in the order the page lays them out (the pattern table's).
std::vector<std::wstring> PatternTileNames();

// The numbers of the chosen patterns, in the order given, joined by "," without a trailing
// comma; empty when no name is given. A text that is no pattern counts as 0.
std::string PatternTypesText(const std::vector<std::wstring>& chosen_pattern_names);

// The stock body: "tradeDate", "scope_blockIds" and one member per signal of the chosen option
// texts (1 buy, 2 sell; both options of a signal give 2). Nothing when no text is a signal
// option's: the page then shows the block's members instead of asking.
std::optional<std::wstring> PioneerStockBody(int32_t trade_date, int32_t block_id,
                                             const std::vector<std::wstring>& chosen_option_texts);

class PioneerQuery {
 public:
  // The sender's name decides; whether the option became selected or unselected does not. A
  // pioneer type also drops the open or add strategy, whose options the page then unselects.
  OptionAction OnOptionSelectChanged(const std::wstring& sender);
  // A text that is no period leaves the period and asks for no query.
  bool SetPeriodText(const std::wstring& text);
  void SetTradeDate(int32_t yyyymmdd) { trade_date_ = yyyymmdd; }
  // A successful block reply: the later block bodies carry every member.
  void OnBlockReplied() { type_only_ = false; }

  // The block body with the patterns of the chosen tiles (in tile order).
  std::wstring BlockBody(const std::vector<std::wstring>& chosen_pattern_names) const;

  int32_t pioneer_type() const { return pioneer_type_; }
  int32_t open_fix_type() const { return open_fix_type_; }
  int32_t date_period() const { return date_period_; }
  int32_t trade_date() const { return trade_date_; }
  bool type_only() const { return type_only_; }

 private:
  int32_t trade_date_ = 0;
  int32_t pioneer_type_ = 1;
  int32_t open_fix_type_ = 0;
  int32_t date_period_ = 5;
  bool type_only_ = true;
};

}  // namespace pioneer
