#include "panels/market/common/pe_criteria.h"

#include <cwchar>

#include "base/text/encoding.h"
#include "base/text/string_util.h"
#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"

namespace {

using Row = data_web_signal::CirHolderPeriodStatsItem;

constexpr int16_t kStarType = 4;
constexpr int16_t kChiNextType = 10;

// The row's security in the code table; false when the table does not know it.
bool FindSecurity(const Row& row, data_center::MarketCodeInfo& info) {
  const data_center::structs::StkInfo stock = data_center::SecurityIDToStock(row.stockId);
  return data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(stock.market, stock.code, info);
}

// Names compare as wide text: a GBK byte match can straddle two characters.
bool Holds(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

// The same on GBK text, starting only where a character starts (a lead byte of 0x81 or above
// begins a character of two bytes), so a match never straddles two characters.
bool GbkHolds(const std::string& text, const std::string& part) {
  if (part.empty()) return true;
  for (size_t i = 0; i + part.size() <= text.size();) {
    if (text.compare(i, part.size(), part) == 0) return true;
    i += static_cast<unsigned char>(text[i]) >= 0x81 ? 2 : 1;
  }
  return false;
}

std::vector<std::wstring> Pieces(const std::wstring& text, wchar_t separator) {
  std::vector<std::wstring> pieces;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::wstring::npos) end = text.size();
    if (end > start) pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

// The record fields a "column=value" term can name, by their column names.
enum TermField {
  kUnknownField,
  kSmName,
  kSmTrappedName,
  kHoldNum,
  kZcRate,
  kZcNsmCount,
  kZcAmount,
  kBtRate,
  kHoldCost,
  kHoldCount,
  kNsmHoleAmount,
};

int TermFieldOf(const std::wstring& column) {
  static const struct {
    const wchar_t* name;
    TermField field;
  } kFields[] = {{L"sm_name", kSmName},       {L"sm_trapped_name", kSmTrappedName}, {L"hold_num", kHoldNum},
                 {L"zc_rate", kZcRate},       {L"zc_nsm_count", kZcNsmCount},      {L"zc_amount", kZcAmount},
                 {L"bt_rate", kBtRate},       {L"hold_cost", kHoldCost},           {L"hold_count", kHoldCount},
                 {L"nsm_hole_amount", kNsmHoleAmount}};
  for (const auto& f : kFields)
    if (column == f.name) return f.field;
  return kUnknownField;
}

// Whether one term hides the row: the names hold its text, the numbers are at least its
// bound; unknown columns hide nothing.
bool TermHides(int field, const std::wstring& value, long long v, const Row& row) {
  switch (field) {
    case kSmName:
      return !Holds(row.maxBullHolderName, value);
    case kSmTrappedName:
      return !Holds(row.trappedBullHolderName, value);
    case kHoldNum:
      return row.holdingQuantityChange / 10000 < v;
    case kZcRate:
      return row.increaseRatioToCirculating < static_cast<double>(v);
    case kZcNsmCount:
      return row.holdChangeCount < v;
    case kZcAmount:
      return row.increasedAmount / 10000 < static_cast<double>(v);
    case kBtRate:
      return row.trappedRatio < static_cast<double>(v);
    case kHoldCost:
      return row.holdingCost < static_cast<double>(v);
    case kHoldCount:
      return row.holdVolume < v;
    case kNsmHoleAmount:
      return row.bullHoldVolume / 10000 < v;
    default:
      return false;
  }
}

}  // namespace

void PeCriteria::Filter(DuiLib::CListUI* list, const PeRows& rows) const {
  if (!list) return;
  for (int i = 0; i < list->GetCount(); ++i) {
    DuiLib::CControlUI* item = list->GetItemAt(i);
    if (!item || !item->IsVisible()) continue;
    const UINT_PTR tag = item->GetTag();
    if (tag >= rows.size()) continue;
    if (Hides(rows[tag])) item->SetVisible(false);
  }
}

bool PeCriteriabyStockType::Hides(const Row& row) const {
  data_center::MarketCodeInfo info;
  if (!FindSecurity(row, info)) return false;
  switch (mode_) {
    case 0:
      return info.shtType == kStarType;
    case 1:
      return info.shtType == kChiNextType;
    case 2:
      return GbkHolds(info.sName, "ST");
    default:
      return false;
  }
}

void PeCriteriaByColumn::SetPattern(const std::wstring& pattern) {
  pattern_ = pattern;
  code_pattern_ = ContainsDigit(pattern_);
  gbk_pattern_ = WideToAnsi(pattern_);
  // A character GBK lacks converts to '?': such a pattern is compared as wide text.
  if (AnsiToWide(gbk_pattern_) != pattern_) gbk_pattern_.clear();
  terms_.clear();
  for (const std::wstring& term : Pieces(pattern_, L'&')) {
    const size_t equals = term.find(L'=');
    if (equals == std::wstring::npos) continue;
    std::wstring value = term.substr(equals + 1);
    const long long bound = std::wcstoll(value.c_str(), nullptr, 10);
    terms_.push_back({TermFieldOf(term.substr(0, equals)), std::move(value), bound});
  }
}

bool PeCriteriaByColumn::Hides(const Row& row) const {
  switch (mode_) {
    case 0:
      return row.blockName != pattern_;
    case 1: {
      if (code_pattern_) {
        const std::string code = data_center::SecurityIDToStock(row.stockId).code;
        return gbk_pattern_.empty() ? !Holds(AnsiToWide(code), pattern_) : code.find(gbk_pattern_) == std::string::npos;
      }
      data_center::MarketCodeInfo info;
      if (!FindSecurity(row, info)) return false;
      return gbk_pattern_.empty() && !pattern_.empty() ? !Holds(AnsiToWide(info.sName), pattern_)
                                                       : !GbkHolds(info.sName, gbk_pattern_);
    }
    case 2:
      for (const Term& term : terms_)
        if (TermHides(term.field, term.value, term.bound, row)) return true;
      return false;
    default:
      return false;
  }
}
