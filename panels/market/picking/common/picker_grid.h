// PickerGrid: the result grid's part of a stock-picking page whose grid is a plain CGridCtrlUI.
// It handles the grid's notifications and the page's own ones about the grid:
//   - double click and Enter open the row's security in its detail view, F1 in its trade
//     details, F10 in its information page, F5 as Enter with the key's flag; the detail view
//     pages through the grid's rows in the order shown (OpenStockDetail);
//   - Insert adds the row's security to the first watch-list plate unless any plate holds it,
//     Delete removes it only when one does (AddStockByInsertKey, DeleteStockByDeleteKey);
//   - a selected row is shown in the page's chart (the page's ShowInChart);
//   - a right click shows the quote menu with the selected rows; its "gridlist_menu" opens,
//     adds or removes them; a refused removal (7: more than 50) is posted to the page as
//     "errorforioptionzxgbaojia";
//   - "visibleseted" (shown) posts "sethqbjgridfocus", on which the grid takes the focus and
//     selects its current row again, so the chart follows it;
//   - a change of the watch-list's securities redraws the grid's marks.
// The rows' user data is the page's: a RowReader gives the row's security.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "UIlib.h"
#include "data_center/structs/records.h"
#include "panels/market/picking/common/picker_record.h"
#include "platform/sigslot/sigslot.h"
#include "platform/threading/thread_checker.h"
#include "ui/grid/controls/show_menu_hq.h"
#include "ui/grid/grid_data_model.h"

class CGridCtrlUI;

namespace picker {

class PickerGrid : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  // The security of a row's user data; none for a row without one.
  using RowReader = std::function<std::optional<data_center::structs::StkInfo>(const std::shared_ptr<void>& data)>;
  using ShowInChart = std::function<void(int row)>;
  // How the quote menu is shown (ShowMenuHQ unless a test records it).
  using MenuShower = QuoteMenuShower;

  static constexpr const wchar_t* kZxgRefusal = L"errorforioptionzxgbaojia";
  static constexpr const wchar_t* kFocusGrid = L"sethqbjgridfocus";
  // The single-stock view keeps the option it shows.
  static constexpr uint16_t kKeepOption = 18;

  PickerGrid();
  // Takes its delegate off the grid. REQUIRES: the grid, when attached, is still alive (the
  // page's parts go before its child controls).
  ~PickerGrid() override;
  PickerGrid(const PickerGrid&) = delete;
  PickerGrid& operator=(const PickerGrid&) = delete;

  // Handles |grid|'s notifications for |page| (the control the menu answers and the posted
  // notifications go to). |reader| null: the rows carry HQRowIndex (the quote models' rows).
  void Attach(CGridCtrlUI* grid, DuiLib::CControlUI* page, RowReader reader, ShowInChart show);
  void SetMenuShower(MenuShower shower) { menu_shower_ = std::move(shower); }
  // The page's differences in handling the grid (PickerRecord); the default record's until set.
  // REQUIRES: |record| outlives this part.
  void SetRecord(const PickerRecord& record) { record_ = &record; }

  bool OnGridNotify(void* param);
  // The page's notifications about its grid; false when |msg| is none of them.
  bool OnPanelNotify(DuiLib::TNotifyUI& msg);

  // Codes are narrow (GBK). At most one of the flags counts: F1, then F10, then F5.
  void OpenStockDetail(int16_t market, const std::string& code, const std::string& name, bool f1, bool f10,
                       bool f5);
  void AddStockByInsertKey(const data_center::structs::StkInfo& stock);
  void DeleteStockByDeleteKey(const data_center::structs::StkInfo& stock);
  void OnZxgStockChanged(int kind, int extra, int plate);

  CGridCtrlUI* grid() const { return grid_; }

 private:
  std::optional<data_center::structs::StkInfo> RowStock(int row) const;
  // The name the detail views get for |stock| of |row|: the row's own or the store's, or none
  // (double click and Enter) unless the record takes the row's.
  std::string DetailName(int row, const data_center::structs::StkInfo& stock, bool key) const;
  void ShowQuoteMenu(const data_center::structs::StkInfo& stock, const DuiLib::TNotifyUI& msg);
  bool OnMenuCommand(const DuiLib::TNotifyUI& msg);
  void Refresh();

  CGridCtrlUI* grid_ = nullptr;
  DuiLib::CControlUI* page_ = nullptr;
  RowReader reader_;
  ShowInChart show_in_chart_;
  MenuShower menu_shower_;
  const PickerRecord* record_;
  platform::ThreadChecker thread_checker_;
};

// The security's name in the market data store; empty when the store does not know it.
std::string StockNameOf(int16_t market, const std::string& code);

}  // namespace picker
