/*
 * Turns the controls of a filter bar into one query string by recursive descent. BuildFilter does
 * the whole walk and can also empty the edits, while AppendNewFundsTerm adds just the option's
 * term to a string built elsewhere. Both join terms through AppendTerm, so a separator appears
 * only between terms.
 */
#include "panels/market/private_equity/common/fund_filter.h"

#include <cwchar>

namespace private_equity {

namespace {

void AppendTerm(const std::wstring& key, const std::wstring& value, std::wstring& filter) {
  // With "a=1" in the filter, key "b" and value "2" give "a=1&b=2"; an empty filter gives "b=2"
  // with no leading separator.
  if (!filter.empty()) filter += L"&";
  filter += key + L"=" + value;
}

bool IsNewFundsOption(DuiLib::CControlUI* control) {
  return dynamic_cast<DuiLib::COptionUI*>(control) && control->GetName() == kNewFundsOption;
}

// Searches depth first and returns the first match, or null when the tree holds none.
DuiLib::COptionUI* FindNewFundsOption(DuiLib::CControlUI* control) {
  if (!control) return nullptr;
  if (IsNewFundsOption(control)) return static_cast<DuiLib::COptionUI*>(control);
  if (auto* container = dynamic_cast<DuiLib::CContainerUI*>(control)) {
    for (int i = 0; i < container->GetCount(); ++i) {
      if (DuiLib::COptionUI* option = FindNewFundsOption(container->GetItemAt(i))) return option;
    }
  }
  return nullptr;
}

}  // namespace

void BuildFilter(DuiLib::CControlUI* control, bool clear, std::wstring& filter) {
  if (!control) return;
  if (auto* edit = dynamic_cast<DuiLib::CEditUI*>(control)) {
    if (edit->GetText().IsEmpty()) return;
    if (clear) {
      edit->SetText(L"");
      return;
    }
    AppendTerm(edit->GetUserData().GetData(), edit->GetText().GetData(), filter);
    return;
  }
  // The option is left checked when clearing; it merely adds no term.
  if (IsNewFundsOption(control)) {
    auto* option = static_cast<DuiLib::COptionUI*>(control);
    if (!clear && option->IsSelected()) AppendTerm(option->GetUserData().GetData(), L"1", filter);
    return;
  }
  if (auto* layout = dynamic_cast<DuiLib::CContainerUI*>(control)) {
    for (int i = 0; i < layout->GetCount(); ++i) BuildFilter(layout->GetItemAt(i), clear, filter);
  }
}

void AppendNewFundsTerm(DuiLib::CControlUI* bar, std::wstring& filter) {
  DuiLib::COptionUI* option = FindNewFundsOption(bar);
  if (!option || !option->IsSelected()) return;
  const std::wstring key = option->GetUserData().GetData();
  // A missing key would produce a bare "=1", so nothing is added for it.
  if (key.empty() || filter.find(key) != std::wstring::npos) return;
  AppendTerm(key, L"1", filter);
}

}  // namespace private_equity
