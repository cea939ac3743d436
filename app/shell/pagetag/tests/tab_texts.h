// The tab texts of a page-tag bar in strip order, the current one (the bar's tag) in brackets,
// for tests that compare a whole bar at once; and the text of the tab in front, as a user reads
// it.
#pragma once

#include <string>
#include <vector>

#include "UIlib.h"
#include "ui/controls/tag_tab_layout_ui.h"

namespace pagetag_test {

inline std::vector<std::string> TabTexts(CTagTabLayoutUI* bar) {
  std::vector<std::string> out;
  const int current = static_cast<int>(bar->GetTag());
  for (int i = 0; i < bar->GetCount(); ++i) {
    std::string t = DuiLib::WideToUtf8(bar->GetItemAt(i)->GetText().GetData());
    out.push_back(i == current ? "[" + t + "]" : t);
  }
  return out;
}

// The selected tab's text; empty when none is selected.
inline std::wstring FrontTagText(CTagTabLayoutUI* bar) {
  for (int i = 0; bar && i < bar->GetCount(); ++i) {
    auto* tab = static_cast<DuiLib::COptionUI*>(bar->GetItemAt(i)->GetInterface(L"Option"));
    if (tab && tab->IsSelected()) return tab->GetText().str();
  }
  return L"";
}

}  // namespace pagetag_test
