/*
 * Sorts a list control's rows by the typed values in one column when a header item is clicked.
 * TakeHeaderClick checks the sender, moves on the sort state kept for that list and sets the
 * arrows; SortList then gathers one value per row, ListValueOrder turns the values into keys and
 * an order of old indices, and the list takes that order in one call. RenumberRows has to follow
 * the reorder, because a row's number comes from its place in the list.
 */
#include "panels/market/common/list_header_sort.h"

#include <cmath>
#include <string>

#include "base/text/encoding.h"
#include "panels/market/common/sort_header_item.h"
#include "ui/controls/list_controls_ui.h"
#include "ui/grid_models/grid_sort.h"

namespace market_common {

namespace {

constexpr const wchar_t* kArrowAscending = L"file = 'common\\grid_arrow.png' source='0,0,7,9'";
constexpr const wchar_t* kArrowDescending = L"file = 'common\\grid_arrow.png' source='7,0,14,9'";
constexpr double kFloatStep = 1e-6;

// The type most rows hold; of equal counts, the one met first.
VARTYPE ColumnType(const std::vector<const VARIANT*>& values) {
  // The map only counts; |met| keeps the order of first appearance, which the map's own order by
  // type would lose. With two texts and two integers, text first, the strict comparison below
  // leaves text as the winner. Without a single value the result is VT_EMPTY, and KeyOf then makes
  // each key invalid.
  std::map<VARTYPE, int> counts;
  std::vector<VARTYPE> met;
  for (const VARIANT* v : values) {
    if (!v) continue;
    if (counts[v->vt]++ == 0) met.push_back(v->vt);
  }
  VARTYPE best = VT_EMPTY;
  int best_count = 0;
  for (VARTYPE type : met) {
    if (counts[type] > best_count) {
      best = type;
      best_count = counts[type];
    }
  }
  return best;
}

GridSortKey KeyOf(const VARIANT* v, VARTYPE column_type) {
  // A value of a minority type is not converted: it counts as missing, so that only keys of one
  // kind are compared with each other.
  if (!v || v->vt != column_type) return GridSortKey::Invalid();
  switch (v->vt) {
    case VT_I4: return GridSortKey::Int(v->lVal);
    case VT_R4: {
      // 0.1234561 and 0.1234564 both round to 123456 steps and so compare as equal. NaN and
      // infinity stay non-finite through the division and the rounding, and the flag passed with
      // the key is then false.
      const double steps = std::round(static_cast<double>(v->fltVal) / kFloatStep);
      return GridSortKey::Double(steps, std::isfinite(steps));
    }
    // A null BSTR stands for an empty string by convention, so it sorts as empty text and not as a
    // missing value.
    case VT_BSTR: return GridSortKey::Text(WideToAnsi(v->bstrVal ? v->bstrVal : L""));
    default: return GridSortKey::Invalid();
  }
}

const VARIANT* ValueOf(DuiLib::CControlUI* row, int column) {
  CListContainerElementExUI* ex = AsListRowEx(row);
  return ex ? ex->GetItemValue(column) : nullptr;
}

DuiLib::CContainerUI* AsRow(DuiLib::CControlUI* item) {
  if (CListContainerElementExUI* ex = AsListRowEx(item)) return ex;
  return dynamic_cast<DuiLib::CContainerUI*>(item);
}

}  // namespace

void ShowSortArrow(DuiLib::CControlUI* item, bool shown, bool ascending) {
  DuiLib::CPaintManagerUI* pm = item->GetManager();
  DuiLib::CControlUI* arrow = pm ? pm->FindSubControlByName(item, L"sort_img") : nullptr;
  // A lookup that returns the item itself counts as no arrow; otherwise hiding the arrow would
  // hide the whole header item.
  if (!arrow || arrow == item) {
    // An item that holds no arrow of its own shows it as its fore image, at its right end.
    const RECT& rc = item->GetPos();
    const int width = rc.right - rc.left, height = rc.bottom - rc.top;
    // The place is worked out from the item's current size, so the item must be laid out by now.
    // An item 100 wide and 30 high gives 89,11,96,20: 7 by 9 pixels, the size of the arrow's
    // source, 4 pixels from the right edge.
    const std::wstring place = L" dest='" + std::to_wstring(width - 11) + L"," + std::to_wstring(height / 2 - 4) + L"," +
                               std::to_wstring(width - 4) + L"," + std::to_wstring(height / 2 + 5) + L"'";
    item->SetForeImage(shown ? (std::wstring(ascending ? kArrowAscending : kArrowDescending) + place).c_str() : L"");
    return;
  }
  arrow->SetBkImage(shown ? (ascending ? kArrowAscending : kArrowDescending) : L"");
  arrow->SetVisible(shown);
}

std::vector<int> ListValueOrder(const std::vector<const VARIANT*>& values, bool ascending) {
  const VARTYPE type = ColumnType(values);
  // The row order is all that is wanted here, so there is no current row and no selection to carry
  // along.
  int current = -1;
  std::vector<int> selection;
  return SortedRowOrder(static_cast<int>(values.size()), ascending, current, selection,
                        [&](int row) { return KeyOf(values[static_cast<size_t>(row)], type); });
}

void RenumberRows(DuiLib::CListUI* list) {
  if (!list) return;
  // After a sort the whole list is laid out and repainted on the next paint: the numbers need
  // no repaint of their own then.
  const bool laid_out_later = list->IsLayoutPending();
  int number = 0;
  wchar_t text[16];
  const int count = list->GetCount();
  for (int i = 0; i < count; ++i) {
    DuiLib::CContainerUI* row = AsRow(list->GetItemAt(i));
    // A hidden or empty row uses up no number: visible, hidden, visible gives 1 and 2.
    if (!row || !row->IsVisible() || row->GetCount() == 0) continue;
    // Written backwards into a buffer of its own: a sort renumbers every row.
    wchar_t* end = text + sizeof text / sizeof text[0];
    // An int has at most ten digits, so the digits and the terminator fit in the 16 characters.
    wchar_t* at = end;
    *--at = L'\0';
    for (int n = ++number; n > 0; n /= 10) *--at = static_cast<wchar_t>(L'0' + n % 10);
    DuiLib::CControlUI* cell = row->GetItemAt(0);
    if (laid_out_later) cell->SetTextBeforeLayout(at);
    else cell->SetText(at);
  }
}

void ListHeaderSort::SortList(DuiLib::CListUI* list, int column, bool ascending) {
  if (!list) return;
  const int count = list->GetCount();
  std::vector<const VARIANT*> values;
  values.reserve(static_cast<size_t>(count));
  // A row without a value still adds a null, because position i here must stay row i of the list
  // for the new order to be valid.
  for (int i = 0; i < count; ++i) values.push_back(ValueOf(list->GetItemAt(i), column));
  // One reorder of the whole list: moving rows one at a time renumbers the list after each move.
  list->SetItemOrderByIndex(ListValueOrder(values, ascending));
}

std::optional<ListHeaderSort::Click> ListHeaderSort::TakeHeaderClick(const DuiLib::TNotifyUI& msg) {
  DuiLib::CControlUI* item = msg.pSender;
  if (!item) return std::nullopt;
  const DuiLib::CDuiString name = item->GetName();
  if (name == kNumberHeader || name == kOperateHeader) return std::nullopt;
  auto* header = dynamic_cast<DuiLib::CContainerUI*>(item->GetParent());
  auto* list = header ? dynamic_cast<DuiLib::CListUI*>(header->GetParent()) : nullptr;
  // Another container placed directly in the list is turned away here; the column index only has a
  // meaning within the list's own header.
  if (!list || list->GetHeader() != header) return std::nullopt;
  const int column = header->GetItemIndex(item);
  // A list seen for the first time gets column -1 and descending. Clicks on columns 2, 2 and 3
  // then give 2 descending, 2 ascending and 3 ascending. The key is the bare pointer, so a list
  // must be forgotten before its address can be used again.
  State& state = states_[list];
  if (state.column == column) state.ascending = !state.ascending;
  else state.column = column;
  for (int i = 0; i < header->GetCount(); ++i) {
    DuiLib::CControlUI* other = header->GetItemAt(i);
    ShowSortArrow(other, other == item, state.ascending);
  }
  return Click{list, column, state.ascending};
}

bool ListHeaderSort::OnHeaderClick(const DuiLib::TNotifyUI& msg) {
  const std::optional<Click> click = TakeHeaderClick(msg);
  if (!click) return false;
  SortList(click->list, click->column, click->ascending);
  RenumberRows(click->list);
  click->list->SelectItem(0);
  return true;
}

ListHeaderSort::State ListHeaderSort::StateOf(DuiLib::CListUI* list) const {
  // Looked up with find, as the index operator would add an entry for a list that was never
  // clicked.
  const auto found = states_.find(list);
  return found == states_.end() ? State() : found->second;
}

}  // namespace market_common

void RegisterSortHeaderItem() {
  DuiLib::CControlFactory::GetInstance()->RegistControl(L"CSortHeaderItemUI", [] { return new CSortHeaderItemUI(); });
}
