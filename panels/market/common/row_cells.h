// The cells of a list row built from an item layout: found by name inside the row (also before
// the row is in a list, when it has no paint manager yet), and the key each cell's sort value is
// kept under, the position among the row's children of the child that holds the cell.
//
// Thread safety: UI thread only.
#pragma once

#include <string>

#include "UIlib.h"
#include "ui/controls/list_controls_ui.h"

namespace market_common {

class RowCells {
 public:
  explicit RowCells(CListContainerElementExUI* row) : row_(row) {}
  DuiLib::CControlUI* Find(const wchar_t* name) const {
    // Most cells are the row's own children: those are looked at first, by their exact name,
    // which spares a walk of the row for every cell of every quote refresh.
    for (int i = 0; i < row_->GetCount(); ++i) {
      DuiLib::CControlUI* child = row_->GetItemAt(i);
      if (child->HasName(name)) return child;
    }
    DuiLib::CPaintManagerUI* pm = row_->GetManager();
    if (pm) return pm->FindSubControlByName(row_, name);
    return FindIn(row_, name);
  }
  DuiLib::CLabelUI* Label(const wchar_t* name) const { return dynamic_cast<DuiLib::CLabelUI*>(Find(name)); }
  // A label that is one of the row's own children, with the key of its value (its position);
  // null and -1 when the row has none of the name.
  DuiLib::CLabelUI* OwnLabel(const wchar_t* name, int* key) const {
    for (int i = 0; i < row_->GetCount(); ++i) {
      DuiLib::CControlUI* child = row_->GetItemAt(i);
      if (child->HasName(name)) {
        *key = i;
        return dynamic_cast<DuiLib::CLabelUI*>(child);
      }
    }
    *key = -1;
    return nullptr;
  }
  void StoreAt(int key, const VARIANT& value) const { row_->SetItemValue(key, value); }
  int KeyOf(DuiLib::CControlUI* cell) const {
    for (DuiLib::CControlUI* c = cell; c; c = c->GetParent())
      if (c->GetParent() == row_) return row_->GetItemIndex(c);
    return -1;
  }
  void Store(DuiLib::CControlUI* cell, const VARIANT& value) const { row_->SetItemValue(KeyOf(cell), value); }
  void StoreText(DuiLib::CControlUI* cell, const std::wstring& text) const { row_->SetItemText(KeyOf(cell), text); }

 private:
  static DuiLib::CControlUI* FindIn(DuiLib::CControlUI* control, const wchar_t* name) {
    if (control->HasName(name)) return control;
    auto* container = dynamic_cast<DuiLib::CContainerUI*>(control);
    if (!container) return nullptr;
    for (int i = 0; i < container->GetCount(); ++i)
      if (DuiLib::CControlUI* found = FindIn(container->GetItemAt(i), name)) return found;
    return nullptr;
  }
  CListContainerElementExUI* row_;
};

// Sets a label's text and colour (0xAARRGGBB).
inline void SetCellText(DuiLib::CLabelUI* label, const std::wstring& text, DWORD colour) {
  label->SetText(text.c_str());
  label->SetTextColor(colour);
}

}  // namespace market_common
