// MarketLongHuBangZxsbPanel: the latest top-trader list, sub-page 1 of the top-trader container.
// The stocks listed on one trading day (the date picker's) in a grid; the selected stock's buying
// and selling seats with their type badges and tags; a day K-line and an intraday chart of the
// selected stock; a filter to one Shenwan industry, picked from the block menu or typed as an
// industry code or name. Double-click or Enter opens the stock's detail page with paging over
// the whole list; the zoom button shows both seat lists in a modal pop-up.
//
// Only the reply to the newest request of each kind (list, seats) is used. The list is asked
// again on a date, a retry, a period option and whenever the page becomes hidden; every list
// request resets the industry controls.
//
// Thread safety: UI thread only; the web replies arrive there.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "charts/kline/kline_defs.h"
#include "data_center/blocks/block_file_data.h"
#include "panels/market/kit/kit_page.h"
#include "panels/market/longhubang/compound/seat_popup.h"
#include "panels/market/longhubang/shown_grid_model.h"
#include "shell/ui_data/web_answer_receiver.h"
#include "ui/grid_models/lhb_records.h"
#include "webapi/web_records.h"

class CGridCtrlUI;
class CKLineChartPanelUI;
class LongHuBangPopFrame;
class GridModelZxsb;
namespace DuiLib {
class CDateTimeExUI;
class CTabLayoutUI;
}  // namespace DuiLib
namespace seasonal {
class SeasonBlockMenu;
}

namespace longhubang {


class MarketLongHuBangZxsbPanel : public page_kit::KitPageWith<>, public IChartInfoChangedInterface {
 public:
  static constexpr uint16_t kSubType = 1;
  static constexpr const wchar_t* kLayout =
      L"panel_layout/market_hushenpanel/market_hushen_longhubang_panel/market_hushen_longhubang_zxsb_panel.xml";
  static constexpr const wchar_t* kSeatItemLayout =
      L"panel_layout/market_hushenpanel/market_hushen_longhubang_panel/lhb_office_item.xml";
  static constexpr const wchar_t* kNoIndustry = L"行业名称";
  static constexpr const wchar_t* kFocusNotify = L"setlastestonliststockgridfocus";

  explicit MarketLongHuBangZxsbPanel(const PageCreateContext& context);
  ~MarketLongHuBangZxsbPanel() override;

  // Asks the list of |date| (yyyymmdd; 0 as any other) and resets the industry controls.
  void RequestStockList(int32_t date);
  // Binds both charts to the row's stock and asks its seats.
  void ShowStockSeats(int row);
  void RequestStockSeats(const std::string& code, int32_t wave_type);
  // The picker's date as yyyymmdd; 0 without a picker or a date.
  int32_t GetSelectDate() const;
  // The picked industry (narrow block code) as the menu sends it.
  void OnIndustryPicked(const std::wstring& code);

  void OnChartInfoChanged() override {}
  void OnChartPeriodChanged(int period) override { (void)period; }
  void OnChartPageScroll(bool forward) override;

  int64_t list_request_id() const { return list_request_id_; }
  int64_t seat_request_id() const { return seat_request_id_; }
  const std::vector<OnListStockItem>& records() const { return records_; }
  const std::vector<data_web_signal::LhbBranch>& buy_seats() const { return buy_seats_; }
  const std::vector<data_web_signal::LhbBranch>& sell_seats() const { return sell_seats_; }
  const std::vector<data_center::BlockInfo>& industries() const { return industries_; }

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool OnCreated() override;
  void LoadIndustryMenu();
  void OnStockListRsp(bool ok, const data_web_signal::GetLhbLastestOnListStockRsp& reply);
  void OnStockSeatRsp(bool ok, const data_web_signal::GetLhbLastestOnListStockBranchRsp& reply);
  void FillSeatList(DuiLib::CContainerUI* list, const std::vector<data_web_signal::LhbBranch>& seats);
  void ShowModel(const std::vector<OnListStockItem>& records);
  void ApplyIndustryFilter(const std::wstring& name);
  void SetIndustryButton(const std::wstring& text);
  void OpenStockDetail(int row);
  void OnShown();
  void OnHidden();
  bool OnPageNotify(void* param);
  bool OnGridNotify(void* param);
  void SelectTab(DuiLib::CTabLayoutUI* tab, int page);

  DUI_DECLARE_MESSAGE_MAP()
  void OnSelectChanged(DuiLib::TNotifyUI& msg);
  void OnDatePicked(DuiLib::TNotifyUI& msg);
  void OnRetry(DuiLib::TNotifyUI& msg);
  void OnIndustryButton(DuiLib::TNotifyUI& msg);
  void OnSearchClick(DuiLib::TNotifyUI& msg);
  void OnResetClick(DuiLib::TNotifyUI& msg);
  void OnTextChanged(DuiLib::TNotifyUI& msg);
  void OnSetFocus(DuiLib::TNotifyUI& msg);
  void OnZoomIn(DuiLib::TNotifyUI& msg);
  void OnMenuPick(DuiLib::TNotifyUI& msg);

  // What the page's hide acts on; it outlives the page's members (the kit keeps it with the
  // feeds), so the page clears |page| when it goes.
  struct Shown {
    MarketLongHuBangZxsbPanel* page = nullptr;
  };

  DuiLib::CTabLayoutUI* main_tab_ = nullptr;
  DuiLib::CTabLayoutUI* seat_tab_ = nullptr;
  DuiLib::CTabLayoutUI* chart_tab_ = nullptr;
  CGridCtrlUI* grid_ = nullptr;
  DuiLib::CDateTimeExUI* picker_ = nullptr;
  DuiLib::CControlUI* filter_row_ = nullptr;
  DuiLib::CControlUI* industry_btn_ = nullptr;
  DuiLib::CControlUI* search_tip_ = nullptr;
  DuiLib::CControlUI* search_edit_ = nullptr;
  DuiLib::CContainerUI* buy_list_ = nullptr;
  DuiLib::CContainerUI* sell_list_ = nullptr;
  CKLineChartPanelUI* kchart_ = nullptr;
  CKLineChartPanelUI* fchart_ = nullptr;

  int64_t list_request_id_ = 0;
  int64_t seat_request_id_ = 0;
  std::vector<OnListStockItem> records_;
  std::vector<data_web_signal::LhbBranch> buy_seats_, sell_seats_;
  std::vector<data_center::BlockInfo> industries_;
  ShownGridModel list_;
  std::unique_ptr<seasonal::SeasonBlockMenu> menu_;
  std::shared_ptr<Shown> shown_ = std::make_shared<Shown>();
  ui_data::WebAnswerReceiver<data_web_signal::GetLhbLastestOnListStockRsp> list_replies_;
  ui_data::WebAnswerReceiver<data_web_signal::GetLhbLastestOnListStockBranchRsp> seat_replies_;
};

}  // namespace longhubang
