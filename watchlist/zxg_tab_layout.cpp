/*
 * Passes a click on a tab's delete button up to the tab's own handler, and moves a dragged tab
 * within the row when it is dropped. A drop needs SetDragged beforehand, and the reorder handler
 * runs only after a real move.
 */
#include "watchlist/zxg_tab_layout.h"

bool CDelButtonExUI::Activate() {
  if (!CButtonUI::Activate()) return false;
  if (on_delete_) on_delete_(this);
  return true;
}

CContainerzxgExUI::CContainerzxgExUI()
    : option_(new COptionExUI()), edit_(std::make_unique<DuiLib::CEditUI>()), delete_(std::make_unique<CDelButtonExUI>()) {
  Add(option_);
  edit_->SetName(kEditName);
  edit_->SetVisible(false);
  delete_->SetVisible(false);
  delete_->SetOnDelete([this](CDelButtonExUI*) {
    if (on_delete_) on_delete_(this);
  });
}

CContainerzxgExUI::~CContainerzxgExUI() = default;

void CContainerzxgExUI::SetPlate(int plate_id, const std::wstring& name, int count) {
  plate_id_ = plate_id;
  name_ = name;
  count_ = count;
  option_->SetText(name.c_str());
  edit_->SetText(name.c_str());
}

int CZXGTabLayoutUI::FirstGroupTab() const {
  for (int i = 0; i < GetCount(); ++i) {
    if (dynamic_cast<CContainerzxgExUI*>(GetItemAt(i))) return i;
  }
  return -1;
}

bool CZXGTabLayoutUI::DropAt(int x, int y) {
  CContainerzxgExUI* tab = dragged_;
  // The drag ends here whatever the outcome, so a failed drop leaves no tab marked as dragged.
  dragged_ = nullptr;
  const int source = tab ? GetItemIndex(tab) : -1;
  if (source < 0) return false;
  const POINT point{x, y};
  int target = -1;
  for (int i = 0; i < GetCount(); ++i) {
    const RECT& rect = GetItemAt(i)->GetPos();
    if (PtInRect(&rect, point)) {
      target = i;
      break;
    }
  }
  if (target < 0) return false;
  // The fixed items before the group tabs keep their places.
  const int first = FirstGroupTab();
  // With two fixed items in front, a drop on item 0 becomes a drop on 2. |first| is not -1, since
  // the dragged tab itself is in the row.
  if (target < first) target = first;
  if (target == source) return false;
  SetItemIndex(tab, target);
  if (on_reorder_) on_reorder_(target, source);
  return true;
}
