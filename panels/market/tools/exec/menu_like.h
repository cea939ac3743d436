// CMenuLike: the follow menu of an executives' page over one stock row. Built from a menu
// layout (the pages use "menu_layout/menu_like.xml"), it keeps one of each pair of items (add to
// or remove from the watch-list, follow or unfollow) and the combined add-and-follow item only
// for a stock neither watched nor followed. A click goes to the owner page as the synchronous
// notification "gridlist_menu" (wParam 0, lParam the GridMenuCommand, valid during the call);
// what an item does is the page's business. A layout that lacks one of the five items gives an
// inert menu, as the base built it.
//
// Created with new for one right click; deletes itself when its window goes. The page keeps no
// pointer to it.
//
// ShowLikeMenu opens it for a stock at a point of the page (client coordinates of the page's
// window), asking the grids' watch-list and GetLikeMap which items apply.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "UIlib.h"
#include "ui/grid/controls/menu_hq.h"

namespace exec_pages {

constexpr wchar_t kMenuLikeLayout[] = L"menu_layout/menu_like.xml";

class CMenuLike : public DuiLib::CMenuWnd {
 public:
  // Code and name are narrow (GBK); the pages pass the name empty.
  CMenuLike(int market, const std::string& code, const std::string& name, DuiLib::CControlUI* owner,
            bool not_in_watch_list, bool not_followed);
  ~CMenuLike() override;

  // Builds and shows the menu (the base), then keeps the items that apply. The menu may be
  // gone when this returns (a layout that does not build).
  void Init(DuiLib::CMenuElementUI* owner, const wchar_t* xml, POINT point, DuiLib::CPaintManagerUI* pm,
            DuiLib::CStdStringPtrMap_MenuCheck* check = nullptr,
            DWORD alignment = DuiLib::eMenuAlignment_Left | DuiLib::eMenuAlignment_Top);

 private:
  void AdaptItems();
  bool OnItemClick(void* param);

  int market_;
  std::string code_;
  std::string name_;
  DuiLib::CControlUI* owner_;
  bool not_in_watch_list_;
  bool not_followed_;
  DuiLib::CPaintManagerUI* owner_pm_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// (x, y): client coordinates of |page|'s window. Nothing for a page not in a window.
void ShowLikeMenu(DuiLib::CControlUI* page, int16_t market, const std::string& code, int x, int y);

}  // namespace exec_pages
