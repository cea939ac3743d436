// Reading the fund lists and the quote server in the trade-area tests: a list's rows, a cell's
// text, colour and kept value, and the A-share boards a server holds or was asked for.
#pragma once

#include <cstdio>
#include <string>

#include "base/text/encoding.h"
#include "testing/quote_server/board_subscriptions.h"
#include "testing/quote_server/quote_server.h"
#include "ui/controls/list_controls_ui.h"

namespace trade_area_test {

inline CListContainerElementExUI* RowOf(DuiLib::CListUI* list, int i) {
  return list ? dynamic_cast<CListContainerElementExUI*>(list->GetItemAt(i)) : nullptr;
}
inline DuiLib::CControlUI* In(DuiLib::CContainerUI* row, const wchar_t* name) {
  return row && row->GetManager() ? row->GetManager()->FindSubControlByName(row, name) : nullptr;
}
inline std::wstring TextIn(DuiLib::CContainerUI* row, const wchar_t* name) {
  DuiLib::CControlUI* c = In(row, name);
  return c ? c->GetText().str() : L"<none>";
}
inline DWORD ColourIn(DuiLib::CContainerUI* row, const wchar_t* name) {
  auto* label = dynamic_cast<DuiLib::CLabelUI*>(In(row, name));
  return label ? label->GetTextColor() : 0;
}
// The value a row keeps for the cell |name|: "i:<n>", "f:<x>" or "s:<text>", "" for none.
inline std::string ValueIn(CListContainerElementExUI* row, const wchar_t* name) {
  DuiLib::CControlUI* cell = In(row, name);
  if (!cell) return "<no cell>";
  DuiLib::CControlUI* child = cell;
  while (child->GetParent() && child->GetParent() != row) child = child->GetParent();
  const VARIANT* v = row->GetItemValue(row->GetItemIndex(child));
  if (!v) return "";
  char text[64];
  switch (v->vt) {
    case VT_I4: return "i:" + std::to_string(v->lVal);
    case VT_R4: std::snprintf(text, sizeof text, "f:%.2f", v->fltVal); return text;
    case VT_BSTR: return "s:" + WideToUtf8(v->bstrVal ? v->bstrVal : L"");
    default: return "?";
  }
}

using qrvl_testing::quote::BoardFrames;
using qrvl_testing::quote::HoldingBoth;

// The connections holding either of the two boards: none once every cancel has reached it.
inline size_t HoldingEither(qrvl_testing::quote::QuoteServer& server) {
  size_t n = 0;
  for (uint64_t connection : server.Connections()) {
    const auto boards = server.FullMarketSubscriptions(connection);
    n += boards.count({100000000, 0x20000000}) || boards.count({200000000, 0x20000000});
  }
  return n;
}

}  // namespace trade_area_test
