/*
 * Runs a minimal page whose controls come from an inline layout and whose rows come from a web
 * request. A day announced by the date picker, or a click on retry, leads to RequestStocks, which
 * shows the loading tab; the answer arrives in OnStocks, which fills the hand-over list and the
 * grid model and picks the tab to show. Other notifications are offered to the picker grid first,
 * and what the tests want to see is appended to public vectors.
 */
#include "panels/market/picking/common/tests/picker_test_page.h"

#include "base/util/param_template.h"
#include "webapi/http_request_info.h"
#include "ui/controls/date_time_ex_ui.h"
#include "ui/grid/controls/grid_ctrl_ui.h"
#include "ui/grid_models/tool_pages/stock_pick_models.h"
#include "webapi/data_web.h"

namespace picker_test {
namespace {

// SelectItem picks a tab child by position, so the four children of form_tab must keep the order
// content, loading, no data, failed that the picker page constants count on. The control names
// must match those that Roles looks up.
const wchar_t kLayout[] =
    L"<VerticalLayout bkcolor=\"#FF16181D\">"
    L"<HorizontalLayout height=\"30\">"
    L"<DateTimeEx name=\"select_datetime\" width=\"110\" height=\"26\" textcolor=\"#FFE6E6E6\" bkcolor=\"#FF25262A\"/>"
    L"<Button name=\"import_pick_visual_btn\" width=\"90\" text=\"导入可视化\" textcolor=\"#FFE6E6E6\"/>"
    L"</HorizontalLayout>"
    L"<TabLayout name=\"form_tab\">"
    L"<GridCtrl name=\"grid_stock\"/>"
    L"<Label name=\"loading_label\" text=\"加载中\" textcolor=\"#FFE6E6E6\"/>"
    L"<Label name=\"no_data_label\" text=\"暂无数据\" textcolor=\"#FFE6E6E6\"/>"
    L"<VerticalLayout><Button name=\"retry_load\" height=\"30\" text=\"重新加载\" textcolor=\"#FFE6E6E6\"/></VerticalLayout>"
    L"</TabLayout>"
    L"</VerticalLayout>";

}  // namespace

// Only the tab and the import button are named here. The date picker and grid names that Roles
// reads keep the defaults of PickerRecord.
const picker::PickerRecord PickerTestPage::kRecord = [] {
  picker::PickerRecord record;
  record.loading_tab = L"form_tab";
  record.import_button = L"import_pick_visual_btn";
  return record;
}();

// The map routes by message type only, so OnNotify checks the sender itself. The types without a
// branch there, such as gridlist_menu and visibleseted, are listed so that they reach the picker
// grid.
DUI_BEGIN_MESSAGE_MAP(PickerTestPage, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE(DuiLib::CDateTimeExUI::kSetTimeNotify, PickerTestPage::OnNotify)
DUI_ON_MSGTYPE(L"gridlist_menu", PickerTestPage::OnNotify)
DUI_ON_MSGTYPE(L"visibleseted", PickerTestPage::OnNotify)
DUI_ON_MSGTYPE(picker::PickerGrid::kFocusGrid, PickerTestPage::OnNotify)
DUI_ON_MSGTYPE(picker::PickerGrid::kZxgRefusal, PickerTestPage::OnNotify)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, PickerTestPage::OnNotify)
DUI_END_MESSAGE_MAP()

PickerTestPage::PickerTestPage(const PageCreateContext& context)
    : KitPageWith(context, kLayout),
      stocks_([this](bool ok, const data_web_signal::GetPoineerStockRsp& rsp) { OnStocks(ok, rsp); }) {}

// Ties each control name to the member that receives the control. OnCreated uses these pointers
// without a null check, so they must be bound before it runs.
std::vector<page_kit::RoleBinding> PickerTestPage::Roles() {
  return {
      page_kit::Role("date", kRecord.date_picker, &picker_),
      page_kit::Role("tab", kRecord.loading_tab, &tab_),
      page_kit::Role("grid", kRecord.grid_name, &grid_ctrl_),
      page_kit::Role("import", kRecord.import_button, &import_),
      page_kit::Role("retry", L"retry_load", &retry_),
  };
}

// The model is attached before the date picker is set up, because an announced day starts a
// request whose answer writes into model_.
bool PickerTestPage::OnCreated() {
  model_ = new GridModelPioneerStock;
  model_->SetData({});
  grid_ctrl_->SetDataModel(model_, -1);
  // The local copy lets both callbacks hold the model pointer itself rather than the page.
  GridModelPioneerStock* model = model_;
  // The grid deletes its model with itself, after the page's feeds have stopped.
  Follow([model] { model->SetVisible(true); }, [model] { model->SetVisible(false); });
  grid_.Attach(grid_ctrl_, this, nullptr, [this](int row) { charted.push_back(row); });
  days_.InitDatePicker(picker_, tab_);
  return true;
}

void PickerTestPage::OnNotify(DuiLib::TNotifyUI& msg) {
  // A true result means the grid has dealt with the message, and the page must not handle it
  // again.
  if (grid_.OnPanelNotify(msg)) return;
  if (msg.sType == DuiLib::CDateTimeExUI::kSetTimeNotify && msg.pSender == picker_) {
    announced_on.push_back(std::this_thread::get_id());
    RequestStocks(days_.GetSelectDateString());
  } else if (msg.sType == picker::PickerGrid::kZxgRefusal) {
    refusals.push_back(msg.wParam);
  } else if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender == retry_) {
    // Retry asks for the day selected now, which need not be the day whose load failed.
    RequestStocks(days_.GetSelectDateString());
  } else if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender == import_) {
    hand_over_.OnImportPickVisualClick(this);
  }
}

void PickerTestPage::RequestStocks(const std::string& day) {
  // Without a selected day nothing is sent and the current tab stays.
  if (day.empty()) return;
  DataWeb* web = DataWeb::GetInstance();
  CParamTemplate params;
  HttpRequestInfo request = web->NewRequest(L"IDR_URL_GET_POINTEER_STOCK", params);
  // Widening the day one char at a time is right for ASCII text only.
  request.body = L"tradeDate=" + std::wstring(day.begin(), day.end());
  // The id is kept before the request goes out, so that its answer can be recognised however soon
  // it comes.
  stocks_.Keep(request.id);
  shown_day_ = day;
  tab_->SelectItem(picker::kLoadingPage);
  web->GetPoineerStock(request);
}

void PickerTestPage::OnStocks(bool ok, const data_web_signal::GetPoineerStockRsp& rsp) {
  // Clearing first means a failed load leaves nothing to hand on, and a second answer does not add
  // to the first one's stocks.
  hand_over_.Clear();
  if (!ok) {
    tab_->SelectItem(picker::kFailedPage);
    return;
  }
  for (const data_center::structs::StkInfo& stock : rsp.stockIds) hand_over_.Add(stock);
  model_->SetData(rsp.stockIds);
  model_->RefreshData();
  grid_ctrl_->Invalidate();
  tab_->SelectItem(rsp.stockIds.empty() ? picker::kNoDataPage : picker::kContentPage);
}

}  // namespace picker_test
