/*
 * Keeps the trading signals' texts, keys and control names in two constant tables and answers
 * lookups over them. A SignalIndicatorTable copies the rows its page offers when it is
 * constructed, so pages can differ in what they know. The option maps and the control names do not
 * depend on a page; they are built on first use and shared from then on. Texts and keys must match
 * exactly, and a lookup that finds nothing returns an empty string or 0 instead of failing.
 */
#include "panels/market/picking/common/signal_tables.h"

namespace picking {

namespace {

// The three flags say on which pages a signal is offered; Offers picks the one for a page. Several
// keys may name the same indicator, so the way back from indicator to key is not unique.
struct IndicatorRow {
  const wchar_t* key;
  const wchar_t* indicator;
  bool multi_signal, condition, indicator_page;
};

// The first nine rows are offered on all three pages, and the fund rows never on the multi-signal
// page. The main fund's 2, 3 and 5 day keys belong to the condition page alone, while mainFundSign
// belongs to the indicator page alone. That gives 9 rows for multi-signal, 16 for condition and 14
// for indicator.
constexpr IndicatorRow kIndicatorRows[] = {
    {L"trvnDkDot", L"Trevanor123", true, true, true},
    {L"bvrnShortBsSignal", L"Bivorn", true, true, true},
    {L"bvrnMiddleBsSignal", L"Bivorn", true, true, true},
    {L"frslEnergyBsSignal", L"Frostel", true, true, true},
    {L"arlkBsSignal", L"Aurlenk", true, true, true},
    {L"dxsnBsSignal", L"短线Sendrik", true, true, true},
    {L"twmlBsSignal", L"Twinmarl", true, true, true},
    {L"crblBsSignal", L"Corbeline", true, true, true},
    {L"urslBsSignal", L"Ursilon", true, true, true},
    {L"fundMotionSignal", L"资金动量", false, true, true},
    {L"fundDepthSignal", L"资金深度", false, true, true},
    {L"mainFundSignDay2Signal", L"主力资金", false, true, false},
    {L"mainFundSignDay3Signal", L"主力资金", false, true, false},
    {L"mainFundSignDay5Signal", L"主力资金", false, true, false},
    {L"mainFundSign", L"主力资金", false, false, true},
    {L"retailFundSignal", L"散户资金", false, true, true},
    {L"netFundSignal", L"净资金流", false, true, true},
};

// Options come in pairs, buy before sell, that share a key; |direction| tells the two apart.
// |control| is the option's name in the layout, so it has to follow the layout's spelling.
struct OptionRow {
  const wchar_t* text;
  const wchar_t* key;
  int direction;
  const wchar_t* control;
};

// The option texts end in full-width brackets (U+FF08, U+FF09). Two controls' names differ from
// their pair's in more than the suffix (crlb_buy/crbl_sell, zjsd_buy/zlsd_sell): the layout
// names them so. Trevanor's options use trvnScalmarkLine, not the indicator tables' trvnDkDot.
constexpr OptionRow kOptionRows[] = {
    {L"Trevanor（买入）", L"trvnScalmarkLine", kSignalBuy, L"trvn_buy"},
    {L"Trevanor（卖出）", L"trvnScalmarkLine", kSignalSell, L"trvn_sell"},
    {L"Bivorn短线（买入）", L"bvrnShortBsSignal", kSignalBuy, L"bvrn_short_buy"},
    {L"Bivorn短线（卖出）", L"bvrnShortBsSignal", kSignalSell, L"bvrn_short_sell"},
    {L"Bivorn中线（买入）", L"bvrnMiddleBsSignal", kSignalBuy, L"bvrn_mid_buy"},
    {L"Bivorn中线（卖出）", L"bvrnMiddleBsSignal", kSignalSell, L"bvrn_mid_sell"},
    {L"Frostel（买入）", L"frslEnergyBsSignal", kSignalBuy, L"frls_buy"},
    {L"Frostel（卖出）", L"frslEnergyBsSignal", kSignalSell, L"frls_sell"},
    {L"Aurlenk（买入）", L"arlkBsSignal", kSignalBuy, L"zlcm_buy"},
    {L"Aurlenk（卖出）", L"arlkBsSignal", kSignalSell, L"zlcm_sell"},
    {L"短线Sendrik（买入）", L"dxsnBsSignal", kSignalBuy, L"dxsn_buy"},
    {L"短线Sendrik（卖出）", L"dxsnBsSignal", kSignalSell, L"dxsn_sell"},
    {L"Twinmarl（买入）", L"twmlBsSignal", kSignalBuy, L"twml_buy"},
    {L"Twinmarl（卖出）", L"twmlBsSignal", kSignalSell, L"twml_sell"},
    {L"Corbelin（买入）", L"crblBsSignal", kSignalBuy, L"crlb_buy"},
    {L"Corbelin（卖出）", L"crblBsSignal", kSignalSell, L"crbl_sell"},
    {L"Ursilon（买入）", L"urslBsSignal", kSignalBuy, L"ursl_buy"},
    {L"Ursilon（卖出）", L"urslBsSignal", kSignalSell, L"ursl_sell"},
    {L"资金动量（买入）", L"fundMotionSignal", kSignalBuy, L"zjdl_buy"},
    {L"资金动量（卖出）", L"fundMotionSignal", kSignalSell, L"zjdl_sell"},
    {L"资金深度（买入）", L"fundDepthSignal", kSignalBuy, L"zjsd_buy"},
    {L"资金深度（卖出）", L"fundDepthSignal", kSignalSell, L"zlsd_sell"},
    {L"主力资金2日（买入）", L"mainFundSignDay2Signal", kSignalBuy, L"zlzj_2day_buy"},
    {L"主力资金2日（卖出）", L"mainFundSignDay2Signal", kSignalSell, L"zlzj_2day_sell"},
    {L"主力资金3日（买入）", L"mainFundSignDay3Signal", kSignalBuy, L"zlzj_3day_buy"},
    {L"主力资金3日（卖出）", L"mainFundSignDay3Signal", kSignalSell, L"zlzj_3day_sell"},
    {L"主力资金5日（买入）", L"mainFundSignDay5Signal", kSignalBuy, L"zlzj_5day_buy"},
    {L"主力资金5日（卖出）", L"mainFundSignDay5Signal", kSignalSell, L"zlzj_5day_sell"},
    {L"散户资金（买入）", L"retailFundSignal", kSignalBuy, L"shzj_buy"},
    {L"散户资金（卖出）", L"retailFundSignal", kSignalSell, L"shzj_sell"},
    {L"净资金流（买入）", L"netFundSignal", kSignalBuy, L"jzjl_buy"},
    {L"净资金流（卖出）", L"netFundSignal", kSignalSell, L"jzjl_sell"},
};

bool Offers(const IndicatorRow& row, SignalPage page) {
  switch (page) {
    case SignalPage::kMultiSignal: return row.multi_signal;
    case SignalPage::kCondition: return row.condition;
    case SignalPage::kIndicator: return row.indicator_page;
  }
  // Reached only by a value without a case above. A page added to SignalPage gets an empty table
  // until it has a flag and a case here.
  return false;
}

}  // namespace

SignalIndicatorTable::SignalIndicatorTable(SignalPage page) {
  for (const IndicatorRow& row : kIndicatorRows) {
    if (Offers(row, page)) rows_.emplace(row.key, row.indicator);
  }
}

bool SignalIndicatorTable::Has(const std::wstring& key) const { return rows_.count(key) != 0; }

// Empty also for a key that is in kIndicatorRows but not offered on this page: mainFundSign gives
// its indicator on the indicator page and an empty string on the other two.
std::wstring SignalIndicatorTable::IndicatorOf(const std::wstring& key) const {
  const auto it = rows_.find(key);
  return it == rows_.end() ? std::wstring() : it->second;
}

const SignalOptionMaps& GetSignalOptionMaps() {
  // A local static is built once, even when threads race to the first call, and lives until the
  // process ends, so callers may hold on to the reference.
  static const SignalOptionMaps maps = [] {
    SignalOptionMaps m;
    for (const OptionRow& row : kOptionRows) {
      // Both maps are filled from the same row under the same text, so a text has either both a
      // key and a direction or neither. L"Bivorn短线（买入）", for example, gives bvrnShortBsSignal and
      // kSignalBuy.
      m.keys.emplace(row.text, row.key);
      m.directions.emplace(row.text, row.direction);
    }
    return m;
  }();
  return maps;
}

std::wstring SignalKeyByOptionText(const std::wstring& text) {
  const auto& keys = GetSignalOptionMaps().keys;
  const auto it = keys.find(text);
  return it == keys.end() ? std::wstring() : it->second;
}

// Returns 0 for a text that is no option; SignalKeyByOptionText returns an empty key for exactly
// the same texts.
int SignalDirectionByOptionText(const std::wstring& text) {
  const auto& directions = GetSignalOptionMaps().directions;
  const auto it = directions.find(text);
  return it == directions.end() ? 0 : it->second;
}

// The names keep the table's order, so each buy control is directly followed by its sell control:
// index 2 is bvrn_short_buy and index 3 bvrn_short_sell. Reordering kOptionRows reorders this list
// too.
const std::vector<std::wstring>& SignalOptionControlNames() {
  static const std::vector<std::wstring> names = [] {
    std::vector<std::wstring> v;
    for (const OptionRow& row : kOptionRows) v.emplace_back(row.control);
    return v;
  }();
  return names;
}

}  // namespace picking
