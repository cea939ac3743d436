/*
 * Lists tracked stocks either by date or by stock code, and builds a new grid model for each new
 * choice instead of changing the old one. The handlers in the message map store what was chosen in
 * mode_, date_, code_ or period_ and then call ShowList, and MakeGridModel passes those members to
 * the model it creates. The page buttons and the focus handler leave the model alone. InitControls
 * sets up the grid, the charts and the date picker that the handlers later work on.
 */
#include "panels/market/overview/mainforce/main_force_tracking_page.h"

#include "base/text/encoding.h"
#include "charts/kline/kline_chart_panel.h"
#include "panels/market/overview/mainforce/main_force_ranking_page.h"
#include "ui/controls/date_time_ex_ui.h"
#include "ui/grid/controls/common_grid_ui.h"
#include "ui/grid/grid_ctrl.h"
#include "ui/grid_models/grid_model_ggzj.h"
#include "ui/trade_days/trade_day_mgr.h"

namespace market_overview {

// The clear button and the picker's date notification share OnShowDate, so clearing a search goes
// back to the date still selected in the picker.
DUI_BEGIN_MESSAGE_MAP(MarketHushenHangqingZLZZPanel, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SETFOCUS, MarketHushenHangqingZLZZPanel::OnSearchFocus)
DUI_ON_CLICK_CTRNAME(L"search_btn", MarketHushenHangqingZLZZPanel::OnSearch)
DUI_ON_CLICK_CTRNAME(L"clear_search_btn", MarketHushenHangqingZLZZPanel::OnShowDate)
DUI_ON_MSGTYPE_CTRNAME(DuiLib::CDateTimeExUI::kSetTimeNotify, L"select_datetime",
                       MarketHushenHangqingZLZZPanel::OnShowDate)
DUI_ON_CLICK_CTRNAME(L"page_up_btn", MarketHushenHangqingZLZZPanel::OnPrevPage)
DUI_ON_CLICK_CTRNAME(L"page_down_btn", MarketHushenHangqingZLZZPanel::OnNextPage)
DUI_ON_MSGTYPE_CTRNAME(DUI_MSGTYPE_ITEMSELECT, L"zjzz_day_num_combo", MarketHushenHangqingZLZZPanel::OnPeriodSelect)
DUI_END_MESSAGE_MAP()

MarketHushenHangqingZLZZPanel::MarketHushenHangqingZLZZPanel(const PageCreateContext& context)
    : MarketPageOf(context,
                   L"panel_layout/market_hushenpanel/market_hushen_hangqing_panel/market_hushen_hangqing_zlzz_panel.xml",
                   MarketPageSpec{"MarketHushenHangqingZLZZPanel", L"MarketHushenHangqingZLZZPanel::Create创建窗格失败",
                                  L"", L"setzjpmgridfocus", kSortColumn}) {}

MarketHushenHangqingZLZZPanel::~MarketHushenHangqingZLZZPanel() = default;

std::vector<page_kit::RoleBinding> MarketHushenHangqingZLZZPanel::Roles() {
  return {
      page_kit::OptionalRole("grid", L"grid_zjpm", &grid_),
      page_kit::OptionalRole("kchart", L"kchart", &kchart_),
      page_kit::OptionalRole("fchart", L"fchart", &fchart_),
      page_kit::OptionalRole("search_layout", L"search_hlayout", &search_layout_),
      page_kit::OptionalRole("search_label", L"search_label", &search_label_),
      page_kit::OptionalRole("search_edit", L"search_edit", &search_edit_),
      page_kit::OptionalRole("date", L"select_datetime", &picker_),
      page_kit::OptionalRole("page_label", L"page_info_label", &page_label_),
  };
}

bool MarketHushenHangqingZLZZPanel::InitControls() {
  // Without a grid the charts and the picker are left unset as well, yet the page still counts as
  // initialised.
  if (!grid_) return true;
  BindGrid(grid_);
  if (GridCtrl* inner = grid_->GetGrid()) {
    if (page_label_) inner->SetPageLabel(page_label_);
    // Paged by the page buttons only: no bar, and the same page whatever the grid's height.
    inner->SetVScrollBarWidth(0);
    inner->SetFixedRowsPerPage(true);
    inner->SetRowsPerPage(kRowsPerPage);
  }
  BindChart(kchart_, kDayChartPeriod);
  BindChart(fchart_, kIntradayChartPeriod);
  InitDatePicker();
  // Copies the picker's date directly, so date_ agrees with the picker whether or not
  // InitTradeDays set off OnShowDate.
  if (picker_) date_ = picker_->GetSelectDate();
  return true;
}

void MarketHushenHangqingZLZZPanel::InitDatePicker() {
  if (!picker_) return;
  picker_->futureDisabled = false;
  picker_->todayDisabled = true;
  // The picker takes no input while its trading days are being filled in; both switches are turned
  // back on afterwards.
  picker_->SetEnabled(false);
  picker_->SetMouseEnabled(false);
  // Selecting the last trading day announces it, which shows its list at once.
  picker_->InitTradeDays(false);
  picker_->SetEnabled(true);
  picker_->SetMouseEnabled(true);
}

GridListDataModel* MarketHushenHangqingZLZZPanel::MakeGridModel() {
  if (page_label_) {
    page_label_->SetText(kNoPage);
    if (GridCtrl* inner = grid_ ? grid_->GetGrid() : nullptr) inner->SetPageLabel(page_label_);
  }
  auto* model = new GridModelGGZJ;
  // The model gets the whole selection at once. The handlers set mode_ to 1 for a date and to 0
  // for a code, while category_ and text_ keep their initial values, as nothing in this class
  // assigns them.
  model->SetParam(category_, period_, text_, mode_, date_, code_);
  return model;
}

void MarketHushenHangqingZLZZPanel::ShowList() { RemakeGridModel(); }

void MarketHushenHangqingZLZZPanel::OnShowDate(DuiLib::TNotifyUI& msg) {
  (void)msg;
  if (!picker_) return;
  // The mode and the date are stored before the grid is checked, so they are up to date even when
  // there is no list to show.
  mode_ = 1;
  date_ = picker_->GetSelectDate();
  if (!grid_) return;
  // The list no longer follows a code, so the box must not go on showing one.
  if (search_edit_) search_edit_->SetText(L"");
  ShowList();
}

void MarketHushenHangqingZLZZPanel::OnSearch(DuiLib::TNotifyUI& msg) {
  (void)msg;
  if (!grid_) return;
  mode_ = 0;
  if (!search_edit_) return;
  // The text is searched as it stands; an empty box gives an empty code, which lists nothing.
  code_ = WideToAnsi(search_edit_->GetText().GetData());
  ShowList();
}

void MarketHushenHangqingZLZZPanel::OnPeriodSelect(DuiLib::TNotifyUI& msg) {
  if (!grid_) return;
  if (GridListDataModel* model = grid_->GetDataModel()) model->ClearVisibleRows();
  // wParam is the index of the chosen combo item, and periods count from 1: index 2, the third
  // item, becomes period 3, the five-day list. Another index keeps the current period, but the
  // list is still made again.
  switch (msg.wParam) {
    case 0: period_ = 1; break;
    case 1: period_ = 2; break;
    case 2: period_ = 3; break;
    default: break;
  }
  ShowList();
}

void MarketHushenHangqingZLZZPanel::OnPrevPage(DuiLib::TNotifyUI& msg) {
  (void)msg;
  // The flag is the direction: false goes a page up, true in OnNextPage a page down. The grid
  // itself stops at either end, so no check is needed here.
  if (GridCtrl* inner = grid_ ? grid_->GetGrid() : nullptr) inner->PageScroll(false);
}

void MarketHushenHangqingZLZZPanel::OnNextPage(DuiLib::TNotifyUI& msg) {
  (void)msg;
  if (GridCtrl* inner = grid_ ? grid_->GetGrid() : nullptr) inner->PageScroll(true);
}

// Mapped by message type without a control name, so it runs whichever control of the page takes
// the focus. That is how the normal images come back: focus on anything but the search box
// restores them, without a handler for losing it.
void MarketHushenHangqingZLZZPanel::OnSearchFocus(DuiLib::TNotifyUI& msg) {
  if (!search_layout_ || !search_label_ || !search_edit_ || !msg.pSender) return;
  const bool editing = msg.pSender->GetName() == L"search_edit";
  search_layout_->SetBkImage(editing ? kEditSelectedImage : kEditImage);
  search_label_->SetBkImage(editing ? kSearchSelectedImage : kSearchImage);
}

}  // namespace market_overview
