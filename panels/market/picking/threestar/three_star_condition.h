// The three-star page's condition: eleven signal options in a fixed order (four kinds of
// private-fund increase, executives' and public funds' increases, top-trader seats and four
// kinds of block trade), the condition a search carries, and the condition text the page shows
// and saves: the options' words joined by "+". The words come from the layout (each option's
// user data); a saved condition is applied by matching its text against them, so they must be
// unique and free of "+".
//
// Thread safety: plain values and functions.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include <json/value.h>

namespace three_star {

constexpr size_t kOptionCount = 11;

// One option: its control, the item key a search sends for it, and the word its group's
// section title takes (null outside the two groups).
struct OptionSpec {
  const wchar_t* control;
  const char* item_key;
  const wchar_t* section_word;
};
const std::array<OptionSpec, kOptionCount>& Options();

// The two groups: within each at most one option is selected.
constexpr size_t kPrivateFundFirst = 0, kPrivateFundLast = 3;
constexpr size_t kBlockTradeFirst = 7, kBlockTradeLast = 10;
bool InPrivateFundGroup(size_t option);
bool InBlockTradeGroup(size_t option);

// What a search asks for: the trade date (decimal yyyymmdd or empty) and one flag per option.
struct ThreeStarCondition {
  std::string trade_date;
  std::array<bool, kOptionCount> flags{};
  bool IsEmpty() const;
};

using Selection = std::array<bool, kOptionCount>;

// The options to deselect after |sender| changed, given the selection on entry: choosing the
// group's "any" option clears its kinds; changing a kind clears "any" and the other kinds.
// The three options outside the groups combine freely.
std::vector<size_t> OptionsToDeselect(size_t sender, const Selection& on_entry);

// The selected options' words in option order, joined by "+".
std::wstring ComposeText(const Selection& selected, const std::array<std::wstring, kOptionCount>& words);

// The flags a condition text names: each "+"-separated piece sets the first option whose word
// equals it; pieces matching no option are ignored.
Selection FlagsOfText(const std::wstring& text, const std::array<std::wstring, kOptionCount>& words);

// The section words the flags set: private fund and block trade, each empty when no option of
// its group is set (the last set option of a group wins).
struct SectionWords {
  std::wstring private_fund;
  std::wstring block_trade;
};
SectionWords SectionWordsOf(const Selection& flags);

// {"key": item key, "value": "1"} per set flag, in option order.
Json::Value ConditionItems(const ThreeStarCondition& condition);

// The width of the condition label for |text|: three pixels per unit of five per UTF-16 unit
// less one per "+", plus twenty.
int LabelWidth(const std::wstring& text);

// The bodies the page sends. |trade_date| 0 means not known yet.
Json::Value SearchBody(int trade_date, const ThreeStarCondition& condition);
Json::Value SaveBody(const std::wstring& name, const std::string& token, int trade_date,
                     const ThreeStarCondition& condition);
Json::Value DeleteBody(const std::string& del_item, const std::string& token);

}  // namespace three_star
