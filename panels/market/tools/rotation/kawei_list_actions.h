// What the sector-rotation page's stock list does for its user: a double click, Enter, F1, F10
// and F5 open the row's stock with the list's stocks as the paging list; Insert and Delete add
// it to or remove it from the watch-list; the quote menu opens, adds and removes its selection;
// the import hands the listed stocks to the visual stock-picking page; and the page's index
// labels open their index. The page owns one, hands it its grid and its own notifications.
//
// Message boxes and the quote menu go through seams a test replaces; by default they are the
// program's own.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "UIlib.h"
#include "data_center/structs/records.h"
#include "ui/grid/controls/show_menu_hq.h"
#include "ui/grid/grid_data_model.h"

class CGridCtrlUI;

namespace kawei {

class ListActions {
 public:
  // The page's refusal of a menu delete, posted to the page with the refusal code as wParam.
  static constexpr const wchar_t* kRefusalNotify = L"errorforioptionzxgbaojia";
  static constexpr const wchar_t* kFocusNotify = L"sethqbjgridfocus";
  static constexpr const wchar_t* kEmptyImportText = L"没有符合条件的股票可以导入到可视化选股";
  // A message box: owner, body, icon kind (msg_box.h); the title is the program's caption.
  using BoxShower = std::function<void(HWND owner, const std::wstring& body, int icon)>;

  explicit ListActions(DuiLib::CControlUI* page);
  ~ListActions();
  ListActions(const ListActions&) = delete;
  ListActions& operator=(const ListActions&) = delete;

  // The list's grid (null: none); its notifications come here from now on.
  void SetGrid(CGridCtrlUI* grid);
  void SetMenuShower(QuoteMenuShower shower) { menu_ = std::move(shower); }
  void SetBoxShower(BoxShower box) { box_ = std::move(box); }

  // The page's own notifications: the menu's answer, the posted refusal, the page shown and
  // the focus request. False for any other.
  bool OnPageNotify(const DuiLib::TNotifyUI& msg);
  // |shown|: the listed stocks in row order.
  void OnImportClick(const std::vector<data_center::structs::StkInfo>& shown);

  void AddStockByInsertKey(int16_t market, const std::wstring& code);
  void DeleteStockByDeleteKey(int16_t market, const std::wstring& code);
  // Opens (market, code) named |name| (narrow texts) with |list| as the paging list; F1 wins
  // over F10, F10 over F5. False when nothing opened.
  bool OpenStockFromList(int16_t market, const std::string& code, const std::string& name,
                         const std::vector<StockCodeItem>& list, bool f1, bool f10, bool f5);

 private:
  bool OnGridNotify(void* param);
  std::vector<StockCodeItem> ListedStocks() const;
  std::vector<HQRowIndex> SelectedRows() const;
  void RefreshGrid();
  void ShowBox(const std::wstring& body, int icon);

  DuiLib::CControlUI* page_;
  CGridCtrlUI* grid_ = nullptr;
  QuoteMenuShower menu_;
  BoxShower box_;
};

}  // namespace kawei
