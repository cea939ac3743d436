/*
 * Converts the three-star options between the forms the page needs: selection flags, the text
 * shown and saved, and the JSON of the search, save and delete requests. The option's index ties
 * these together, since Options(), a Selection and the words array all use the same order. A click
 * is settled by OptionsToDeselect, and ComposeText writes the resulting selection as text.
 * FlagsOfText reads a saved text back into flags, which ConditionItems turns into the items of a
 * request. Apart from the constant option table, nothing is kept between calls.
 */
#include "panels/market/picking/threestar/three_star_condition.h"

#include <algorithm>

#include "base/text/encoding.h"

namespace three_star {

// The order is part of the contract: the group tests compare index ranges, and each group needs
// its "any" option first. A null last field marks an option that belongs to neither group and so
// has no section word.
const std::array<OptionSpec, kOptionCount>& Options() {
  static const std::array<OptionSpec, kOptionCount> options = {{
      {L"op_SMZC", "newPriFundAdd", L"私募增持"},
      {L"op_SMZC_NSM", "newBullCirHolder", L"牛私募增持"},
      {L"op_SMZC_YGSM", "newInstitutionCirHolder", L"阳光私募增持"},
      {L"op_SMZC_GRSM", "newIndividualCirHolder", L"个人私募增持"},
      {L"op_GGZC", "managerAdd", nullptr},
      {L"op_GMCG", "pubFundAdd", nullptr},
      {L"op_XWYD", "seatPreDay10Add", nullptr},
      {L"op_DZJY", "blockTrade", L"大宗交易"},
      {L"op_DZJY_YJ", "blockTradeUp", L"大宗溢价"},
      {L"op_DZJY_ZJ", "blockTradeDown", L"大宗折价"},
      {L"op_DZJY_PJ", "blockTradeFlat", L"大宗平价"},
  }};
  return options;
}

bool InPrivateFundGroup(size_t option) { return option >= kPrivateFundFirst && option <= kPrivateFundLast; }
bool InBlockTradeGroup(size_t option) { return option >= kBlockTradeFirst && option <= kBlockTradeLast; }

// A trade date alone makes the condition count as not empty, even with no option chosen.
bool ThreeStarCondition::IsEmpty() const {
  return trade_date.empty() && std::none_of(flags.begin(), flags.end(), [](bool f) { return f; });
}

// Within a group the "any" option and its kinds exclude each other, and so do the kinds. With
// op_SMZC selected, a click on op_SMZC_NSM returns op_SMZC, op_SMZC_YGSM and op_SMZC_GRSM. An
// option outside both groups returns nothing.
std::vector<size_t> OptionsToDeselect(size_t sender, const Selection& on_entry) {
  std::vector<size_t> out;
  size_t first = 0, last = 0;
  if (InPrivateFundGroup(sender)) {
    first = kPrivateFundFirst;
    last = kPrivateFundLast;
  } else if (InBlockTradeGroup(sender)) {
    first = kBlockTradeFirst;
    last = kBlockTradeLast;
  } else {
    return out;
  }
  if (sender == first) {
    // The group's "any" option: only choosing it clears the kinds.
    if (!on_entry[first]) return out;
    for (size_t i = first + 1; i <= last; ++i) out.push_back(i);
    return out;
  }
  // A kind, whether it became selected or not.
  if (on_entry[first]) out.push_back(first);
  // The other kinds are listed whether selected or not, so the caller must accept deselecting one
  // that is already off.
  for (size_t i = first + 1; i <= last; ++i)
    if (i != sender) out.push_back(i);
  return out;
}

// Words follow option order, not the order of the clicks, so one selection has one text and can be
// compared with the saved ones.
std::wstring ComposeText(const Selection& selected, const std::array<std::wstring, kOptionCount>& words) {
  std::wstring text;
  for (size_t i = 0; i < kOptionCount; ++i) {
    if (!selected[i]) continue;
    text += words[i];
    text += L'+';
  }
  if (!text.empty()) text.pop_back();
  return text;
}

// A piece must equal a word exactly. Unknown and empty pieces are skipped, so "高管增持+没有的词" sets
// just the flag of 高管增持.
Selection FlagsOfText(const std::wstring& text, const std::array<std::wstring, kOptionCount>& words) {
  Selection flags{};
  size_t start = 0;
  // The last piece ends at the text's size, which puts start one past it and ends the loop. An
  // empty text makes one pass with an empty piece and sets no flag.
  while (start <= text.size()) {
    size_t end = text.find(L'+', start);
    if (end == std::wstring::npos) end = text.size();
    const std::wstring piece = text.substr(start, end - start);
    if (!piece.empty()) {
      for (size_t i = 0; i < kOptionCount; ++i) {
        if (!words[i].empty() && words[i] == piece) {
          flags[i] = true;
          break;
        }
      }
    }
    start = end + 1;
  }
  return flags;
}

// If several options of a group are set, the one with the highest index gives the word. A group
// with none set keeps the default.
SectionWords SectionWordsOf(const Selection& flags) {
  SectionWords words;
  for (size_t i = 0; i < kOptionCount; ++i) {
    if (!flags[i]) continue;
    if (InPrivateFundGroup(i)) words.private_fund = Options()[i].section_word;
    if (InBlockTradeGroup(i)) words.block_trade = Options()[i].section_word;
  }
  return words;
}

// With no flag set the result is an empty array, not null, so the request still carries the field
// as [].
Json::Value ConditionItems(const ThreeStarCondition& condition) {
  Json::Value items(Json::arrayValue);
  for (size_t i = 0; i < kOptionCount; ++i) {
    if (!condition.flags[i]) continue;
    Json::Value item(Json::objectValue);
    item["key"] = Options()[i].item_key;
    item["value"] = "1";
    items.append(item);
  }
  return items;
}

// Each unit adds 15 and a plus sign 3 less, on top of a fixed 20. "私募增持+大宗折价" has 9 units and one
// plus: 3 * (45 - 1) + 20 = 152.
int LabelWidth(const std::wstring& text) {
  // UTF-16 units: a character beyond the basic plane takes two.
  int units = 0;
  int pluses = 0;
  for (wchar_t c : text) {
    units += static_cast<uint32_t>(c) > 0xFFFF ? 2 : 1;
    if (c == L'+') ++pluses;
  }
  return 3 * (5 * units - pluses) + 20;
}

// A date of 0 means that none is known yet and is sent as an empty string.
Json::Value SearchBody(int trade_date, const ThreeStarCondition& condition) {
  Json::Value body(Json::objectValue);
  body["pageNum"] = 1;
  body["pageSize"] = 5000;
  body["tradeDate"] = trade_date == 0 ? std::string() : std::to_string(trade_date);
  body["itemJsonArr"] = ConditionItems(condition);
  return body;
}

// The search fields are nested under conditionParam, next to the name and token, so the saved
// record holds the items as well as the text.
Json::Value SaveBody(const std::wstring& name, const std::string& token, int trade_date,
                     const ThreeStarCondition& condition) {
  Json::Value param(Json::objectValue);
  param["pageNum"] = 1;
  param["pageSize"] = 5000;
  param["tradeDate"] = std::to_string(trade_date);
  param["itemJsonArr"] = ConditionItems(condition);
  Json::Value body(Json::objectValue);
  body["conditionName"] = WideToAnsi(name);
  body["centralToken"] = token;
  body["conditionParam"] = param;
  return body;
}

// The item is named by its id, such as "d3", not by its text or its place in the list.
Json::Value DeleteBody(const std::string& del_item, const std::string& token) {
  Json::Value body(Json::objectValue);
  body["delItem"] = del_item;
  body["centralToken"] = token;
  return body;
}

}  // namespace three_star
