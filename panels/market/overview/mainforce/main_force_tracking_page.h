// MarketHushenHangqingZLZZPanel, the main-force tracking page: the stocks the main force
// tracked over 2, 3 or 5 days (the period combo) for the trading date of the date picker, or
// every date of one stock searched by its code, in a common grid (GridModelGGZJ) beside a daily
// K-line and an intraday chart of the selected row. The grid shows 10 rows a page, without a
// scroll bar, and the page buttons page it (its page label stops the wheel). The search box shows its selected
// images while its text box has the focus. Each change of date, code or period makes a fresh
// model and resets the page label to "---/---" until the grid writes its position.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "panels/market/overview/market_page_base.h"

class CCommonGridUI;
class CKLineChartPanelUI;
namespace DuiLib {
class CDateTimeExUI;
}

namespace market_overview {

class MarketHushenHangqingZLZZPanel : public MarketPageOf<> {
 public:
  static constexpr uint16_t kType = 13;
  static constexpr int kSortColumn = 4;
  static constexpr int kRowsPerPage = 10;
  static constexpr const wchar_t* kNoPage = L"---/---";
  static constexpr const wchar_t* kEditImage = L"file='res\\fundtrack\\edit_bk.png' corner='1,1,1,1'";
  static constexpr const wchar_t* kEditSelectedImage = L"file='res\\fundtrack\\edit_select_bk.png' corner='1,1,1,1'";
  static constexpr const wchar_t* kSearchImage =
      L"file='res\\fundtrack\\search_entry.png' source='0,0,12,13' dest='9,11,21,24'";
  static constexpr const wchar_t* kSearchSelectedImage =
      L"file='res\\fundtrack\\search_select_entry.png' source='0,0,12,13' dest='9,11,21,24'";

  explicit MarketHushenHangqingZLZZPanel(const PageCreateContext& context);
  ~MarketHushenHangqingZLZZPanel() override;

  int period() const { return period_; }
  int mode() const { return mode_; }
  int32_t date() const { return date_; }
  const std::string& code() const { return code_; }

 protected:
  GridListDataModel* MakeGridModel() override;

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool InitControls() override;
  void InitDatePicker();
  void ShowList();

  DUI_DECLARE_MESSAGE_MAP()
  void OnShowDate(DuiLib::TNotifyUI& msg);
  void OnSearch(DuiLib::TNotifyUI& msg);
  void OnPeriodSelect(DuiLib::TNotifyUI& msg);
  void OnPrevPage(DuiLib::TNotifyUI& msg);
  void OnNextPage(DuiLib::TNotifyUI& msg);
  void OnSearchFocus(DuiLib::TNotifyUI& msg);

  CCommonGridUI* grid_ = nullptr;
  CKLineChartPanelUI* kchart_ = nullptr;
  CKLineChartPanelUI* fchart_ = nullptr;
  DuiLib::CContainerUI* search_layout_ = nullptr;
  DuiLib::CLabelUI* search_label_ = nullptr;
  DuiLib::CEditUI* search_edit_ = nullptr;
  DuiLib::CDateTimeExUI* picker_ = nullptr;
  DuiLib::CLabelUI* page_label_ = nullptr;
  int period_ = 1;
  int category_ = 0;
  std::string text_;
  int mode_ = 1;
  int32_t date_ = 0;
  std::string code_;
};

}  // namespace market_overview
