/*
 * Filters a list of funds in place by hiding rows. SplitFilterTerms cuts the filter text into
 * pairs, and ApplyListFilterTerm runs one pair over the rows, with PassesListFilterTerm deciding
 * for each. Rows already hidden are skipped, so terms applied one after another narrow the list
 * together, and ShowHiddenRows has to run before a looser filter can bring rows back.
 */
#include "panels/market/private_equity/common/list_fund_filter.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstdlib>

#include "base/text/encoding.h"
#include "base/util/date_number_format.h"

namespace private_equity {

namespace {

// The fund's amount is divided by this before the comparison, so a bound of 500 keeps funds from
// 5,000,000 up.
constexpr double kMoneyUnit = 10000.0;

int32_t CountOf(const std::wstring& value) {
  // wcstol does not clear errno, so an ERANGE left by an earlier call would turn a good number
  // into 0.
  errno = 0;
  wchar_t* end = nullptr;
  const long n = std::wcstol(value.c_str(), &end, 10);
  if (end == value.c_str() || errno == ERANGE || n > INT32_MAX || n < INT32_MIN) return 0;
  return static_cast<int32_t>(n);
}

double FigureOf(const std::wstring& value) {
  double out = 0;
  // A text that is no number must keep nothing, rather than keep everything as 0 would.
  if (!StringToDouble(WideToUtf8(value), out)) return DBL_MAX;
  return out;
}

}  // namespace

bool PassesListFilterTerm(const std::wstring& key, const std::wstring& value, const ListFundFigures& fund) {
  if (key == L"filterName") return fund.name.find(value) != std::wstring::npos;
  if (key == L"filterStockCountOperate") return fund.operated >= CountOf(value);
  if (key == L"filterStockCountCurrentHold") return fund.held >= CountOf(value);
  if (key == L"filterSuccessRate") return fund.success_rate >= FigureOf(value);
  if (key == L"filterReturnAvg") return fund.return_avg >= FigureOf(value);
  if (key == L"filterHoldCostMax") return fund.hold_cost_max / kMoneyUnit >= CountOf(value);
  if (key == L"filterHoldMoneyCurrent") return fund.hold_money / kMoneyUnit >= FigureOf(value);
  if (key == L"filterHoldPeriodAvg") return fund.hold_periods >= FigureOf(value);
  return true;
}

std::vector<std::pair<std::wstring, std::wstring>> SplitFilterTerms(const std::wstring& filter) {
  std::vector<std::pair<std::wstring, std::wstring>> terms;
  size_t start = 0;
  // For "a=1&b=2" the pieces are 0 to 3 and 4 to 7; start then becomes 8, past the size 7, and the
  // loop ends. After a trailing "&" start equals the size, which substr accepts, and the empty
  // piece is skipped.
  while (start <= filter.size()) {
    size_t end = filter.find(L'&', start);
    if (end == std::wstring::npos) end = filter.size();
    const std::wstring piece = filter.substr(start, end - start);
    const size_t eq = piece.find(L'=');
    if (eq != std::wstring::npos) terms.emplace_back(piece.substr(0, eq), piece.substr(eq + 1));
    start = end + 1;
  }
  return terms;
}

int ApplyListFilterTerm(DuiLib::CListUI* list, const std::wstring& key, const std::wstring& value,
                        const RowFundLookup& fund_of) {
  if (!list || !fund_of) return 0;
  int hidden = 0;
  // Reused from row to row, so the lookup has to set every field the term reads, or the previous
  // fund's figure stays in it.
  ListFundFigures fund;
  for (int i = 0; i < list->GetCount(); ++i) {
    DuiLib::CControlUI* row = list->GetItemAt(i);
    if (!row || !row->IsVisible() || !fund_of(row->GetTag(), fund)) continue;
    if (PassesListFilterTerm(key, value, fund)) continue;
    row->SetVisible(false);
    ++hidden;
  }
  return hidden;
}

void ShowHiddenRows(DuiLib::CListUI* list) {
  for (int i = 0; list && i < list->GetCount(); ++i) {
    if (DuiLib::CControlUI* row = list->GetItemAt(i); row && !row->IsVisible()) row->SetVisible(true);
  }
}

int FirstVisibleRow(DuiLib::CListUI* list) {
  for (int i = 0; list && i < list->GetCount(); ++i) {
    if (list->GetItemAt(i)->IsVisible()) return i;
  }
  return -1;
}

}  // namespace private_equity
