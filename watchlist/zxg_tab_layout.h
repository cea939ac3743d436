// The watch-list board's group tabs: CContainerzxgExUI is one group's tab (its plate, name and
// count, with its option the only child; it also holds its rename box "edit_group" and its
// delete button, both hidden until a page shows them and kept out of the layout's children, so
// that the tab row lays out and hit-tests options alone), CDelButtonExUI the delete button's
// class, and CZXGTabLayoutUI the row that holds the tabs (after whatever fixed items come first)
// and moves a dragged tab where it is dropped.
//
// Thread safety: UI thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "UIlib.h"
#include "watchlist/zxg_tab_option.h"

class CDelButtonExUI : public DuiLib::CButtonUI {
 public:
  using DeleteEvent = std::function<void(CDelButtonExUI*)>;

  const wchar_t* GetClass() const override { return L"DelButtonExUI"; }
  // A click (a left release inside, or Space or Return) while shown and enabled: beside the
  // button's "click", the delete event.
  bool Activate() override;
  void SetOnDelete(DeleteEvent handler) { on_delete_ = std::move(handler); }

 private:
  DeleteEvent on_delete_;
};

class CContainerzxgExUI : public DuiLib::CHorizontalLayoutUI {
 public:
  static constexpr const wchar_t* kEditName = L"edit_group";
  // The delete button's click, with the tab.
  using DeleteEvent = std::function<void(CContainerzxgExUI*)>;

  CContainerzxgExUI();
  ~CContainerzxgExUI() override;
  const wchar_t* GetClass() const override { return L"ContainerzxgExUI"; }

  // The option's text and the edit box's text become |name|.
  void SetPlate(int plate_id, const std::wstring& name, int count);
  int plate_id() const { return plate_id_; }
  const std::wstring& name() const { return name_; }
  int count() const { return count_; }
  COptionExUI* option() const { return option_; }
  DuiLib::CEditUI* edit() const { return edit_.get(); }
  CDelButtonExUI* delete_button() const { return delete_.get(); }
  void SetOnDelete(DeleteEvent handler) { on_delete_ = std::move(handler); }

 private:
  int plate_id_ = 0;
  std::wstring name_;
  int count_ = 0;
  COptionExUI* option_;  // owned by the container as its child
  // Owned by the tab, never its children.
  std::unique_ptr<DuiLib::CEditUI> edit_;
  std::unique_ptr<CDelButtonExUI> delete_;
  DeleteEvent on_delete_;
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
