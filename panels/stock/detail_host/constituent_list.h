// ConstituentList: the member list of the block and index detail panels, as one part each
// panel owns. It finds the panel's "component_stocks_list" grid, sets it up, gives the pointer
// to the panel's controller (which fills it with a GridModelHSHQ) and handles what the user
// does on it:
//   - a double click opens the row's stock in the single-stock view with the list, in the
//     order shown, as its paging list;
//   - a right click shows the quote menu (ShowMenuHQ) for the row with the selected rows;
//   - the menu's commands, which reach the panel as "gridlist_menu": "menu_check" opens the
//     stock as a double click does, "menu_add" and "menu_delete" change the watch-list with the
//     selected rows while the list is shown. A refused removal (7: more than 50 securities) is
//     sent to the panel as its kind's error notification.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "UIlib.h"
#include "platform/threading/thread_checker.h"
#include "ui/grid/controls/show_menu_hq.h"
#include "ui/grid/grid_data_model.h"

class CGridCtrlUI;

namespace global {
class IPageTagHandler;
}  // namespace global

class ConstituentList {
 public:
  enum class PanelKind { kBlock, kIndex };
  // How the quote menu is shown (ShowMenuHQ unless a test records it).
  using MenuShower = QuoteMenuShower;

  // The notification a refused watch-list removal sends to the panel, per panel kind.
  static constexpr const wchar_t* kBlockZxgError = L"errorforioptionzxgbaojia";
  static constexpr const wchar_t* kIndexZxgError = L"errorforioptionzxgindexstock";
  // The single-stock view keeps the chart period it shows.
  static constexpr uint16_t kKeepPeriod = 18;

  explicit ConstituentList(PanelKind kind);
  // Takes its delegate off the grid. REQUIRES: the grid, when prepared, is still alive (the
  // panel's parts go before its child controls).
  ~ConstituentList();
  ConstituentList(const ConstituentList&) = delete;
  ConstituentList& operator=(const ConstituentList&) = delete;

  // Finds "component_stocks_list" under |layout| and sets it up for |panel| (the control that
  // receives the menu's commands and the error notification). False when the list is missing:
  // the block panel logs it. |give_to_controller| receives the grid.
  bool Prepare(DuiLib::CContainerUI* layout, DuiLib::CControlUI* panel,
               const std::function<void(CGridCtrlUI*)>& give_to_controller);

  // A "gridlist_menu" notification that reached the panel; false when it is not one or lacks
  // its records.
  bool OnMenuCommand(const DuiLib::TNotifyUI& msg);

  CGridCtrlUI* grid() const { return grid_; }
  void SetMenuShower(MenuShower shower) { menu_shower_ = std::move(shower); }

  // The delegate on the grid's notifications ("notify_grid_db_click", "notify_grid_right_click").
  bool OnGridEvent(void* param);

 private:
  // Opens (market, code, name) in the single-stock view of |handler|'s window with the list's
  // rows, in the order shown, as its paging list. Nothing without a handler or when the stock
  // is not found.
  void OpenStock(global::IPageTagHandler* handler, short market, const std::wstring& code, const std::wstring& name);
  std::vector<HQRowIndex> SelectedRows() const;

  const PanelKind kind_;
  CGridCtrlUI* grid_ = nullptr;
  DuiLib::CControlUI* panel_ = nullptr;
  MenuShower menu_shower_;
  platform::ThreadChecker thread_checker_;
};
