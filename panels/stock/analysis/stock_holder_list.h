// StockHolderList: the single-stock panel's top holders per report date (the holder detail
// tab): a combo of report dates, the holders' total ratio and its change, and one row per
// holder with rank, holder type, name, change and volume. It keeps the whole reply and redraws
// from it when another date is chosen, without a new request.
//
// The reply names the request it answers with two integers; a reply whose two integers are not
// this list's own is another panel's and is ignored. The analysis area sets them (SetRequest)
// with each request it sends.
//
// Thread safety: UI thread only (the web hub emits its replies there).
#pragma once

#include <cstdint>
#include <vector>

#include "UIlib.h"
#include "webapi/web_records.h"

class StockHolderList {
 public:
  static constexpr const wchar_t* kRowLayout = L"panel_layout\\StockHolder_item.xml";

  // Finds the combo, the list and the two ratio labels inside |root|.
  void LookupControls(DuiLib::CPaintManagerUI* manager, DuiLib::CControlUI* root);
  // The two integers of the request this list waits for.
  void SetRequest(int32_t owner, int32_t serial) {
    requestOwner_ = owner;
    requestSerial_ = serial;
  }

  // The hub's reply: its own replies refill the dates and select the first one.
  void OnStockHolderListRsp(int success, const data_web_signal::GetStockHolderListRsp& reply);
  // The itemselect of the date combo: the ratios and rows of the chosen date.
  void OnHolderDateSelected();
  // Once the holder tab shows: the first date when none is chosen. A reply that came while the
  // tab was hidden could not select it, as a combo selects only items that are shown.
  void SelectFirstDateIfNone();

  // Fills one row: rank |position| + 1, type, name (also its tooltip), change and volume.
  static void FillStockHolderItem(DuiLib::CControlUI* row, const data_web_signal::StockHolderItem& holder,
                                  int position, DuiLib::CPaintManagerUI* manager);

  const std::vector<data_web_signal::StockHolderDateItem>& Records() const { return records_; }

 private:
  DuiLib::CPaintManagerUI* manager_ = nullptr;
  DuiLib::CComboUI* dates_ = nullptr;
  DuiLib::CListUI* list_ = nullptr;
  DuiLib::CControlUI* ratio_ = nullptr;
  DuiLib::CControlUI* change_ = nullptr;
  int32_t requestOwner_ = 0;
  int32_t requestSerial_ = 0;
  std::vector<data_web_signal::StockHolderDateItem> records_;
};
