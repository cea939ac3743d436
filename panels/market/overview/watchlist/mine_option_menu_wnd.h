// CMineOptionMenuWnd: the right-click menu of a watch-list group tab. It is the custom pop-up
// menu with the group items its creator allows: rename and delete ("menu_group_rename",
// "menu_group_delete") only with allow-edit, add ("menu_group_add") only with allow-add, the
// menu fitted to what stays. Clicks reach the creator's message map as the custom menu's do,
// under the name set with SetName.
//
// The creator keeps no pointer after Init: the menu deletes itself when it closes, and fires
// OnDestroy with itself as parameter just before.
//
// Thread safety: UI thread only.
#pragma once

#include "UIlib.h"
#include "panels/market/custom_menu_wnd.h"

class CMineOptionMenuWnd : public CCustomMenuWnd {
 public:
  CMineOptionMenuWnd() = default;

  void SetAllowEdit(bool allow) { allow_edit_ = allow; }
  void SetAllowAdd(bool allow) { allow_add_ = allow; }

  // The event fired with the menu itself just before it deletes itself.
  DuiLib::CEventSource& OnDestroy() { return on_destroy_; }

 protected:
  // Drops what the permissions do not allow and fits the menu to what stays.
  void AdaptItems() override;
  void OnFinalMessage(HWND hwnd) override;

 private:
  bool allow_edit_ = false;
  bool allow_add_ = false;
  DuiLib::CEventSource on_destroy_;
};
