// CMenuHQ: the right-click menu of the common quote grid. Built from a menu layout (by default
// "menu_layout/menu_hq.xml"), it offers the clicked security's detail page ("menu_check"),
// adding the selected securities to a watch-list plate ("menu_add", with a sub-menu of plates
// when there are two or more) or removing them ("menu_delete"), adapted to the selection and
// to whether the security is in the watch-list already. A click goes back to the grid as the
// synchronous notification "gridlist_menu" (wParam: the selected rows, lParam: the command,
// both valid during the call); the grid carries it out. A layout that lacks one of the three
// items gives an inert menu.
//
// Created with new for one right click; deletes itself when its window goes. The grid keeps
// no pointer to it.
//
// Thread safety: UI thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "UIlib.h"
#include "ui/grid/grid_data_model.h"

// The command a menu click hands to the grid. Code and name are narrow (GBK) text.
struct GridMenuCommand {
  int market = 0;
  std::string code;
  std::string name;
  std::wstring command;  // the clicked item's name
  int plate_id = 0;      // the clicked item's tag
};

struct GridMenuPlate {
  std::wstring name;
  int plate_id = 0;
};

class CMenuHQ : public DuiLib::CMenuWnd {
 public:
  // `plates` is filled only when the security is in no plate; `rows` are the selected rows.
  CMenuHQ(int market, const std::string& code, const std::string& name, DuiLib::CControlUI* grid, bool not_in_zxg,
          std::vector<GridMenuPlate> plates, std::vector<HQRowIndex> rows);
  ~CMenuHQ() override;

  // Builds and shows the menu (the base), then adapts its items. The menu may be gone when
  // this returns (a layout that does not build).
  void Init(DuiLib::CMenuElementUI* owner, const wchar_t* xml, POINT point, DuiLib::CPaintManagerUI* pm,
            DuiLib::CStdStringPtrMap_MenuCheck* check = nullptr,
            DWORD alignment = DuiLib::eMenuAlignment_Left | DuiLib::eMenuAlignment_Top);

 protected:
  // Adapts the loaded items once the window is up; menus built on this one replace it and
  // keep the item handler, which answers "gridlist_menu" to the grid.
  virtual void AdaptItems();
  void Attach(DuiLib::CControlUI* item);
  // One bound sub-item per plate under |parent|, named like it and tagged with the plate id.
  void AddPlateItems(DuiLib::CMenuElementUI* parent, const std::vector<GridMenuPlate>& plates);
  bool OnItemClick(void* param);
  bool several_rows() const { return several_rows_; }

 private:

  int market_;
  std::string code_;
  std::string name_;
  DuiLib::CControlUI* grid_;
  std::vector<GridMenuPlate> plates_;
  bool not_in_zxg_;
  bool several_rows_;
  std::vector<HQRowIndex> rows_;
  DuiLib::CPaintManagerUI* grid_pm_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
