/*
 * Turns the ticked risk conditions, a scope and an optional search text into paged web requests
 * and shows each reply in a grid. Clicks come through the message map to OnNotify, whose handlers
 * update the held conditions or scope and go through RequestStockRadar; the reply returns by the
 * callback of radar_ to OnStockRadar, which keeps its rows for ShowResult to filter and load. The
 * conditions are held apart from the checkboxes, so a change of scope or of page repeats the last
 * query whatever is ticked by then. The status tab is switched along the way, and the grid gets a
 * fresh model for each result with rows.
 */
#include "panels/market/picking/lists/stock_radar_panel.h"

#include <memory>

#include "base/text/encoding.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/picking/common/picker_grid.h"
#include "panels/market/picking/common/picker_hand_over.h"
#include "panels/market/picking/common/picker_records.h"
#include "platform/respack/string_bundle.h"
#include "ui/controls/msg_box.h"
#include "ui/grid/controls/common_grid_ui.h"
#include "ui/grid/grid_ctrl.h"
#include "ui/grid_models/tool_pages/stock_radar_model.h"
#include "watchlist/zxg_mgr_center.h"
#include "webapi/data_web.h"
#include "webapi/strategy_requests.h"

namespace {

// The checkboxes, in the order of the conditions' names.
const wchar_t* const kCheckboxes[] = {
    L"checkbox_netProfitTtm", L"checkbox_roea",         L"checkbox_netCashFlow",
    L"checkbox_isLossYears2", L"checkbox_flowSharePercent", L"checkbox_macd10Signal",
    L"checkbox_macd30Signal", L"checkbox_macd80Signal", L"checkbox_macd120Signal"};
// The two arrays are paired by index: box i is read as risk item i. This checks only that the
// counts match, so a new condition has to go in at the same position in both.
static_assert(sizeof(kCheckboxes) / sizeof(kCheckboxes[0]) ==
                  sizeof(strategy_requests::kRadarRiskItems) / sizeof(strategy_requests::kRadarRiskItems[0]),
              "one checkbox per risk condition");

constexpr const wchar_t* kExplainPlace = L"PCMNRK";
constexpr int kErrorIcon = 4;
constexpr int kAnyPlate = -1;
constexpr int kWatchListScope = 1;

}  // namespace

// The page sends kFocusGrid to itself from the visibility branch of OnNotify, so that entry has to
// stay for the grid to get the focus.
DUI_BEGIN_MESSAGE_MAP(MarketHuShenToolStockRadarPanel, duilib_base::PanelBase<DuiLib::CVerticalLayoutUI>)
DUI_ON_MSGTYPE(DUI_MSGTYPE_CLICK, MarketHuShenToolStockRadarPanel::OnNotify)
DUI_ON_MSGTYPE(L"visibleseted", MarketHuShenToolStockRadarPanel::OnNotify)
DUI_ON_MSGTYPE(picker::PickerGrid::kFocusGrid, MarketHuShenToolStockRadarPanel::OnNotify)
DUI_END_MESSAGE_MAP()

MarketHuShenToolStockRadarPanel::MarketHuShenToolStockRadarPanel(const PageCreateContext& context)
    : KitPageWith(context, kLayout),
      radar_([this](bool ok, const data_web_signal::GetStockRadarRsp& rsp) { OnStockRadar(ok, rsp); }) {
  // Set before any request can go out, because RequestStockRadar takes its page size from the
  // pager.
  pager_.pageSize = kPageSize;
  // Sized here once, because Roles() hands out the addresses of the elements. Growing the vector
  // afterwards could move them and leave the bindings pointing at freed memory.
  checkboxes_.assign(sizeof(kCheckboxes) / sizeof(kCheckboxes[0]), nullptr);
}

// The pager controls are optional, so page_layout_ is tested before use. The tab, the edit box,
// the grid and the checkboxes are dereferenced without a test and must stay required roles.
std::vector<page_kit::RoleBinding> MarketHuShenToolStockRadarPanel::Roles() {
  std::vector<page_kit::RoleBinding> roles = {
      page_kit::Role("status", L"radar_status_tab", &status_tab_),
      page_kit::Role("search", L"search_edit", &search_edit_),
      page_kit::Role("grid", L"grid_stock_radar", &grid_),
      page_kit::OptionalRole("pager", L"pageinfolayout", &page_layout_),
      page_kit::OptionalRole("page label", L"page_info_label", &page_label_),
      page_kit::OptionalRole("page up", L"page_up_btn", &page_up_),
      page_kit::OptionalRole("page down", L"page_down_btn", &page_down_),
  };
  for (size_t i = 0; i < checkboxes_.size(); ++i)
    roles.push_back(page_kit::Role(strategy_requests::kRadarRiskItems[i], kCheckboxes[i], &checkboxes_[i]));
  return roles;
}

bool MarketHuShenToolStockRadarPanel::OnCreated() {
  // The grid handles its own keys, menu and detail views; selecting a row means nothing here.
  grid_->Init(GetManager(), nullptr);
  if (GridCtrl* inner = grid_->GetGrid()) {
    inner->SetSortColumn(0, false);
    inner->SetDefaultSortColumn(0);
  }
  grid_->SetNoDataTips(L"没有符合条件的股票");
  auto* model = new GridModelStockRadar;
  // An empty model from the start, so that the visibility hooks below find one before the first
  // reply.
  model->SetData({});
  grid_->SetDataModel(model, 1);
  CCommonGridUI* grid = grid_;
  // The model is the grid's: whichever one it holds follows the page's visibility.
  Follow(
      [grid] {
        if (auto* m = dynamic_cast<GridModelStockRadar*>(grid->GetDataModel())) m->SetVisible(true);
      },
      [grid] {
        if (auto* m = dynamic_cast<GridModelStockRadar*>(grid->GetDataModel())) m->SetVisible(false);
      });
  if (page_layout_) page_layout_->SetVisible(false);
  return true;
}

void MarketHuShenToolStockRadarPanel::OnNotify(DuiLib::TNotifyUI& msg) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (msg.sType == L"visibleseted") {
    // The last argument queues the message, so the focus moves after the current visibility change
    // has been handled instead of in the middle of it.
    if (msg.wParam != 0 && GetManager()) GetManager()->SendNotify(this, picker::PickerGrid::kFocusGrid, 0, 0, true);
    return;
  }
  if (msg.sType == picker::PickerGrid::kFocusGrid) {
    grid_->SetFocus();
    if (GridCtrl* inner = grid_->GetGrid()) inner->SelectRow(grid_->GetCurRow(), -1, true);
    return;
  }
  // Only clicks are left by now; they are told apart by control name, except the pager buttons,
  // which OnPageButtonClick compares by pointer. A click from some other control matches neither
  // and does nothing.
  if (!msg.pSender) return;
  const DuiLib::CDuiString& name = msg.pSender->GetName();
  if (name == L"excute_radar_btn") {
    OnExecuteClick();
  } else if (name == L"clear_radar_condition_btn") {
    OnClearConditionClick();
  } else if (name == L"op_all_market_stock") {
    OnScopeClick(0);
  } else if (name == L"op_mine_stock") {
    OnScopeClick(kWatchListScope);
  } else if (name == L"radar_single_stock_btn") {
    OnSingleStockClick();
  } else if (name == L"clear_search_btn") {
    OnClearSearchClick();
  } else if (name == L"stockradar_btn_jump2detail") {
    explain_.Open(kExplainPlace);
  } else {
    OnPageButtonClick(msg.pSender);
  }
}

std::set<std::string> MarketHuShenToolStockRadarPanel::TickedRiskItems() const {
  std::set<std::string> items;
  for (size_t i = 0; i < checkboxes_.size(); ++i)
    if (checkboxes_[i]->GetCheck()) items.insert(strategy_requests::kRadarRiskItems[i]);
  return items;
}

void MarketHuShenToolStockRadarPanel::ShowStatus(int page) { status_tab_->SelectItem(page); }

void MarketHuShenToolStockRadarPanel::RequestStockRadar(int32_t page, bool search) {
  // Both are kept for later: current_page_ goes to the pager when the reply is shown, and search_
  // tells OnClearSearchClick whether the list came from a lookup.
  search_ = search;
  current_page_ = page;
  DataWeb* web = DataWeb::GetInstance();
  if (!web) return;
  strategy_requests::RadarQuery query;
  query.risk_items = risk_items_;
  query.mine_stock = scope_ == kWatchListScope;
  query.page_num = page;
  query.page_size = pager_.pageSize;
  if (search) query.search_text = search_edit_->GetText().GetData();
  // The condition searches refuse an empty list before they get here; a change of scope or
  // of page sends the list it has.
  query.send_empty = true;
  std::optional<HttpRequestInfo> request = strategy_requests::StockRadar(*web, query);
  // Leaving before ShowStatus keeps the tab off the waiting page when there is no request whose
  // reply could end the wait.
  if (!request) return;
  ShowStatus(kWaitingPage);
  // The id is kept before the request is sent, so it is in place whenever the answer arrives.
  radar_.Keep(request->id);
  web->GetStockRadar(*request);
}

void MarketHuShenToolStockRadarPanel::OnExecuteClick() {
  // The ticks are copied here and reused by scope changes and page turns, so ticking a box has no
  // effect until the next execute or single-stock search.
  risk_items_ = TickedRiskItems();
  if (risk_items_.empty()) {
    ShowStatus(kIdlePage);
    return;
  }
  RequestStockRadar(1, false);
}

// A lookup needs both a text and at least one ticked condition. A missing text brings a message
// box and leaves the held conditions alone; missing ticks only put the tab at rest.
void MarketHuShenToolStockRadarPanel::OnSingleStockClick() {
  if (search_edit_->GetText().IsEmpty()) {
    DuiLib::CPaintManagerUI* manager = GetManager();
    ShowMsgBox(manager ? manager->GetPaintWindow() : nullptr, StringBundle::GetText(L"IDR_MSGBOX_CATION_STR").c_str(),
               nullptr, L"请输入股票名称或股票代码", 0, kErrorIcon);
    return;
  }
  risk_items_ = TickedRiskItems();
  if (risk_items_.empty()) {
    ShowStatus(kIdlePage);
    return;
  }
  RequestStockRadar(1, true);
}

void MarketHuShenToolStockRadarPanel::OnScopeClick(int scope) {
  // Set before the request, which turns it into mine_stock; ShowResult reads it again to filter
  // the rows.
  scope_ = scope;
  // The conditions of the last search, as they were: the checkboxes are not read again.
  RequestStockRadar(1, false);
}

void MarketHuShenToolStockRadarPanel::OnPageButtonClick(DuiLib::CControlUI* sender) {
  // The flags and page numbers date from the last SetPage, so a click at either end of the list
  // sends nothing.
  if (sender == page_up_ && page_up_ && pager_.hasPrev) {
    RequestStockRadar(pager_.prevPage, false);
  } else if (sender == page_down_ && page_down_ && pager_.hasNext) {
    RequestStockRadar(pager_.nextPage, false);
  }
}

void MarketHuShenToolStockRadarPanel::OnClearSearchClick() {
  search_edit_->SetText(L"");
  // Without a lookup behind it the list does not depend on the text, so emptying the box is
  // enough. After a lookup the full list is asked again, with the ticks read afresh.
  if (!search_) return;
  OnExecuteClick();
}

void MarketHuShenToolStockRadarPanel::OnClearConditionClick() {
  for (DuiLib::CCheckBoxUI* box : checkboxes_)
    if (box->GetCheck()) box->SetCheck(false);
  ShowStatus(kIdlePage);
  risk_items_.clear();
  kept_rows_.clear();
  ShowResult();
}

void MarketHuShenToolStockRadarPanel::OnStockRadar(bool ok, const data_web_signal::GetStockRadarRsp& rsp) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // A failure changes only the tab; the kept rows and total stay as the last good reply left them.
  if (!ok) {
    ShowStatus(kIdlePage);
    return;
  }
  kept_total_ = rsp.totalCount;
  kept_rows_ = rsp.items;
  ShowResult();
}

void MarketHuShenToolStockRadarPanel::ShowResult() {
  std::vector<data_web_signal::StockRadarItem> rows;
  ZxgMgrCenter* watch_list = ZxgMgrCenter::GetInstance();
  for (const data_web_signal::StockRadarItem& item : kept_rows_) {
    // The watch-list is applied here as well as in the query, against its state at this moment. If
    // the manager is not available, the watch-list scope drops each row.
    if (scope_ == kWatchListScope &&
        !(watch_list && watch_list->IsInZxg(static_cast<short>(item.market), AnsiToWide(item.code), kAnyPlate)))
      continue;
    rows.push_back(item);
  }
  if (rows.empty()) {
    ShowStatus(kNoStockPage);
    return;
  }
  ShowStatus(kResultPage);
  grid_->SetFocus();
  auto* model = new GridModelStockRadar;
  model->SetData(rows);
  // The grid deletes the model it held.
  grid_->SetDataModel(model, 1);
  // The hooks set in OnCreated act on a change of visibility, so a model made while the page is
  // already showing has to be told here.
  if (IsVisible()) model->SetVisible(true);
  model->RefreshData();
  grid_->Invalidate();
  UpdatePageInfo();
}

void MarketHuShenToolStockRadarPanel::UpdatePageInfo() {
  // Runs even without a pager layout, since the click handler relies on the flags it sets, and
  // before the call below, which reads pageCount.
  pager_.SetPage(current_page_, kept_total_);
  if (!page_layout_) return;
  picker::UpdatePageInfo(picker::kStockRadarRecord, {page_label_, page_up_, page_down_, page_layout_}, current_page_,
                         pager_.pageCount);
}

namespace picking_lists {

bool RegisterStockRadarPage() {
  return page_kit::RegisterKitPage<MarketHuShenToolStockRadarPanel>(MarketHuShenToolStockRadarPanel::kType);
}

}  // namespace picking_lists
