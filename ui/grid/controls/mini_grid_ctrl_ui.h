// CMiniGridCtrlUI: the toolkit control over the compact grid, for the small floating window
// and its watch-list panel. It is CGridCtrlUI with the compact switches (grid_ctrl_ui.h) and
// follows the floating window's own state signal rather than the main window's. The page works
// on the grid directly: GetMiniGrid()->setDataModel(model, true).
//
// Thread safety: UI thread only.
#pragma once

#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid/mini_grid_ctrl.h"

class CMiniGridCtrlUI : public CGridCtrlUI {
 public:
  CMiniGridCtrlUI();

  static DuiLib::CControlUI* CreateControl();
  MiniGridCtrl* GetMiniGrid() const { return static_cast<MiniGridCtrl*>(GetGrid()); }

  // The floating window's states: 0 minimised, 1 restored, 2 shown from the screen edge,
  // 3 hidden at the edge, 4 closed.
  void OnMiniWndStateChanged(int state);
};
