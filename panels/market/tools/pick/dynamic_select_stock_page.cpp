/*
 * Turns the conditions a web form sends into a stock selection request and shows the reply in a
 * grid with a pager and a daily chart. OwnCommand stores the accepted conditions, SendSelection
 * posts them, OnSelection keeps the reply, and FillGrid filters it into shown_, from which
 * MakeGridModel builds the grid's rows. Paging and retry send the stored conditions again, so they
 * do nothing until a form has been accepted. Switching the watch-list filter works on the reply
 * already held and sends no request.
 */
#include "panels/market/tools/pick/dynamic_select_stock_page.h"

#include <strings.h>

#include <string>
#include <utility>

#include "base/text/encoding.h"
#include "base/util/param_template.h"
#include "charts/kline/kline_chart_panel.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/overview/webpages/page_address.h"
#include "panels/market/tools/pick/dynamic_select_conditions.h"
#include "shell/ui_signals.h"
#include "src/logmgr/fw_log.h"
#include "ui/grid/controls/common_grid_ui.h"
#include "ui/grid/controls/grid_services.h"
#include "ui/grid_models/tool_pages/stock_pick_models.h"
#include "webapi/data_web.h"
#include "webapi/web_records.h"

namespace dynamic_select {

namespace {

constexpr int kDailyPeriod = 0;
// The main window's states in which nothing of it is seen.
constexpr int kMinimised = 0;
constexpr int kHidden = 3;
// tab_bottom: the hint before the first selection, then the result.
constexpr int kBottomResult = 1;

webpages::WebPageSpec SelectSpec() {
  webpages::WebPageSpec spec;
  spec.name = "MarketHuShenToolDynamicSelectStockPanel";
  spec.container = L"market_dynamic_select_stock_container";
  spec.layout =
      L"panel_layout/market_hushenpanel/market_hushen_tool_panel/market_hushen_tool_dynamic_select_stock_panel.xml";
  spec.build_failure = L"[MarketHuShenToolDynamicSelectStockPanel] 创建窗格失败！！！";
  spec.web_control = L"web";
  spec.tag = "[MarketZhiBoPanel]";
  spec.commands = {{cefrel::JSONCMD_TYPE_USERINFO}, {cefrel::JSONCMD_TYPE_OPENSTOCK}};
  spec.url_key = L"IDR_URL_DYNAMIC_STOCK";
  spec.params = webpages::kNoParams;
  return spec;
}

// Without a watch-list service no stock counts as watched, so the filter then hides every row and
// FillGrid shows the empty state.
bool InWatchList(const data_center::structs::StkInfo& stock) {
  IGridWatchList* watch_list = GetGridWatchList();
  return watch_list && watch_list->IsInZxg(stock.market, AnsiToWide(stock.code), -1);
}

}  // namespace

const picker::PickerRecord MarketHuShenToolDynamicSelectStockPanel::kRecord = [] {
  picker::PickerRecord record;
  record.grid = picker::PickerRecord::GridKind::kCommon;
  record.loading_tab = L"tab_main";
  record.import_button = L"import_pick_visual_btn";
  record.empty_list_test = true;
  record.pager_threshold = 0;
  return record;
}();

DUI_BEGIN_MESSAGE_MAP(MarketHuShenToolDynamicSelectStockPanel, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE(DUI_MSGTYPE_SELECTCHANGED, MarketHuShenToolDynamicSelectStockPanel::OnSelectChanged)
DUI_ON_CLICK_CTRNAME(L"import_pick_visual_btn", MarketHuShenToolDynamicSelectStockPanel::OnImport)
DUI_ON_CLICK_CTRNAME(L"retry_load", MarketHuShenToolDynamicSelectStockPanel::OnRetry)
DUI_ON_CLICK_CTRNAME(L"page_up_btn", MarketHuShenToolDynamicSelectStockPanel::OnPageUp)
DUI_ON_CLICK_CTRNAME(L"page_down_btn", MarketHuShenToolDynamicSelectStockPanel::OnPageDown)
DUI_END_MESSAGE_MAP()

MarketHuShenToolDynamicSelectStockPanel::MarketHuShenToolDynamicSelectStockPanel(const PageCreateContext& context)
    : WebPageOf(context, SelectSpec()),
      selection_([this](bool ok, const data_web_signal::GetDynamicStockRsp& reply) { OnSelection(ok, reply); }) {
  // Must equal the size SetSelectPage writes into each request, or the pager would count pages of
  // another length than the service returns.
  paging_.pageSize = kSelectPageSize;
  GetMainWndStateSignal().connect(this, &MarketHuShenToolDynamicSelectStockPanel::OnMainWndStateChanged);
}

// Disconnects from the main window's signal first, so that a later state change can't call into a
// destroyed page.
MarketHuShenToolDynamicSelectStockPanel::~MarketHuShenToolDynamicSelectStockPanel() {
  GetMainWndStateSignal().disconnect(this);
  disconnect_all();
}

// Every role is optional, which is why the methods test these pointers before calling through
// them.
std::vector<page_kit::RoleBinding> MarketHuShenToolDynamicSelectStockPanel::PageRoles() {
  return {
      page_kit::OptionalRole("tab_main", L"tab_main", &tab_main_),
      page_kit::OptionalRole("tab_bottom", L"tab_bottom", &tab_bottom_),
      page_kit::OptionalRole("grid", L"grid_stock", &grid_stock_),
      page_kit::OptionalRole("kchart", L"kchart", &kchart_),
      page_kit::OptionalRole("page_up", L"page_up_btn", &page_up_),
      page_kit::OptionalRole("page_down", L"page_down_btn", &page_down_),
      page_kit::OptionalRole("page_label", L"page_info_label", &page_label_),
      page_kit::OptionalRole("page_layout", L"pageinfolayout", &page_layout_),
  };
}

bool MarketHuShenToolDynamicSelectStockPanel::InitPage() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  BindGrid(grid_stock_);
  if (grid_stock_) grid_stock_->SetNoDataTips(L"暂无数据");
  BindChart(kchart_, kDailyPeriod);
  return true;
}

// True ends the call here, false passes it on to the default handling; the open-stock command
// listed in SelectSpec takes the second way.
bool MarketHuShenToolDynamicSelectStockPanel::OwnCommand(const cefrel::JsonInfo& info, CCefWebUI* web) {
  (void)web;
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  DuiLib::CPaintManagerUI* manager = GetManager();
  if (!manager || !manager->GetPaintWindow()) return true;  // a page without a window takes no call
  if (info.cmdline != cefrel::GetJsCommandName(cefrel::JSONCMD_TYPE_USERINFO)) return false;
  // A refused text leaves conditions_ as it was, so paging and retry go on with the last accepted
  // form.
  if (!ReadSelectConditions(info.jsoncode, &conditions_)) {
    fw::log::LogWarning(L"[MarketHuShenToolDynamicSelectStockPanel][OnjsCallback]user.info holds no usable conditions: %s",
                        Utf8ToWide(fw::log::RedactBody(info.jsoncode)));
    return false;
  }
  // Only the first accepted form switches from the hint to the result; later ones leave the bottom
  // tab as it stands.
  if (first_conditions_) {
    if (tab_bottom_) tab_bottom_->SelectItem(kBottomResult);
    first_conditions_ = false;
  }
  SendSelection();
  // The default handling takes no "user.info": passing it on changes nothing.
  return false;
}

void MarketHuShenToolDynamicSelectStockPanel::SendSelection() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  DataWeb* client = DataWeb::GetInstance();
  if (!client) return;
  CParamTemplate params;
  HttpRequestInfo request = client->NewRequest(L"IDR_URL_GET_DYNAMIC_STOCK", params);
  request.headers["Content-Type"] = "application/json";
  request.body = SelectBody(conditions_);
  // OnSelectChanged reads this id to tell whether a selection was ever asked for: while it is 0
  // there is nothing to filter.
  selection_.Keep(request.id);
  client->GetDynamicStock(request);
  ShowState(kResultLoading);
  loading_ = true;
}

void MarketHuShenToolDynamicSelectStockPanel::OnSelection(bool ok, const data_web_signal::GetDynamicStockRsp& reply) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  loading_ = false;
  // A failure changes only the tab. The held reply and the pager stay, and conditions_ still names
  // the page asked for, so a retry asks for that same page.
  if (!ok) {
    ShowState(kResultFailed);
    return;
  }
  ShowState(kResultGrid);
  reply_total_ = reply.total;
  reply_page_ = reply.page;
  // Holds the reply's whole page, replacing the one before. The filter doesn't cut it, so
  // switching back from the watch list can restore every row.
  hand_over_.Clear();
  for (const data_center::structs::StkInfo& stock : reply.resultList) hand_over_.Add(stock);
  FillGrid();
}

void MarketHuShenToolDynamicSelectStockPanel::FillGrid() {
  std::vector<data_center::structs::StkInfo> shown;
  for (const data_center::structs::StkInfo& stock : hand_over_.stocks()) {
    if (!only_watch_list_ || InWatchList(stock)) shown.push_back(stock);
  }
  // A page whose securities the filter hides still moves the pager: the watch-list's may be on
  // the next one. A reply without securities leaves it as it was.
  if (!hand_over_.stocks().empty()) ShowPager();
  // Has to be set before RemakeGridModel, since MakeGridModel takes its rows from shown_.
  shown_ = std::move(shown);
  if (shown_.empty()) {
    ShowState(kResultEmpty);
    return;
  }
  ShowState(kResultGrid);
  if (grid_stock_ && GetManager()) GetManager()->SetFocus(grid_stock_);
  // A hidden page shows them at its next show.
  RemakeGridModel();
}

GridListDataModel* MarketHuShenToolDynamicSelectStockPanel::MakeGridModel() {
  // Covers the time before the first reply as well as a filter that leaves no rows.
  if (shown_.empty()) return nullptr;
  auto* model = new GridModelPioneerStock;
  model->SetData(shown_);
  // The grid owns it; its selected row is the chart's.
  return model;
}

void MarketHuShenToolDynamicSelectStockPanel::ShowPager() {
  paging_.SetPage(reply_page_, reply_total_);
  if (page_layout_ && paging_.pageCount > 0) page_layout_->SetVisible(true);
  picker::UpdatePageInfo(kRecord, picker::PagerControls{page_label_, page_up_, page_down_, nullptr},
                         paging_.currentPage, paging_.pageCount);
}

void MarketHuShenToolDynamicSelectStockPanel::ShowState(int state) {
  if (tab_main_) tab_main_->SelectItem(state);
}

// Other controls on the page send this notification too; only the two filter options, matched
// without regard to case, go further.
void MarketHuShenToolDynamicSelectStockPanel::OnSelectChanged(DuiLib::TNotifyUI& msg) {
  if (!msg.pSender) return;
  const std::wstring name = msg.pSender->GetName().GetData();
  if (wcscasecmp(name.c_str(), L"option_optional_stock") == 0) {
    only_watch_list_ = true;
  } else if (wcscasecmp(name.c_str(), L"option_select_result") == 0) {
    only_watch_list_ = false;
  } else {
    return;
  }
  // A reply on its way is shown with the new filter when it comes.
  if (!loading_ && selection_.id() != 0) FillGrid();
}

void MarketHuShenToolDynamicSelectStockPanel::OnImport(DuiLib::TNotifyUI& msg) {
  (void)msg;
  hand_over_.OnImportPickVisualClick(this);
}

void MarketHuShenToolDynamicSelectStockPanel::OnRetry(DuiLib::TNotifyUI& msg) {
  (void)msg;
  if (conditions_.isNull()) return;
  SendSelection();
}

void MarketHuShenToolDynamicSelectStockPanel::AskPage(int32_t page) {
  if (conditions_.isNull()) return;
  // Changes the stored conditions in place, so the page number lasts until the next AskPage or
  // until a new form sets it back to 1.
  SetSelectPage(&conditions_, page);
  SendSelection();
}

void MarketHuShenToolDynamicSelectStockPanel::OnPageUp(DuiLib::TNotifyUI& msg) {
  (void)msg;
  if (paging_.hasPrev) AskPage(paging_.prevPage);
}

void MarketHuShenToolDynamicSelectStockPanel::OnPageDown(DuiLib::TNotifyUI& msg) {
  (void)msg;
  // paging_ moves only when a reply with securities arrives, so a second click before that asks
  // for the same next page again instead of skipping one.
  if (paging_.hasNext) AskPage(paging_.nextPage);
}

void MarketHuShenToolDynamicSelectStockPanel::OnMainWndStateChanged(int state, HWND window) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  DuiLib::CPaintManagerUI* manager = GetManager();
  // The signal names the window it concerns: changes of another window, or while this page is
  // hidden, leave the chart alone.
  if (!kchart_ || !manager || window != manager->GetPaintWindow() || !IsVisible()) return;
  kchart_->OnVisible(state != kMinimised && state != kHidden);
}

void RegisterDynamicSelectStockPage() {
  page_kit::RegisterKitPage<MarketHuShenToolDynamicSelectStockPanel>(MarketHuShenToolDynamicSelectStockPanel::kType);
}

}  // namespace dynamic_select
