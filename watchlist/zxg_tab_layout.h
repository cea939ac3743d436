// The watch-list board's group tabs: CContainerzxgExUI is one group's tab (its plate, name and
// count, with its option the only child; the edit box and the delete button that a tab shows
// belong to the row, not to the tab), CDelButtonExUI the delete button's class, and
// CZXGTabLayoutUI the row that holds the tabs (after whatever fixed items come first) and moves
// a dragged tab where it is dropped.
//
// Thread safety: UI thread only.
#pragma once

#include <functional>
#include <string>

#include "UIlib.h"
#include "watchlist/zxg_tab_option.h"

class CDelButtonExUI : public DuiLib::CButtonUI {
 public:
  const wchar_t* GetClass() const override { return L"DelButtonExUI"; }
};

class CContainerzxgExUI : public DuiLib::CHorizontalLayoutUI {
 public:
  CContainerzxgExUI();
  const wchar_t* GetClass() const override { return L"ContainerzxgExUI"; }

  void SetPlate(int plate_id, const std::wstring& name, int count);
  int plate_id() const { return plate_id_; }
  const std::wstring& name() const { return name_; }
  int count() const { return count_; }
  COptionExUI* option() const { return option_; }

 private:
  int plate_id_ = 0;
  std::wstring name_;
  int count_ = 0;
  COptionExUI* option_;  // owned by the container as its child
};

class CZXGTabLayoutUI : public DuiLib::CHorizontalLayoutUI {
 public:
  // (target index, source index), both positions in the layout.
  using Reorder = std::function<void(int target, int source)>;

  const wchar_t* GetClass() const override { return L"ZXGTabLayoutUI"; }

  void SetOnReorder(Reorder handler) { on_reorder_ = std::move(handler); }
  // The tab whose option's drag is under way (null: none).
  void SetDragged(CContainerzxgExUI* tab) { dragged_ = tab; }
  // Moves the dragged tab to the place of the item under the client point, never before the
  // first group tab, and reports the move. False when nothing moved (no drag, no item under the
  // point, or the tab dropped on its own place).
  bool DropAt(int x, int y);

 private:
  int FirstGroupTab() const;

  CContainerzxgExUI* dragged_ = nullptr;
  Reorder on_reorder_;
};
