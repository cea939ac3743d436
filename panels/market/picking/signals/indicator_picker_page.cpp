/*
 * Runs a stock-picking page where a signal, a trade direction, a date and an optional search text
 * select a list of stocks, and a selected stock is charted with the signal's indicator. Input
 * handlers store the new choice in members, and RequestSignalPool builds the query from whatever
 * those members hold. The answer reaches OnGetSignalPoolRsp, which refills the grid and the export
 * list and unlocks the controls. A row selected in the grid comes back through OnPanelNotify and
 * ends in ShowStockChart. The first request is started by the page's first show, which selects a
 * signal in the list.
 */
#include "panels/market/picking/signals/indicator_picker_page.h"

#include <json/value.h>

#include <algorithm>
#include <cwchar>
#include <initializer_list>
#include <utility>

#include "base/text/encoding.h"
#include "charts/indicators/zb_region.h"
#include "charts/kline/kline_chart_panel.h"
#include "data_center/security_id.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/picking/common/json_request.h"
#include "panels/market/picking/common/picker_grid.h"
#include "panels/market/picking/common/picker_records.h"
#include "panels/market/picking/signals/export_list.h"
#include "panels/market/picking/signals/signal_page_parts.h"
#include "ui/controls/date_time_ex_ui.h"
#include "ui/grid/controls/common_grid_ui.h"
#include "ui/grid/grid_ctrl.h"
#include "ui/grid_models/tool_pages/stock_pick_models.h"
#include "webapi/data_web.h"
#include "webapi/json_body.h"
#include "webapi/request_building.h"

namespace picking_signals {

namespace {

constexpr const wchar_t* kStockRowSelected = L"stockitemselected";
constexpr int kGridSortColumn = 2;
constexpr int kGridFrozenColumn = 1;
constexpr int kFirstSignalItem = 1;

}  // namespace

DUI_BEGIN_MESSAGE_MAP(MarketHuShenToolStockPickIndicatorPanel, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, MarketHuShenToolStockPickIndicatorPanel::OnSelectChanged)
DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMSELECT, MarketHuShenToolStockPickIndicatorPanel::OnDirectionSelect)
DUI_ON_MSGTYPE(DuiLib::CDateTimeExUI::kSetTimeNotify, MarketHuShenToolStockPickIndicatorPanel::OnPageNotify)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, MarketHuShenToolStockPickIndicatorPanel::OnPageNotify)
DUI_ON_MSGTYPE(DUI_MSGTYPE_RETURN, MarketHuShenToolStockPickIndicatorPanel::OnPageNotify)
DUI_ON_MSGTYPE(DUI_MSGTYPE_VISIBLESETED, MarketHuShenToolStockPickIndicatorPanel::OnPageNotify)
DUI_END_MESSAGE_MAP()

MarketHuShenToolStockPickIndicatorPanel::MarketHuShenToolStockPickIndicatorPanel(const PageCreateContext& context)
    : MarketHuShenToolStockPickIndicatorPanel(context, kLayout) {}

// The layout is a parameter so that another layout can reuse this page's logic. The pool_ callback
// captures this, and every signal pool answer enters the page through it.
MarketHuShenToolStockPickIndicatorPanel::MarketHuShenToolStockPickIndicatorPanel(const PageCreateContext& context,
                                                                                 std::wstring layout)
    : KitPageWith(context, std::move(layout)),
      days_(picker::kIndicatorPickerRecord),
      export_(picker::kIndicatorPickerRecord),
      pool_([this](bool ok, const data_web_signal::GetIndexSignalPoolRsp& rsp) { OnGetSignalPoolRsp(ok, rsp); }) {
  SetName(L"market_stock_pick_fund_container");
}

// Clearing the shared cell turns show and hide callbacks that outlive this object into no-ops. The
// cell is null if OnCreated never ran, hence the test. The two OnNotify handlers capture this, so
// they are removed here as well.
MarketHuShenToolStockPickIndicatorPanel::~MarketHuShenToolStockPickIndicatorPanel() {
  if (alive_) *alive_ = nullptr;
  OnNotify.Remove(this);
  if (signal_list_) signal_list_->OnNotify.Remove(this);
}

// Supplies the one control class of the layout that this page builds itself; null means the name
// is not handled here.
DuiLib::CControlUI* MarketHuShenToolStockPickIndicatorPanel::CreateControl(const wchar_t* class_name) {
  if (class_name && wcscmp(class_name, L"KLineChartPanel") == 0) return new CKLineChartPanelUI();
  return nullptr;
}

std::vector<page_kit::RoleBinding> MarketHuShenToolStockPickIndicatorPanel::Roles() {
  const picker::PickerRecord& record = picker::kIndicatorPickerRecord;
  // A missing control only switches off the steps that need it.
  return {
      page_kit::OptionalRole("signal list", L"signal_pool_list", &signal_list_),
      page_kit::OptionalRole("date", record.date_picker, &date_picker_),
      page_kit::OptionalRole("direction", L"com_dir", &direction_),
      page_kit::OptionalRole("day count", L"day_num_layout", &day_num_layout_),
      page_kit::OptionalRole("day 2", L"op_day_num_2", &day_2_),
      page_kit::OptionalRole("day 3", L"op_day_num_3", &day_3_),
      page_kit::OptionalRole("day 5", L"op_day_num_5", &day_5_),
      page_kit::OptionalRole("search", L"zb_signal_pool_search_edit", &search_edit_),
      page_kit::OptionalRole("search button", L"search_btn", &search_btn_),
      page_kit::OptionalRole("clear search", L"clear_search_btn", &clear_search_btn_),
      page_kit::OptionalRole("stock tab", L"stock_tab", &stock_tab_),
      page_kit::OptionalRole("retry", L"retry_load", &retry_),
      page_kit::OptionalRole("grid", record.grid_name, &grid_),
      page_kit::OptionalRole("export", record.import_button, &export_button_),
  };
}

// Prepares controls that Roles has already bound, each of which may be null. No data is requested
// here; that waits for the first show.
bool MarketHuShenToolStockPickIndicatorPanel::OnCreated() {
  if (signal_list_) signal_list_->OnNotify.Add(this, [this](void* param) { return OnSignalListNotify(param); });
  days_.InitDatePicker(date_picker_, stock_tab_);
  // Never shown on this page; its enabled state still follows the result.
  if (export_button_) {
    export_button_->SetVisible(false);
    export_button_->SetEnabled(false);
  }
  // Hidden until OnSignalListNotify sees the main fund key, the only signal whose request uses the
  // day count.
  if (day_num_layout_) day_num_layout_->SetVisible(false);
  if (grid_) {
    // The sort column is set before any data exists because each later model is sorted by the
    // grid's current column.
    if (GridCtrl* inner = grid_->GetGrid()) {
      inner->SetDefaultSortColumn(kGridSortColumn);
      inner->SetSortColumn(kGridSortColumn, false);
    }
    grid_->Init(GetManager(), this);
    grid_->SetNoDataTips(L"暂无数据");
  }
  // The chart is looked up by name here, not bound through Roles. If it is absent or of another
  // class, the chart steps that test kchart_ are skipped.
  if (DuiLib::CControlUI* control = GetManager()->FindSubControlByName(this, L"kchart"))
    kchart_ = static_cast<CKLineChartPanelUI*>(control->GetInterface(CKLineChartPanelUI::kClassName));
  if (kchart_) PrepareSignalChart(*kchart_);
  // The kit may run the last hide after this class's members are gone: the grid and the chart
  // go with the page then.
  alive_ = std::make_shared<MarketHuShenToolStockPickIndicatorPanel*>(this);
  // The callback holds a copy of the shared cell instead of this, so it can tell that the page is
  // gone. The model is fetched on each call because every successful answer with rows replaces it.
  auto show = [alive = alive_](bool shown) {
    MarketHuShenToolStockPickIndicatorPanel* page = *alive;
    if (!page) return;
    if (page->grid_) {
      if (auto* model = dynamic_cast<GridModelPickStockList*>(page->grid_->GetDataModel())) model->SetVisible(shown);
    }
    if (page->kchart_) page->kchart_->OnVisible(shown);
  };
  Follow([show] { show(true); }, [show] { show(false); }, alive_);
  // A list takes a selection only while its items are shown: at the page's first show. The list
  // answers at once, with the first key and the first pool request, before any day is known.
  Follow(
      [alive = alive_] {
        MarketHuShenToolStockPickIndicatorPanel* page = *alive;
        if (!page || page->first_signal_chosen_ || !page->signal_list_) return;
        // Set before SelectItem, so a later show cannot select again and override the user's
        // signal. The direction is displayed first, since the selection below already sends a
        // request that uses trade_type_.
        page->first_signal_chosen_ = true;
        page->ShowDirection();
        page->signal_list_->SelectItem(kFirstSignalItem, false);
      },
      [] {}, alive_);
  OnNotify.Add(this, [this](void* param) { return OnPanelNotify(param); });
  return true;
}

// Senders are compared by pointer, and each bound pointer is tested first because optional
// controls may be missing.
void MarketHuShenToolStockPickIndicatorPanel::OnPageNotify(DuiLib::TNotifyUI& msg) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (msg.sType == DuiLib::CDateTimeExUI::kSetTimeNotify) {
    if (date_picker_ && msg.pSender == date_picker_) OnDateChanged();
  } else if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender) {
    if (search_btn_ && msg.pSender == search_btn_) {
      OnSearch();
    } else if (clear_search_btn_ && msg.pSender == clear_search_btn_) {
      if (search_edit_) search_edit_->SetText(L"");
      // An emptied box does not go through OnSearch, which ignores blank text, so the full list is
      // requested directly.
      RequestSignalPool();
    } else if (retry_ && msg.pSender == retry_) {
      RequestSignalPool();
    } else if (export_button_ && msg.pSender == export_button_) {
      export_.OnImportPickVisualClick(this);
    }
  } else if (msg.sType == DUI_MSGTYPE_RETURN && msg.pSender) {
    // Enter counts as a search only from the visible search box, recognised here by class and
    // name.
    if (msg.pSender->GetClass() == std::wstring(L"EditUI") && msg.pSender->GetName() == L"zb_signal_pool_search_edit" &&
        msg.pSender->IsVisible())
      OnSearch();
  } else if (msg.sType == DUI_MSGTYPE_VISIBLESETED && msg.pSender == this) {
    // The last argument posts the notice instead of running it inside the visibility change;
    // OnPanelNotify then moves the focus to the grid.
    if (msg.wParam != 0 && GetManager()) GetManager()->SendNotify(this, picker::PickerGrid::kFocusGrid, 0, 0, true);
  }
}

// Rescans all items on each selection, so the previously selected item's tab also returns to its
// normal look. The key comes from the selected item's user data.
bool MarketHuShenToolStockPickIndicatorPanel::OnSignalListNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg || msg->sType != DUI_MSGTYPE_ITEMSELECT || !signal_list_) return true;
  std::wstring key;
  for (int i = 0; i < signal_list_->GetCount(); ++i) {
    DuiLib::CControlUI* item = signal_list_->GetItemAt(i);
    auto* tab = dynamic_cast<DuiLib::CTabLayoutUI*>(GetManager()->FindSubControlByName(item, L"tab"));
    auto* element = static_cast<DuiLib::IListItemUI*>(item->GetInterface(L"ListItem"));
    const bool selected = element && element->IsSelected();
    if (tab) tab->SelectItem(selected ? 1 : 0);
    if (selected) key = item->GetUserData().GetData();
  }
  if (key.empty()) return true;
  // This runs before the indicator check, so the day choice follows the selection even when the
  // key has no indicator.
  if (day_num_layout_) day_num_layout_->SetVisible(key == kMainFundKey);
  // A key without an indicator leaves signal_key_ and the shown result as they were.
  if (!indicators_.Has(key)) return true;
  signal_key_ = key;
  RequestSignalPool();
  return true;
}

void MarketHuShenToolStockPickIndicatorPanel::OnSelectChanged(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender) return;
  const std::wstring name = msg.pSender->GetName().GetData();
  static constexpr struct {
    const wchar_t* name;
    int days;
  } kDayCounts[] = {{L"op_day_num_2", 2}, {L"op_day_num_3", 3}, {L"op_day_num_5", 5}};
  // Other senders of this message match no name and fall through without a request. Choosing
  // op_day_num_3, for example, stores 3 and asks again.
  for (const auto& count : kDayCounts) {
    if (name != count.name) continue;
    day_count_ = count.days;
    RequestSignalPool();
    return;
  }
}

void MarketHuShenToolStockPickIndicatorPanel::ShowDirection() {
  if (!direction_) return;
  // The combo shows the direction the page starts with; showing it asks nothing.
  for (int i = 0; i < direction_->GetCount(); ++i) {
    if (DirectionOfText(direction_->GetItemAt(i)->GetText().GetData()) != trade_type_) continue;
    // Selecting an item can raise the same notice as a user's choice. The flag makes
    // OnDirectionSelect ignore it, so displaying the direction does not send a request.
    showing_direction_ = true;
    direction_->SelectItem(i);
    showing_direction_ = false;
    return;
  }
}

void MarketHuShenToolStockPickIndicatorPanel::OnDirectionSelect(DuiLib::TNotifyUI& msg) {
  if (!direction_ || msg.pSender != direction_ || showing_direction_) return;
  const int type = DirectionOfText(direction_->GetText().GetData());
  // Zero means the text matches no direction; the current one is kept and nothing is requested.
  if (type == 0) return;
  trade_type_ = type;
  RequestSignalPool();
}

// The caller has already checked date_picker_. The search text is cleared first because the
// request reads it, so a new day starts with an unfiltered list.
void MarketHuShenToolStockPickIndicatorPanel::OnDateChanged() {
  if (search_edit_) search_edit_->SetText(L"");
  trade_date_ = date_picker_->GetSelectDate();
  RequestSignalPool();
}

void MarketHuShenToolStockPickIndicatorPanel::OnSearch() {
  if (!search_edit_ || OnlyBlanks(search_edit_->GetText().GetData())) return;
  RequestSignalPool();
}

// Locks the inputs while a request is pending and unlocks them when its answer arrives. List items
// are switched one by one along with the list itself.
void MarketHuShenToolStockPickIndicatorPanel::EnableControls(bool enable) {
  if (signal_list_) {
    signal_list_->SetEnabled(enable);
    for (int i = 0; i < signal_list_->GetCount(); ++i) signal_list_->GetItemAt(i)->SetEnabled(enable);
  }
  if (date_picker_) {
    date_picker_->SetEnabled(enable);
    date_picker_->SetMouseEnabled(enable);
  }
  for (DuiLib::CControlUI* control : std::initializer_list<DuiLib::CControlUI*>{
           search_edit_, search_btn_, clear_search_btn_, direction_, day_2_, day_3_, day_5_})
    if (control) control->SetEnabled(enable);
}

// The main fund signal carries its day count inside the name: with day_count_ at 3 the result is
// mainFundSignDay3Signal. Other keys are sent as they are.
std::string MarketHuShenToolStockPickIndicatorPanel::TechType() const {
  if (signal_key_ == kMainFundKey) return "mainFundSignDay" + std::to_string(day_count_) + "Signal";
  return WideToAnsi(signal_key_);
}

// Every change of signal, day count, direction, date or search ends here. It takes no arguments,
// so callers must update the members before calling.
void MarketHuShenToolStockPickIndicatorPanel::RequestSignalPool() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (export_button_) export_button_->SetEnabled(false);
  EnableControls(false);
  if (stock_tab_) stock_tab_->SelectItem(picker::kLoadingPage);
  DataWeb* web = DataWeb::GetInstance();
  if (!web) return;
  Json::Value root(Json::objectValue);
  // One page of kPickPageSize rows is requested, and no further page is asked for here.
  root["pageNum"] = 1;
  root["pageSize"] = kPickPageSize;
  root["tradeDate"] = trade_date_;
  root["tradeType"] = trade_type_;
  root["techType"] = TechType();
  if (search_edit_) root["searchItem"] = WideToAnsi(UrlEncodeTypedText(search_edit_->GetText().GetData()));
  const HttpRequestInfo request = picker::JsonRequest(web, L"IDR_URL_GET_INDEX_SIGNAL_POOL", CompactJsonBody(root));
  // The id is recorded before the request is sent, so pool_ already knows it when the answer
  // arrives.
  pool_.Keep(request.id);
  web->GetIndexSignalPool(request);
}

void MarketHuShenToolStockPickIndicatorPanel::OnGetSignalPoolRsp(bool ok,
                                                                 const data_web_signal::GetIndexSignalPoolRsp& rsp) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  EnableControls(true);
  // The old export list is dropped before the result is examined, so a failed or empty answer
  // cannot leave the previous stocks in it.
  export_.Clear();
  if (!ok || rsp.data.empty()) {
    // A successful answer without rows shows the no-data page, while a failed one shows the
    // failure page.
    if (stock_tab_) stock_tab_->SelectItem(ok ? picker::kNoDataPage : picker::kFailedPage);
    if (export_button_) export_button_->SetEnabled(false);
    return;
  }
  if (stock_tab_) stock_tab_->SelectItem(picker::kContentPage);
  // The chart still shows a stock of the previous result, so it is cleared before the new rows
  // appear.
  if (kchart_) ClearSignalChart(*kchart_);
  if (grid_) {
    grid_->SetFocus();
    auto* model = new GridModelPickStockList;
    model->SetData(rsp.data);
    // The grid frees the model it replaces and sorts the new one by its current column.
    grid_->SetDataModel(model, kGridFrozenColumn);
    // The show callback reaches only the model present when it runs. One installed while the page
    // is already visible must be told here.
    if (IsVisible()) model->SetVisible(true);
    model->RefreshData();
    grid_->Invalidate();
  }
  for (const data_center::structs::StkInfo& stock : ExportList(rsp.data)) export_.Add(stock);
  if (export_button_) export_button_->SetEnabled(true);
}

bool MarketHuShenToolStockPickIndicatorPanel::OnPanelNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg) return true;
  if (msg->sType == picker::PickerGrid::kFocusGrid) {
    if (!grid_) return true;
    grid_->SetFocus();
    // Selects the grid's current row again, so keyboard focus and selection stay on the same row.
    if (GridCtrl* inner = grid_->GetGrid()) inner->SelectRow(grid_->GetCurRow(), -1, true);
  } else if (msg->sType == kStockRowSelected) {
    // Index and block rows come as other events: the page shows stocks only.
    data_center::structs::StkInfo stock;
    // The row event carries the security id in wParam; it is turned back into the market and code
    // the chart needs.
    data_center::SetStockFromSecurityID(stock, static_cast<int32_t>(msg->wParam));
    ShowStockChart(stock.market, stock.code);
  }
  return true;
}

// Rebuilds the indicators from scratch, since adding without removing would pile them up from one
// stock to the next. The money flow setting is made before the signal's indicator is added, and
// the stock is set last, once the indicators are in place.
void MarketHuShenToolStockPickIndicatorPanel::ShowStockChart(int16_t market, const std::string& code) {
  if (!kchart_) return;
  const std::wstring indicator = indicators_.IndicatorOf(signal_key_);
  RemoveIndicators(*kchart_);
  kchart_->AddZB(L"VOL");
  kchart_->SetMoneyFlowWanted(DrawsMoneyFlow(indicator));
  kchart_->AddZB(indicator);
  ShowChartStock(*kchart_, market, code);
}

bool RegisterIndicatorPickerPage() {
  return page_kit::RegisterKitPage<MarketHuShenToolStockPickIndicatorPanel>(MarketHuShenToolStockPickIndicatorPanel::kType);
}

}  // namespace picking_signals
