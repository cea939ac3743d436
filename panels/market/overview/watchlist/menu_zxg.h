// CMenuZXG: the right-click menu of the watch-list board's grid. Over the quote-grid menu it
// works on the group the board shows: view the stock ("menu_check"), move it to the top
// ("menu_move_to_top"), copy or move the selection to another group ("menu_add", "menu_move",
// one sub-item per group, tagged with its plate id), take it out of this group ("menu_remove")
// or out of the whole watch-list ("menu_delete"). The price alert ("menu_warn") is never shown.
// A click goes back to the board as the quote-grid menu's "gridlist_menu" answer.
//
// Created with new for one right click; deletes itself when its window goes. The board keeps
// no pointer to it. A layout that lacks one of the seven items gives an inert menu.
//
// Thread safety: UI thread only.
#pragma once

#include <string>
#include <vector>

#include "ui/grid/controls/menu_hq.h"

class CMenuZXG : public CMenuHQ {
 public:
  // |groups| are the groups the selection may go to (every one but the shown group), in the
  // watch-list's order. |default_group| tells that the board shows the default group.
  CMenuZXG(std::wstring owner_name, int market, const std::string& code, const std::string& name,
           DuiLib::CControlUI* receiver, bool default_group, std::vector<GridMenuPlate> groups,
           std::vector<HQRowIndex> rows);

  const std::wstring& owner_name() const { return owner_name_; }
  bool default_group() const { return default_group_; }

 protected:
  void AdaptItems() override;

 private:
  std::wstring owner_name_;
  bool default_group_;
  std::vector<GridMenuPlate> groups_;
};
