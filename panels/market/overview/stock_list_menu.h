// StockListMenu: the right-click menu of a page's stock list (a grid or a list of items) and
// the grid's watch-list keys, for the pages that list stocks and own one.
//   - Show opens the quote menu (ShowMenuHQ) for a stock over the selected stocks; when the
//     stock is in no plate, its add item offers the groups: "默认" for the default plate, then
//     the user's plates in the watch-list's order.
//   - ShowForListItem does so for a right-clicked item of the page's item list: the item's tag
//     is the market, its user data the code, the name is empty.
//   - OnNotify carries out the menu's answer, "gridlist_menu": view opens the stock, add and
//     delete change the watch-list with the selected stocks while the list is shown; a refusal
//     is posted to the page as its refusal notification, which shows the refusal's message
//     over the page's window when it arrives.
//   - AddStockByInsertKey and DeleteStockByDeleteKey act on one stock.
// The watch-list is the grids' (grid_services.h); the menu holds its own copies, so the page
// may change its list while the menu is open.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "UIlib.h"
#include "ui/grid/controls/grid_services.h"
#include "ui/grid/controls/menu_hq.h"
#include "ui/grid/grid_data_model.h"

namespace market_overview {

class StockListMenu {
 public:
  // The refusal notification of the stock-pick and decision pages.
  static constexpr const wchar_t* kRefusalNotify = L"errorforioptionzxgzjxg";
  using Opener = std::function<void(int16_t market, const std::wstring& code, const std::wstring& name)>;

  // |page| receives the menu's answer and the refusal notification. |opener| opens a stock
  // (the menu's view item); |refresh| redraws the list after a removal or a key (for a grid:
  // CGridCtrlUI::Invalidate).
  StockListMenu(DuiLib::CControlUI* page, Opener opener, std::function<void()> refresh);
  StockListMenu(const StockListMenu&) = delete;
  StockListMenu& operator=(const StockListMenu&) = delete;

  // The grid or list whose visibility an add or a delete needs; null: none, they change nothing.
  void SetList(DuiLib::CControlUI* list) { list_ = list; }
  // The menu's layout (a static text): the quote menu's three items and any more of the page's
  // own, whose answers the page takes before OnNotify, which ignores them. Null: the quote
  // menu's own.
  void SetMenuLayout(const wchar_t* layout) { layout_ = layout; }

  // The groups an add offers: the first default plate as "默认", then every user plate.
  static std::vector<GridMenuPlate> GroupList(const std::vector<ZxgPlateInfo>& plates);

  // (x, y): client coordinates of the page's window. Code and name are narrow (GBK).
  void Show(int16_t market, const std::string& code, const std::string& name, int x, int y,
            const std::vector<HQRowIndex>& selected);
  // An "itemrclick" of an item of the list named |list_name| (any letter case); false for an
  // item of another list.
  bool ShowForListItem(const DuiLib::TNotifyUI& msg, const std::wstring& list_name);

  // The menu's answer and the refusal notification; false for other notifications and for an
  // answer without its records.
  bool OnNotify(const DuiLib::TNotifyUI& msg);

  void AddStockByInsertKey(int16_t market, const std::wstring& code);
  void DeleteStockByDeleteKey(int16_t market, const std::wstring& code);

 private:
  bool ListShown() const { return list_ && list_->IsVisible(); }
  void PostRefusal(int code);

  DuiLib::CControlUI* page_;
  DuiLib::CControlUI* list_ = nullptr;
  const wchar_t* layout_ = nullptr;
  Opener opener_;
  std::function<void()> refresh_;
};

}  // namespace market_overview
