/*
 * Shows employee stock plans page by page for a chosen period, with two charts and four labels for
 * the selected row. RequestList asks the web service for one page and puts up the loading tab; the
 * answer comes back through list_ to OnStaffStock, which picks the tab, gives the grid a new model
 * and keeps the rows in items_ and the paging figures in pages_. The pager buttons act on pages_,
 * and a row selection reaches ShowSelected, which reads items_, so both reflect the last answer
 * taken. The show and hide callbacks and the main window's state switch the charts on and off.
 */
#include "panels/market/picking/lists/staff_stock_panel.h"

#include "base/text/encoding.h"
#include <cwchar>
#include <tuple>
#include <utility>

#include "base/util/param_template.h"
#include "charts/kline/kline_chart_panel.h"
#include "data_center/security_id.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/picking/common/picker_grid.h"
#include "panels/market/picking/common/picker_hand_over.h"
#include "panels/market/picking/common/picker_records.h"
#include "shell/ui_signals.h"
#include "ui/grid/controls/common_grid_ui.h"
#include "ui/grid/grid_ctrl.h"
#include "ui/grid_models/tool_pages/fund_pool_models.h"
#include "webapi/data_web.h"

namespace {

// The notification type a row selection arrives with; its wParam carries the security id.
constexpr const wchar_t* kStockSelected = L"stockitemselected";
// Stands in a label whose field came back empty.
constexpr const wchar_t* kUnpublished = L"未公布";
// The period's items: the last week, month, quarter and year.
constexpr int kDayTypes[] = {1, 2, 4, 8};
constexpr int kSortColumn = 3;
constexpr int kDailyPeriod = 0;
constexpr int kIntradayPeriod = 100;
// The main window's states in which nothing of it is seen.
constexpr int kMinimised = 0;
constexpr int kHidden = 3;

// The values are passed to tab_main_->SelectItem as indexes, so they must keep the order of the
// tabs in the layout.
enum TabPage { kContent = 0, kLoading = 1, kNoData = 2, kFailed = 3 };

}  // namespace

// All three message types go to one handler, which tells the controls apart by sender.
DUI_BEGIN_MESSAGE_MAP(MarketHuShenToolStaffStockPanel, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE(DUI_MSGTYPE_ITEMSELECT, MarketHuShenToolStaffStockPanel::OnPageNotify)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, MarketHuShenToolStaffStockPanel::OnPageNotify)
DUI_ON_MSGTYPE(DUI_MSGTYPE_VISIBLESETED, MarketHuShenToolStaffStockPanel::OnPageNotify)
DUI_END_MESSAGE_MAP()

MarketHuShenToolStaffStockPanel::MarketHuShenToolStaffStockPanel(const PageCreateContext& context)
    : KitPageWith(context, kLayout),
      list_([this](bool ok, const data_web_signal::GetStaffStockRsp& rsp) { OnStaffStock(ok, rsp); }) {
  GetMainWndStateSignal().connect(this, &MarketHuShenToolStaffStockPanel::OnMainWndState);
}

MarketHuShenToolStaffStockPanel::~MarketHuShenToolStaffStockPanel() {
  // The show and hide callbacks share this cell and may outlive the page; nulling it turns them
  // into no-ops. It is still null itself if OnCreated never ran.
  if (alive_) *alive_ = nullptr;
  GetMainWndStateSignal().disconnect(this);
  OnNotify.Remove(this);
}

// Supplies the one control class the layout names that this page has to build itself; for any
// other name, or none, it returns null.
DuiLib::CControlUI* MarketHuShenToolStaffStockPanel::CreateControl(const wchar_t* class_name) {
  if (class_name && wcscmp(class_name, L"KLineChartPanel") == 0) return new CKLineChartPanelUI();
  return nullptr;
}

// The other methods use the tab, period and grid without a null check, so those must stay required
// roles. The four pager controls may be absent, and each use of them allows for null.
std::vector<page_kit::RoleBinding> MarketHuShenToolStaffStockPanel::Roles() {
  return {
      page_kit::Role("tab", L"tab_main", &tab_main_),
      page_kit::Role("period", L"com_period", &period_),
      page_kit::Role("grid", L"grid_stock", &grid_),
      page_kit::Role("retry", L"retry_load", &retry_),
      page_kit::OptionalRole("pager", L"pageinfolayout", &page_layout_),
      page_kit::OptionalRole("page label", L"page_info_label", &page_label_),
      page_kit::OptionalRole("page up", L"page_up_btn", &page_up_),
      page_kit::OptionalRole("page down", L"page_down_btn", &page_down_),
  };
}

bool MarketHuShenToolStaffStockPanel::OnCreated() {
  if (GridCtrl* inner = grid_->GetGrid()) {
    inner->SetSortColumn(kSortColumn, false);
    inner->SetDefaultSortColumn(kSortColumn);
  }
  grid_->Init(GetManager(), this);
  // An empty model goes in before the first answer, so the grid has one from the start and the
  // show callback finds it to mark visible.
  auto* model = new GridModelStaffStock;
  model->SetData({});
  grid_->SetDataModel(model, 1);
  // The kit runs the hide after this class's members are gone when the page goes while shown:
  // the grid and the charts go with the page then.
  alive_ = std::make_shared<MarketHuShenToolStaffStockPanel*>(this);
  // The callbacks capture the shared cell and not this, and look the model up on each call because
  // OnStaffStock replaces it.
  Follow(
      [alive = alive_] {
        MarketHuShenToolStaffStockPanel* page = *alive;
        if (!page) return;
        if (auto* m = dynamic_cast<GridModelStaffStock*>(page->grid_->GetDataModel())) m->SetVisible(true);
        page->SetChartsActive(true);
        // The combo takes no selection while hidden; choosing the kept period asks nothing.
        if (page->period_->GetCurSel() != page->period_index_) page->period_->SelectItem(page->period_index_, false);
      },
      [alive = alive_] {
        MarketHuShenToolStaffStockPanel* page = *alive;
        if (!page) return;
        if (auto* m = dynamic_cast<GridModelStaffStock*>(page->grid_->GetDataModel())) m->SetVisible(false);
        page->SetChartsActive(false);
      },
      alive_);
  for (auto [name, chart, period] : {std::make_tuple(L"kchart", &kchart_, kDailyPeriod),
                                     std::make_tuple(L"fchart", &fchart_, kIntradayPeriod)}) {
    DuiLib::CControlUI* control = GetManager() ? GetManager()->FindSubControlByName(this, name) : nullptr;
    *chart = control ? static_cast<CKLineChartPanelUI*>(control->GetInterface(CKLineChartPanelUI::kClassName)) : nullptr;
    // A layout without this chart leaves the pointer null, which ShowSelected and SetChartsActive
    // skip.
    if (!*chart) continue;
    (*chart)->SetPeriod(period);
    (*chart)->SetWatchListKeys(true);
    (*chart)->SetOwnerFlag(false);
  }
  if (DuiLib::CControlUI* import = GetManager()->FindSubControlByName(this, L"import_pick_visual_btn"))
    import->SetVisible(false);
  OnNotify.Add(this, [this](void* param) { return OnOwnNotify(param); });
  RequestList(1);
  return true;
}

// Turns the user's actions into requests. A new period and a retry both start again at page 1; the
// pager uses the neighbouring page numbers the server gave.
void MarketHuShenToolStaffStockPanel::OnPageNotify(DuiLib::TNotifyUI& msg) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (msg.sType == DUI_MSGTYPE_ITEMSELECT && msg.pSender == period_) {
    const int index = period_->GetCurSel();
    // Reselecting the kept period, as the show callback does, must not send a request. The new
    // index is stored before RequestList, which reads it.
    if (index == period_index_) return;
    period_index_ = index;
    RequestList(1);
  } else if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender == retry_) {
    RequestList(1);
  } else if (msg.sType == DUI_MSGTYPE_CLICK && page_up_ && msg.pSender == page_up_) {
    if (pages_.hasPreviousPage) RequestList(pages_.prePage);
  } else if (msg.sType == DUI_MSGTYPE_CLICK && page_down_ && msg.pSender == page_down_) {
    if (pages_.hasNextPage) RequestList(pages_.nextPage);
  } else if (msg.sType == DUI_MSGTYPE_VISIBLESETED && msg.pSender == this) {
    // The last argument posts the notification instead of sending it, so the grid takes the focus
    // in OnOwnNotify once the handling of this message is over.
    if (msg.wParam != 0 && GetManager()) GetManager()->SendNotify(this, picker::PickerGrid::kFocusGrid, 0, 0, true);
  }
}

// Handles notifications sent in the page's own name. It returns true in every case so that the
// other listeners on OnNotify still get the message.
bool MarketHuShenToolStaffStockPanel::OnOwnNotify(void* param) {
  auto* msg = static_cast<DuiLib::TNotifyUI*>(param);
  if (!msg) return true;
  if (msg->sType == picker::PickerGrid::kFocusGrid) {
    grid_->SetFocus();
    if (GridCtrl* inner = grid_->GetGrid()) inner->SelectRow(grid_->GetCurRow(), -1, true);
  } else if (msg->sType == kStockSelected) {
    ShowSelected(static_cast<int32_t>(msg->wParam));
  }
  return true;
}

// Asks for one page of the current period. Without a web service it returns early and the tab
// stays as it was.
void MarketHuShenToolStaffStockPanel::RequestList(int32_t page) {
  DataWeb* web = DataWeb::GetInstance();
  if (!web) return;
  CParamTemplate params;
  params.SetParamInt(L"PAGENO", page);
  params.SetParamInt(L"PAGESIZE", kPageSize);
  params.SetParam(L"STOCKCODE", L"");
  // An index outside the table, such as -1 for a combo with no selection, sends no DAYTYPE at all.
  // Index 2 sends 4, the quarter.
  if (period_index_ >= 0 && period_index_ < static_cast<int>(sizeof(kDayTypes) / sizeof(kDayTypes[0])))
    params.SetParamInt(L"DAYTYPE", kDayTypes[period_index_]);
  HttpRequestInfo request = web->NewRequest(L"IDR_URL_GET_STAFF_STOCK", params);
  // The id is kept before the request goes out, so list_ already knows it when the answer comes.
  list_.Keep(request.id);
  web->GetStaffStock(request);
  tab_main_->SelectItem(kLoading);
}

// A failure returns before pages_ and items_ are touched, so they still describe the last good
// answer behind the failure tab. An empty list leaves the old grid model and items_ in place under
// the no-data tab but does update the paging.
void MarketHuShenToolStaffStockPanel::OnStaffStock(bool ok, const data_web_signal::GetStaffStockRsp& rsp) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!ok) {
    tab_main_->SelectItem(kFailed);
    return;
  }
  if (rsp.list.empty()) {
    tab_main_->SelectItem(kNoData);
  } else {
    // Cleared so that the labels draw on the page now in the grid and not on rows of earlier ones.
    items_.clear();
    // A later plan of one security stands for it in the labels; the grid shows every plan.
    for (const data_web_signal::StaffStockItem& item : rsp.list)
      items_[data_center::ToSecurityID(item.security.code, item.security.market)] = item;
    tab_main_->SelectItem(kContent);
    if (GetManager()) grid_->SetFocus();
    auto* model = new GridModelStaffStock;
    model->SetData(rsp.list);
    grid_->SetDataModel(model, 1);
    // The show callback marks only the model present when it runs. A model made while the page is
    // already shown has missed it and is told here; one made while hidden waits for the next show.
    if (IsVisible()) model->SetVisible(true);
    model->RefreshData();
    grid_->Invalidate();
  }
  pages_ = rsp;
  UpdatePageInfo();
}

void MarketHuShenToolStaffStockPanel::UpdatePageInfo() {
  picker::UpdatePageInfo(picker::kStaffHoldingRecord, {page_label_, page_up_, page_down_, page_layout_},
                         pages_.pageNum, pages_.pages);
  // Set after the shared helper, so the server's own flags decide. They are the same flags
  // OnPageNotify checks before it asks for a page.
  if (page_up_) page_up_->SetEnabled(pages_.hasPreviousPage);
  if (page_down_) page_down_->SetEnabled(pages_.hasNextPage);
}

// Points both charts at the security, then fills the labels from items_. The id is split back into
// market and code, the reverse of the ToSecurityID key under which OnStaffStock stored the row.
void MarketHuShenToolStaffStockPanel::ShowSelected(int32_t security_id) {
  data_center::structs::StkInfo stock;
  data_center::SetStockFromSecurityID(stock, security_id);
  const std::wstring code = AnsiToWide(stock.code);
  for (CKLineChartPanelUI* chart : {fchart_, kchart_})
    if (chart) chart->SetStock(stock.market, code, true, 0x7fffffff, 0);
  // An id that is not in the last list still changes the charts, but the labels keep their
  // previous text.
  auto it = items_.find(security_id);
  if (it == items_.end()) return;
  const data_web_signal::StaffStockItem& item = it->second;
  const std::pair<const wchar_t*, const std::string*> labels[] = {{L"label_stock_src", &item.stkSrc},
                                                                  {L"label_fund_src", &item.fundSrc},
                                                                  {L"label_staff_part", &item.partyTarg},
                                                                  {L"label_plan_name", &item.planName}};
  for (const auto& [name, text] : labels) {
    DuiLib::CControlUI* label = GetManager() ? GetManager()->FindSubControlByName(this, name) : nullptr;
    // The converted string is a temporary that lives until the end of this statement, long enough
    // for SetText; its c_str() must not be stored in a variable first.
    if (label) label->SetText(text->empty() ? kUnpublished : AnsiToWide(*text).c_str());
  }
}

void MarketHuShenToolStaffStockPanel::SetChartsActive(bool active) {
  for (CKLineChartPanelUI* chart : {kchart_, fchart_})
    if (chart) chart->OnVisible(active);
}

void MarketHuShenToolStaffStockPanel::OnMainWndState(int state, HWND window) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // The signal carries a window, and only the one this page is painted in counts. A hidden page
  // ignores it too, since its charts are already off and the show callback turns them on.
  if (!GetManager() || window != GetManager()->GetPaintWindow() || !IsVisible()) return;
  // Any state but 0 and 3 turns the charts on, so restoring the window resumes them without a
  // separate case.
  SetChartsActive(state != kMinimised && state != kHidden);
}

namespace picking_lists {

// Ties the page class to its kType in the registry and passes on the registry's result.
bool RegisterStaffStockPage() {
  return page_kit::RegisterKitPage<MarketHuShenToolStaffStockPanel>(MarketHuShenToolStaffStockPanel::kType);
}

}  // namespace picking_lists
